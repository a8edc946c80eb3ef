// The ground lightmap baker: settings, the run (cache or bake), the shadow
// and light passes per tile, the cache file and the lightmap textures.
#include "environment/GroundLightmaps.h"

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/LocalTime.h"
#include "core/PathMapping.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "core/StopRequest.h"
#include "environment/Environment.h"
#include "environment/GroundFiles.h"
#include "physics/RigidBody.h"
#include "platform/GLExtensions.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "render/Material.h"
#include "render/RenderHost.h"
#include "render/ShaderProgram.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "render/TextureRenderTarget.h"

namespace {

constexpr const char* Corrupted = "TShadowRenderer.LoadLightMaps: file corrupted";
constexpr int64_t RecordHeaderLength = 16;

void LogLine(const char* source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text, true);
}

void ActiveUnit(int32_t unit)
{
    if (GLExt.ARB_multitexture) GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

bool HasRigidBody(const TSceneNode& node)
{
    for (int k = 0; k < node.GetAttachedCount(); ++k)
        if (dynamic_cast<const TRigidBody*>(node.GetAttached(k)) != nullptr) return true;
    return false;
}

// The tile's light box: from the sun, R on every side of the point just
// below the tile's centre.
struct TLightBox {
    float R = 0;
    TVec3 Eye{};
    TMat4 View;
};

TLightBox MakeLightBox(const TGroundTile& tile, float tileWorldSize, const TVec3& sun)
{
    TLightBox box;
    box.R = 2.0f * std::sqrt(2.0f * (tileWorldSize / 2) * (tileWorldSize / 2));
    TVec3 d;
    Vec3Normalize(sun, d);
    TVec3 x;
    Vec3Cross(d, TVec3{0, 0, 1}, x);
    // A sun straight overhead leaves no cross product to turn the box by.
    if (Vec3Dot(x, x) < 1e-12f) x = TVec3{1, 0, 0};
    Vec3NormalizeInPlace(x);
    TVec3 y;
    Vec3Cross(x, d, y);
    Vec3NormalizeInPlace(y);
    box.Eye = TVec3{tile.Centre.x - d.x, tile.Centre.y - d.y, tile.Centre.z - d.z};
    TMat4 frame;
    const TVec3 rows[4] = {x, y, d, box.Eye};
    for (int r = 0; r < 4; ++r) {
        frame.m[r][0] = rows[r].x;
        frame.m[r][1] = rows[r].y;
        frame.m[r][2] = rows[r].z;
        frame.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    Mat4InvertInPlace(frame);
    box.View = frame;
    return box;
}

TTextureManager& RequireTextureManager()
{
    TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    if (textures == nullptr) throw EEngineError("TGroundLightmapper: the lightmaps need the texture manager");
    return *textures;
}

// The records of a cache file, checked whole before anything is made.
struct TRecord {
    int32_t I, J, Width, Height;
    size_t Offset;  // of the first lightmap byte
};

std::vector<TRecord> ParseCache(const std::vector<uint8_t>& bytes, int32_t tileCount, int32_t maxSize)
{
    if (bytes.size() < 4 || GetValue<int32_t>(bytes, 0) != tileCount) throw EEngineError(Corrupted);
    std::vector<TRecord> records;
    size_t at = 4;
    while (at < bytes.size()) {
        if (int64_t(bytes.size() - at) < RecordHeaderLength) throw EEngineError(Corrupted);
        TRecord record{GetValue<int32_t>(bytes, at), GetValue<int32_t>(bytes, at + 4), GetValue<int32_t>(bytes, at + 8),
                       GetValue<int32_t>(bytes, at + 12), at + size_t(RecordHeaderLength)};
        const bool inside = record.I >= 0 && record.I < tileCount && record.J >= 0 && record.J < tileCount;
        // Texture sides are powers of two; anything else was never baked.
        const bool sized = IsPowerOfTwo(record.Width) && IsPowerOfTwo(record.Height) && record.Width <= maxSize &&
                           record.Height <= maxSize;
        if (!inside || !sized) throw EEngineError(Corrupted);
        const size_t length = size_t(record.Width) * size_t(record.Height);
        if (bytes.size() - record.Offset < length) throw EEngineError(Corrupted);
        records.push_back(record);
        at = record.Offset + length;
    }
    return records;
}

void WriteInt(std::ostream& file, int32_t value) { file.write(reinterpret_cast<const char*>(&value), sizeof value); }

}  // namespace

// Settings and rules ----------------------------------------------------------------

TGroundLightmapSettings TGroundLightmapSettings::Read(const TIniFile* ini)
{
    TGroundLightmapSettings settings;
    if (ini == nullptr) return settings;
    settings.UseMipMaps = ini->ReadBool("Environment", "GroundLightMapsUseMipMaps", settings.UseMipMaps);
    settings.LightMapSize = ini->ReadInteger("Environment", "GroundLightMapsSize", settings.LightMapSize);
    settings.ShadowMapSize = ini->ReadInteger("Environment", "GroundLightmapperShadowMapSize", settings.ShadowMapSize);
    return settings;
}

int32_t LimitShadowMapSize(int32_t size, int32_t maxTextureSize)
{
    return maxTextureSize > 0 && size > maxTextureSize ? maxTextureSize : size;
}

int32_t LightmapResolutionShift(const TGroundTile& tile, float waterHeight)
{
    const float h = std::max(0.0f, tile.Centre.z - tile.HeightRange / 2 - waterHeight);
    return h > 10.0f ? 2 : h > 5.0f ? 1 : 0;
}

bool IsBakedShadowCaster(const TSceneNode* node, bool castsStencilShadow)
{
    for (const TSceneNode* at = node; at != nullptr; at = at->GetParent())
        if (HasRigidBody(*at)) return false;
    return !castsStencilShadow || ShadowsSuppressed(node);
}

bool CastsStencilShadow(const TGraphicObject& object)
{
    for (const auto& subObject : object.SubObjects) {
        const TSubModelInfo* info = subObject->SubMesh != nullptr ? subObject->SubMesh->GetSubModelInfo() : nullptr;
        if (info != nullptr && info->CastShadow) return true;
    }
    return false;
}

// The lightmapper ------------------------------------------------------------------

TGroundLightmapper::TGroundLightmapper(TEnvironment& environment, const TIniFile* engineIni)
    : LightFrustum(std::make_unique<TFrustum>()),
      Environment(environment),
      Settings(TGroundLightmapSettings::Read(engineIni))
{
}

TGroundLightmapper::~TGroundLightmapper() = default;

void TGroundLightmapper::Run(const std::string& fileName, float intensity)
{
    VideoMemory = 0;
    UseMipMaps = Settings.UseMipMaps;
    if (FileExists(fileName)) {
        LoadLightMaps(fileName);
        LogVideoMemory();
        return;
    }
    LightMapSize = Settings.LightMapSize;
    if (!IsPowerOfTwo(LightMapSize)) throw EEngineError("GroundLightMapsSize must be power of 2 (Engine.ini)");
    const TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    ShadowMapSize = LimitShadowMapSize(Settings.ShadowMapSize, textures != nullptr ? textures->MaxTextureSize : 0);
    if (!IsPowerOfTwo(ShadowMapSize))
        throw EEngineError("GroundLightmapperShadowMapSize must be power of 2 (Engine.ini)");
    LogLine("GroundLightmapper", "=== Ground Lightmapping begins " + LocalTimeText("%Y-%m-%d %H:%M:%S") + " ===");
    Bake(fileName, intensity);
    LogVideoMemory();
}

void TGroundLightmapper::Bake(const std::string& fileName, float intensity)
{
    // The records go to a temporary file that becomes the cache only once
    // every tile is in it: a bake cut short must not pass for a whole one.
    const std::filesystem::path target = ResolvePath(fileName);
    const std::filesystem::path temporary = ResolvePath(fileName + ".tmp");
    std::ofstream file;
    // Step 7 of the bake, however it ends.
    const auto finish = [&] {
        if (file.is_open()) file.close();
        ReadbackBuffer = {};
        Image = TImageFileData{};
        ReleaseRendering();
        LogLine("GroundLightmapper", "=== Ground Lightmapping ends " + LocalTimeText("%Y-%m-%d %H:%M:%S") + " ===");
    };
    try {
        PrepareRendering(intensity);
        std::error_code ignored;
        if (temporary.has_parent_path()) std::filesystem::create_directories(temporary.parent_path(), ignored);
        file.open(temporary, std::ios::binary | std::ios::trunc);
        const TGround* ground = Environment.Ground.get();
        const int32_t n = ground != nullptr ? ground->TileCount : 0;
        WriteInt(file, n);
        if (!file) throw EEngineError("TGroundLightmapper: can't write " + fileName);
        ReadbackBuffer.assign(3 * size_t(LightTarget->GetWidth()) * size_t(LightTarget->GetHeight()), 0);
        Image = TImageFileData{};
        Image.Format = ImageFormatLuminance;
        Image.Width = LightTarget->GetWidth();
        Image.Height = LightTarget->GetHeight();
        Image.Pixels.assign(size_t(Image.Width) * size_t(Image.Height), 0);
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                // A bake takes a while: a stop asked for meanwhile ends it here.
                CheckStopRequest();
                if (!RenderGroundTileShadowMap(i, j)) continue;
                RenderGroundTileLightMap(i, j);
                StoreLightMap(file, i, j);
                if (!file) throw EEngineError("TGroundLightmapper: can't write " + fileName);
            }
        file.close();
        if (!file) throw EEngineError("TGroundLightmapper: can't write " + fileName);
        std::error_code renamed;
        std::filesystem::rename(temporary, target, renamed);
        if (renamed) throw EEngineError("TGroundLightmapper: can't write " + fileName);
    } catch (...) {
        // Not only std::exception: a stop request unwinds through here too.
        finish();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    finish();
}

void TGroundLightmapper::LogVideoMemory() const
{
    LogLine("GroundLightmapper", "Ground lightmaps VRAM size: " + std::to_string(VideoMemory));
}

// Rendering --------------------------------------------------------------------------

void TGroundLightmapper::PrepareRendering(float intensity)
{
    ShadowTarget = std::make_unique<TTextureRenderTarget>(ShadowMapSize, ShadowMapSize, 0, 3, true);
    LightTarget = std::make_unique<TTextureRenderTarget>(LightMapSize, LightMapSize, 0, 3, true);
    // The shadow map's texels carry values that do not blend, such as the
    // depth of the nearest object: the light pass reads them unfiltered.
    glPushAttrib(GL_TEXTURE_BIT);
    ShadowTarget->BindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ShadowTarget->UnbindTexture();
    glPopAttrib();
    LogLine("TGroundLightmapper", "ShadowMapSize: " + std::to_string(ShadowMapSize));
    LogLine("TGroundLightmapper", "MaxLightMapSize: " + std::to_string(LightMapSize));
    LogLine("TGroundLightmapper", "Loading shaders...");
    if (!GLExt.ARB_shader_objects)
        throw EEngineError("TGroundLightmapper: baking the ground lightmaps needs GLSL programs");
    const std::string folder = RenderHost != nullptr ? RenderHost->GetMaterialPath() : std::string();
    ShadowProgram =
        std::make_unique<TShaderProgramObject>(folder + "GroundShadowMap.vs", folder + "GroundShadowMap.fs", true);
    ShadowProgram->Use();
    ShadowProgram->SetUniform("Texture", 0);
    ShadowProgram->Unuse();
    LightProgram = std::make_unique<TShaderProgramObject>(folder + "Ground.vs", folder + "Ground.fs", true);
    LightProgram->Use();
    LightProgram->SetUniform("ShadowMap", 0);
    LightProgram->SetUniformFloat("Intensity", intensity);
    LightProgram->SetUniformFloat("waterHeight", 0.9f * Environment.WaterLevel.Height);
    LightProgram->Unuse();
    LogLine("TGroundLightmapper", "...shaders loaded");
}

void TGroundLightmapper::ReleaseRendering()
{
    ShadowTarget.reset();
    LightTarget.reset();
    ShadowProgram.reset();
    LightProgram.reset();
}

bool TGroundLightmapper::RenderGroundTileShadowMap(int32_t i, int32_t j)
{
    LogLine("TGroundLightmapper", Format("RenderGroundTileShadowMap (tile: %d %d)", i, j));
    TGround& ground = *Environment.Ground;
    const TGroundTile& tile = *ground.GetTile(i, j);
    const TLightBox box = MakeLightBox(tile, ground.TileWorldSize, Environment.SunDirection);
    const float r = box.R;
    LightView = box.View;
    LightFrustum->Calculate(LightView, Mat4Ortho(-r, r, -r, r, -r, r));

    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    TQuadtreeScene* quadtree = RenderHost != nullptr ? RenderHost->GetQuadtree() : nullptr;
    CastersFound = false;
    if (renderer == nullptr || quadtree == nullptr) return false;
    renderer->BeginFrame();
    quadtree->SelectObjects(
        *LightFrustum,
        [](void* data, TQuadtreeObject* object) {
            static_cast<TGroundLightmapper*>(data)->CollectShadowCaster(static_cast<TGraphicObject*>(object));
        },
        this);
    if (!CastersFound) return false;

    ShadowTarget->BeginRender();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-r, r, -r, r, -r, r);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(&LightView.m[0][0]);

    // The terrain only hides what lies behind it from the sun.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    ground.SelectVisibleTiles(box.Eye, *LightFrustum, false, false);
    for (int32_t k = 0; k < ground.GetVisibleCount(); ++k) ground.GetVisibleTile(k)->Level = 0;
    ground.DrawVisibleTiles(false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    ShadowProgram->Use();
    RenderShadowCasters();
    ShadowProgram->Unuse();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    ShadowTarget->EndRender();
    return true;
}

void TGroundLightmapper::CollectShadowCaster(TGraphicObject* object)
{
    if (!IsBakedShadowCaster(object->GetNode(), CastsStencilShadow(*object))) return;
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (renderer == nullptr) return;
    if (!object->LodSubObjects.empty())
        for (TGraphicSubObject* subObject : object->LodSubObjects[0]) renderer->AddSubObject(subObject);
    object->CurrentLod = 0;
    CastersFound = true;
}

void TGroundLightmapper::RenderShadowCasters()
{
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (!CastersFound || renderer == nullptr) return;
    const float savedLodQuality = LodQuality;
    renderer->RenderGeometryPasses(nullptr, 0, TMaterial::Reflective | TMaterial::Underwater);
    LodQuality = savedLodQuality;
}

void TGroundLightmapper::SetShadowTextureMatrix(float r)
{
    ActiveUnit(0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1 / r, 1 / r, 1 / r);
    glMultMatrixf(&LightView.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
}

void TGroundLightmapper::RestoreShadowTextureMatrix()
{
    ActiveUnit(0);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void TGroundLightmapper::RenderGroundTileLightMap(int32_t i, int32_t j)
{
    LogLine("TGroundLightmapper", Format("RenderGroundTileLightMap (tile: %d %d)", i, j));
    TGround& ground = *Environment.Ground;
    TGroundTile* tile = ground.GetTile(i, j);
    const float w = ground.TileWorldSize;
    const float r = 2.0f * std::sqrt(2.0f * (w / 2) * (w / 2));

    LightTarget->BeginRender();
    // Only the program decides what is written: no blending or tests of the
    // caller's, and 255 wherever the tile does not reach.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(1, 1, 1, 1);
    ActiveUnit(0);
    ShadowTarget->BindTexture();
    LightProgram->Use();
    SetShadowTextureMatrix(r);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, 0, w, -ground.HeightScale, ground.HeightScale);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(w / 2 - tile->Centre.x, w / 2 - tile->Centre.y, -tile->Centre.z);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_VIEWPORT_BIT);
    ResolutionShift = LightmapResolutionShift(*tile, Environment.WaterLevel.Height);
    glViewport(0, 0, LightTarget->GetWidth() >> ResolutionShift, LightTarget->GetHeight() >> ResolutionShift);
    ground.SetVisibleCount(1);
    ground.SetVisibleTile(0, tile);
    ground.DrawVisibleTiles(false);

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    RestoreShadowTextureMatrix();
    LightProgram->Unuse();
    ShadowTarget->UnbindTexture();
    glPopAttrib();
    LightTarget->EndRender();
}

// The cache and the textures ---------------------------------------------------------

void TGroundLightmapper::StoreLightMap(std::ostream& file, int32_t i, int32_t j)
{
    LogLine("TGroundLightmapper", Format("Checking LightMap  (tile: %d %d)", i, j));
    const int32_t fullWidth = LightTarget->GetWidth();
    const int32_t w = fullWidth >> ResolutionShift;
    const int32_t h = LightTarget->GetHeight() >> ResolutionShift;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    LightTarget->BindTexture();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, ReadbackBuffer.data());
    LightTarget->UnbindTexture();
    glPopClientAttrib();
    glPopAttrib();

    Image.Pixels.resize(size_t(w) * size_t(h));
    bool allLit = true;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column) {
            const uint8_t red = ReadbackBuffer[3 * (size_t(row) * size_t(fullWidth) + size_t(column))];
            Image.Pixels[size_t(row) * size_t(w) + size_t(column)] = red;
            allLit = allLit && red == 255;
        }
    if (allLit) return;

    LogLine("TGroundLightmapper", "StoreLightMap");
    Image.Width = w;
    Image.Height = h;
    UploadLightMap(i, j);
    WriteInt(file, i);
    WriteInt(file, j);
    WriteInt(file, w);
    WriteInt(file, h);
    file.write(reinterpret_cast<const char*>(Image.Pixels.data()), std::streamsize(Image.Pixels.size()));
}

void TGroundLightmapper::UploadLightMap(int32_t i, int32_t j)
{
    TTextureManager& textures = RequireTextureManager();
    Image.Mipmap = UseMipMaps;
    TTextureRef texture = textures.CreateTextureFromImage(Image);
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    texture->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int64_t bytes = int64_t(texture->GetWidth()) * int64_t(texture->GetHeight());
    if (GLExt.ARB_texture_compression && !textures.PlainUpload && !Image.CompressionDisabled) {
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &compressed);
        if (compressed == 1) {
            GLint size = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, &size);
            bytes = size;
        }
    }
    texture->Unbind();
    glPopAttrib();
    VideoMemory += bytes;
    Environment.Ground->GetTile(i, j)->Lightmap = texture;
}

void TGroundLightmapper::LoadLightMaps(const std::string& fileName)
{
    Image = TImageFileData{};
    Image.Format = ImageFormatLuminance;
    std::vector<uint8_t> bytes;
    if (!ReadGroundFile(fileName, bytes)) throw EEngineError("TShadowRenderer.LoadLightMaps: can't read " + fileName);
    const int32_t n = Environment.Ground ? Environment.Ground->TileCount : 0;
    // Every record is checked before the first texture is made, so a broken
    // file leaves no tile with half of it.
    const std::vector<TRecord> records = ParseCache(bytes, n, Settings.LightMapSize);
    try {
        for (const TRecord& record : records) {
            Image.Width = record.Width;
            Image.Height = record.Height;
            Image.Pixels.assign(bytes.begin() + std::ptrdiff_t(record.Offset),
                                bytes.begin() + std::ptrdiff_t(record.Offset) +
                                    std::ptrdiff_t(size_t(record.Width) * size_t(record.Height)));
            UploadLightMap(record.I, record.J);
        }
    } catch (...) {
        Image = TImageFileData{};
        throw;
    }
    Image = TImageFileData{};
}

void BakeGroundLightmaps(const std::string& fileName, float intensity, TEnvironment& environment,
                         const TIniFile* engineIni)
{
    TGroundLightmapper lightmapper(environment, engineIni);
    lightmapper.Run(fileName, intensity);
}
