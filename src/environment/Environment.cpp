#include "environment/Environment.h"

#include <GL/gl.h>

#include "core/Console.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "environment/GroundPvs.h"
#include "physics/PhysicalEnvironment.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/GraphicRenderer.h"
#include "render/Material.h"

namespace {

// The environment whose cube map reflective shader materials read.
TEnvironment* CubeMapEnvironment = nullptr;

ITexture* CurrentCubeMap() { return CubeMapEnvironment != nullptr ? CubeMapEnvironment->CubeMap.Get() : nullptr; }

void LogLine(const std::string& source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text, true);
}

void ActiveUnit(int32_t unit)
{
    if (GLExt.ARB_multitexture) GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

}  // namespace

std::array<TVec3, 8> OffingPositions(float s)
{
    const std::array<TVec3, 8> steps{TVec3{s, 0, 0},  TVec3{0, s, 0},  TVec3{-s, 0, 0}, TVec3{-s, 0, 0},
                                     TVec3{0, -s, 0}, TVec3{0, -s, 0}, TVec3{s, 0, 0},  TVec3{s, 0, 0}};
    std::array<TVec3, 8> positions{};
    TVec3 at{};
    for (size_t i = 0; i < steps.size(); ++i) {
        at = TVec3{at.x + steps[i].x, at.y + steps[i].y, 0};
        positions[i] = at;
    }
    return positions;
}

// Construction -----------------------------------------------------------------------

TEnvironment::TEnvironment() : Ground(std::make_unique<TGround>())
{
    if (CubeMapEnvironment == nullptr) {
        CubeMapEnvironment = this;
        TShaderMat::EnvironmentCubeMap = CurrentCubeMap;
    }
    glEnable(GL_LIGHT0);
}

TEnvironment::~TEnvironment()
{
    glDisable(GL_LIGHT0);
    if (Ground) {
        try {
            ReleaseGround();
        } catch (...) {
            // The log may be gone at shutdown; the ground goes regardless.
            Ground.reset();
        }
    }
    Sky.Clear();
    LensFlare.Clear();
    WaterLevel.Clear();
    if (CubeMapEnvironment == this) {
        CubeMapEnvironment = nullptr;
        TShaderMat::EnvironmentCubeMap = nullptr;
    }
}

void TEnvironment::Initialize(const TIniFile* engineIni, int32_t windowWidth, int32_t windowHeight)
{
    if (engineIni != nullptr) WaterLevel.LoadSettings(*engineIni, windowWidth, windowHeight);
    SetFogColor(TVec4{1, 1, 1, 1});
    SetFogDensity(0.0001f);
    SetFogExp2(false);
}

// Light and fog ----------------------------------------------------------------------

void TEnvironment::ApplyLight(bool negate)
{
    TVec4 position = LightPosition;
    if (negate) Vec4ScaleInPlace(position, -1.0f);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, &position.x);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &DiffuseColor.x);
    glLightfv(GL_LIGHT0, GL_AMBIENT, &AmbientColor.x);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &SpecularColor.x);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

void TEnvironment::SetSunDirection(const TVec3& direction)
{
    SunDirection = direction;
    LightPosition = TVec4{direction.x, direction.y, direction.z, 0};
}

void TEnvironment::SetFogColor(const TVec4& color)
{
    FogColor = color;
    glFogfv(GL_FOG_COLOR, &FogColor.x);
}

void TEnvironment::SetFogDensity(float density)
{
    FogDensity = density;
    glFogf(GL_FOG_DENSITY, FogDensity);
}

void TEnvironment::SetFogExp2(bool exp2)
{
    FogExp2 = exp2;
    glFogi(GL_FOG_MODE, exp2 ? GL_EXP2 : GL_EXP);
}

void TEnvironment::EnableFog()
{
    if (FogEnabled) glEnable(GL_FOG);
}

void TEnvironment::DisableFog()
{
    if (FogEnabled) glDisable(GL_FOG);
}

// Frame passes -----------------------------------------------------------------------

void TEnvironment::RenderGround()
{
    TCamera* camera = Host != nullptr ? Host->GetViewCamera() : nullptr;
    // A scene without an environment, or a test frame, has no camera: there
    // is nothing to select the tiles or centre the sky on.
    if (camera == nullptr) return;
    WaterLevel.UpdateTargets(*this, *camera);
    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    if (Ground && Ground->TileCount > 0) {
        Ground->SelectVisibleTiles(camera->GetWorldPosition(), camera->Frustum, true, false);
        for (int32_t i = 0; i < Ground->GetVisibleCount(); ++i) {
            TGroundTile* tile = Ground->GetVisibleTile(i);
            tile->Visible = TileAboveWater(tile->XIndex, tile->YIndex) != 0;
        }
        RenderGroundTiles(true, true);
    }
    if (Sky.HasMesh()) Sky.Render(*camera);
    glPopAttrib();
}

void TEnvironment::RenderGroundTiles(bool drawWaterQuad, bool withLightmaps)
{
    BeginGroundState();
    EnableFog();
    if (Ground) Ground->DrawVisibleTilesOnUnit(withLightmaps, GroundLightmapUnit(bool(SecondDetailTexture)));
    DisableFog();
    if (drawWaterQuad) DrawWaterQuad();
    EndGroundState();
}

void TEnvironment::BeginGroundState()
{
    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glColor4f(1, 1, 1, 1);
    glColor3fv(&GroundColor.x);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    const float worldSize = Ground ? Ground->WorldSize : 0.0f;
    ActiveUnit(0);
    if (BaseGroundTexture) BaseGroundTexture->Bind();
    if (Ground) Ground->SetupTexGen(0, 0, 0, worldSize > 0 ? worldSize : 1.0f);
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    if (DetailTexture) DetailTexture->Bind();
    if (Ground) Ground->SetupTexGen(0, 0, 0, DetailSize > 0 ? DetailSize : 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_ADD_SIGNED_ARB);
    if (SecondDetailTexture) {
        ActiveUnit(2);
        glEnable(GL_TEXTURE_2D);
        SecondDetailTexture->Bind();
        if (Ground) Ground->SetupTexGen(0, 0, 0, SecondDetailSize > 0 ? SecondDetailSize : 1.0f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    }
    ActiveUnit(0);
}

void TEnvironment::EndGroundState()
{
    if (SecondDetailTexture) {
        ActiveUnit(2);
        glDisable(GL_TEXTURE_2D);
        if (Ground) Ground->RestoreTexGen();
    }
    ActiveUnit(1);
    glDisable(GL_TEXTURE_2D);
    if (Ground) Ground->RestoreTexGen();
    ActiveUnit(0);
    if (Ground) Ground->RestoreTexGen();
    glPopAttrib();
}

void TEnvironment::RenderWater()
{
    // Hull interiors and the like write depth only, so that the water is
    // not drawn where they stand.
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (renderer != nullptr) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        renderer->RenderWaterClipQueue();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    TCamera* camera = Host != nullptr ? Host->GetViewCamera() : nullptr;
    if (camera != nullptr && Ground) WaterLevel.Render(*Ground, camera->GetWorldPosition(), LensFlare.SunPosition);
    glDepthFunc(GL_LEQUAL);
}

void TEnvironment::RenderOffing()
{
    BeginGroundState();
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    const float s = Ground ? Ground->WorldSize : 0.0f;
    TVec3 at{};
    for (const TVec3& next : OffingPositions(s)) {
        glTranslatef(next.x - at.x, next.y - at.y, 0);
        at = next;
        DrawWaterQuad();
    }
    glPopMatrix();
    glPopAttrib();
    EndGroundState();
}

void TEnvironment::RenderLensFlare()
{
    TCamera* camera = Host != nullptr ? Host->GetViewCamera() : nullptr;
    if (camera == nullptr) return;
    LensFlare.Render(*camera, float(Host->GetFrameTime()), Sky.KeepHorizont);
}

// Ground -----------------------------------------------------------------------------

void TEnvironment::LoadGround(int32_t tileSize, const std::string& heightmapFileName, float maxHeight, float pixelSize,
                              bool useCache, const std::string& cacheFileName)
{
    LogLine("Evnironment", "Loading ground from " + heightmapFileName);
    // The constructor's empty ground and a race layer's second build are
    // never released by a scene clearing: the old ground goes first, and the
    // physics stops colliding with it.
    if (Ground) ReleaseGround();
    auto ground = std::make_unique<TGround>();
    ground->Host = Host;
    ground->Log = [](const std::string& text) { LogLine("Ground", text); };
    {
        const std::string path =
            FileServices != nullptr ? FileServices->FindFile(heightmapFileName) : heightmapFileName;
        const std::unique_ptr<TImageFileData> image = LoadImageFile(path);
        CreateGroundFromHeightmap(*ground, *image, tileSize, pixelSize, maxHeight);
    }
    ground->PrepareGround(useCache, cacheFileName, Host != nullptr ? Host->GetGroundLodDistance() : 150.0f);
    LoadOrGeneratePvs(*ground, Host != nullptr ? Host->GetDisablePvs() : 0, PvsFileName(cacheFileName));
    Ground = std::move(ground);
    WaterLevel.SetLevel(Ground->WorldSize, Ground->WorldSize, WaterLevel.Height);
    TPhysicalEnvironment* physics = Host != nullptr ? Host->GetPhysicalEnvironment() : nullptr;
    if (physics != nullptr) physics->Ground = Ground.get();
}

void TEnvironment::UpdateTileWaterTable()
{
    const int32_t n = Ground ? Ground->TileCount : 0;
    TileWaterTableSize = n;
    TileWaterTable.assign(size_t(n) * size_t(n), 0);
    const float lowered = 0.9f * WaterLevel.Height;
    for (int32_t x = 0; x < n; ++x)
        for (int32_t y = 0; y < n; ++y) {
            const TGroundTile& tile = *Ground->GetTile(x, y);
            TileWaterTable[size_t(x) * size_t(n) + size_t(y)] = tile.Centre.z + tile.HalfHeight > lowered ? 1 : 0;
        }
}

uint8_t TEnvironment::TileAboveWater(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= TileWaterTableSize || y >= TileWaterTableSize) return 0;
    return TileWaterTable[size_t(x) * size_t(TileWaterTableSize) + size_t(y)];
}

void TEnvironment::ReleaseGround()
{
    LogLine("Environment", "Releasing ground");
    TPhysicalEnvironment* physics = Host != nullptr ? Host->GetPhysicalEnvironment() : nullptr;
    if (physics != nullptr && physics->Ground == Ground.get()) physics->Ground = nullptr;
    Ground.reset();
}

void TEnvironment::Clear()
{
    TileWaterTable.clear();
    TileWaterTableSize = 0;
    BaseGroundTexture.Reset();
    DetailTexture.Reset();
    SecondDetailTexture.Reset();
    CubeMap.Reset();
    if (Ground) ReleaseGround();
    WaterLevel.Clear();
    Sky.Clear();
    LensFlare.Clear();
}
