#include "environment/Water.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/Frustum.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "environment/BuoySwash.h"
#include "environment/Environment.h"
#include "environment/Ground.h"
#include "environment/WaterTrail.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "render/Material.h"
#include "render/MaterialLibrary.h"
#include "render/RenderHost.h"

namespace {

constexpr int32_t OffingRecords = 5;
constexpr float OffsetWrap = 10000;

void ActiveUnit(int32_t unit)
{
    if (GLExt.ARB_multitexture) GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

void ReadMatrices(TMat4& modelView, TMat4& projection)
{
    glGetFloatv(GL_MODELVIEW_MATRIX, &modelView.m[0][0]);
    glGetFloatv(GL_PROJECTION_MATRIX, &projection.m[0][0]);
}

}  // namespace

int32_t ClampWaterTargetSize(int32_t size, int32_t windowWidth, int32_t windowHeight)
{
    const int32_t smaller = std::max(1, std::min(windowWidth, windowHeight));
    const auto limit = static_cast<int32_t>(FloorPowerOfTwo(static_cast<uint32_t>(smaller)));
    return std::min(size, limit);
}

TMat4 MirroredCameraMatrix(const TMat4& camera, float height)
{
    TMat4 m = camera;
    m.m[1][2] = -m.m[1][2];
    m.m[2][2] = -m.m[2][2];
    const TVec3 up{m.m[1][0], m.m[1][1], m.m[1][2]};
    const TVec3 backward{m.m[2][0], m.m[2][1], m.m[2][2]};
    TVec4 right{};
    Vec3CrossToVec4(backward, up, right);
    m.m[0][0] = right.x;
    m.m[0][1] = right.y;
    m.m[0][2] = right.z;
    m.m[0][3] = 0;
    m.m[3][2] = 2 * height - m.m[3][2];
    return m;
}

float SubmergedObjectReach(float cameraZ, float height, float multiplier, float constant, float maximum)
{
    const float d = multiplier > 0 ? std::min((cameraZ - height) * multiplier + constant, maximum) : constant;
    return d + 10;
}

bool ReachesBelowWater(const TVec3& centre, float radius, const std::array<TVec3, 3>& axes, const TVec3& halfSizes,
                       float height)
{
    if (centre.z - radius >= height) return false;
    static constexpr std::array<std::array<float, 3>, 8> signs{
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}};
    for (const auto& s : signs) {
        const float z =
            centre.z + axes[0].z * s[0] * halfSizes.x + axes[1].z * s[1] * halfSizes.y + axes[2].z * s[2] * halfSizes.z;
        if (z < height) return true;
    }
    return false;
}

TWaterLevel* CurrentWaterLevel = nullptr;

TWaterLevel::TWaterLevel() : Frustum(std::make_unique<TFrustum>())
{
    Trails.reserve(64);
    Swashes.reserve(32);
    if (CurrentWaterLevel == nullptr) CurrentWaterLevel = this;
}

TWaterLevel::~TWaterLevel()
{
    if (CurrentWaterLevel == this) CurrentWaterLevel = nullptr;
    // Abandoned trails would never be stepped again: they go with the
    // water. The others and the swashes only forget it.
    const std::vector<TWaterTrailEmitor*> trails = Trails;
    Trails.clear();
    for (TWaterTrailEmitor* trail : trails) {
        if (trail == nullptr) continue;
        trail->DetachWater();
        if (trail->IsAbandoned()) delete trail;
    }
    for (TBuoySwash* swash : Swashes)
        if (swash != nullptr) swash->DetachWater();
    Swashes.clear();
    SetTimeManager(nullptr);
    SetOffing(false, 0);
    Clear();
}

void TWaterLevel::SetTimeManager(TTimeManager* timeManager)
{
    if (TimeManager != nullptr && TimeManager->IsRegistered(this)) TimeManager->UnregisterAnim(this);
    TimeManager = timeManager;
    if (TimeManager != nullptr) TimeManager->RegisterAnim(this, 1);
}

void TWaterLevel::LoadSettings(const TIniFile& ini, int32_t windowWidth, int32_t windowHeight)
{
    GroundReflectionQualityDecrease = ini.ReadInteger("Water", "GroundReflectionQualityDecrease", 0);
    GroundReflectionsDistance = static_cast<float>(ini.ReadFloat("Water", "GroundReflectionsDistance", 1000.0));
    ObjectReflectionsDistance = static_cast<float>(ini.ReadFloat("Water", "ObjectReflectionsDistance", 100.0));
    ObjectReflectionsLodQuality = static_cast<float>(ini.ReadFloat("Water", "ObjectReflectionsLodQuality", 0.5));
    ReflectionTextureSize = ini.ReadInteger("Water", "ReflectionTextureSize", 256);
    RefractionTextureSize = ini.ReadInteger("Water", "RefractionTextureSize", 256);
    UseNewTrails = ini.ReadBool("Water", "UseNewTrails", false);
    Reflections = ini.ReadBool("Water", "Reflections", false);
    RenderObjectRefraction = ini.ReadBool("Water", "RenderObjectRefraction", true);
    BeachBlending = ini.ReadBool("Water", "BeachBlending", true);
    ReflectionTextureSize = ClampWaterTargetSize(ReflectionTextureSize, windowWidth, windowHeight);
    RefractionTextureSize = ClampWaterTargetSize(RefractionTextureSize, windowWidth, windowHeight);
    ReflectionTarget.reset();
    if (Reflections)
        ReflectionTarget =
            std::make_unique<TTextureRenderTarget>(ReflectionTextureSize, ReflectionTextureSize, 0, 3, true);
    RefractionTarget = std::make_unique<TTextureRenderTarget>(RefractionTextureSize, RefractionTextureSize, 0, 3, true);
}

void TWaterLevel::SetLevel(float extentX, float extentY, float height)
{
    ExtentX = extentX;
    ExtentY = extentY;
    Height = height;
    LoweredHeight = 0.9f * height;
}

void TWaterLevel::SetOffing(bool offing, int32_t tilesPerSide)
{
    Offing = offing;
    if (offing) {
        const std::vector<std::vector<TOffingEdge>> grid(2,
                                                         std::vector<TOffingEdge>(size_t(std::max(0, tilesPerSide))));
        OffingColumnEdges.assign(OffingRecords, grid);
        OffingRowEdges.assign(OffingRecords, grid);
    } else {
        OffingColumnEdges.clear();
        OffingRowEdges.clear();
    }
}

IAnimable* TWaterLevel::AnimatedNormalMap() const { return dynamic_cast<IAnimable*>(NormalMap.Get()); }

void TWaterLevel::SetupNormalMap(ITexture* normalMap, float frameRate, float animationSpeed, float repeats)
{
    NormalMap = TTextureRef(normalMap);
    Paused = false;
    IAnimable* animated = AnimatedNormalMap();
    if (animated != nullptr && frameRate > 0 && TimeManager != nullptr) {
        if (!TimeManager->IsRegistered(animated)) TimeManager->RegisterAnim(animated, 0);
        TimeManager->AddTimer(animated, 0, 1 / frameRate, 0);
    }
    NormalMapFrameRate = frameRate;
    AnimationSpeed = animationSpeed;
    NormalMapRepeats = repeats;
    if (TimeManager != nullptr && !TimeManager->IsRegistered(this)) TimeManager->RegisterAnim(this, 1);
}

void TWaterLevel::SetupShaders(const std::string& vertexFile, const std::string& fragmentFile, float animationSpeed,
                               float repeats, ITexture* normalMap, float frameRate,
                               const std::array<uint8_t, 3>& colorBytes, const TShaderGround& ground)
{
    SetupNormalMap(normalMap, frameRate, animationSpeed, repeats);
    BuildQuadList();

    auto find = [](const std::string& name) { return FileServices != nullptr ? FileServices->FindFile(name) : name; };
    WaterProgram = std::make_unique<TShaderProgramObject>(find(vertexFile), find(fragmentFile), true);
    WaterProgram->Use();
    LightPosLocation = WaterProgram->GetUniformLocation("lightPos");
    CameraPosLocation = WaterProgram->GetUniformLocation("cameraPos");
    AnimOffsetLocation = WaterProgram->GetUniformLocation("animOffset");
    MaxDepthLocation = WaterProgram->GetUniformLocation("kMaxDepth");
    GroundDislocationLocation = WaterProgram->GetUniformLocation("groundDislocation");
    WaterProgram->SetUniformVec2("animDirection", TVec2{1, 0});
    WaterProgram->SetUniformFloat("waterHeight", Height);
    WaterProgram->SetUniform("reflection", 0);
    WaterProgram->SetUniform("refraction", 1);
    WaterProgram->SetUniform("normalMap", 2);
    WaterProgram->Unuse();

    DepthMultiplier = -1;
    DepthMaximum = 10000;

    const std::string materials = RenderHost != nullptr ? RenderHost->GetMaterialPath() : std::string();
    GroundUnderwaterProgram = std::make_unique<TShaderProgramObject>(materials + "GroundUnderwater.vs",
                                                                     materials + "GroundUnderwater.fs", true);
    GroundUnderwaterProgram->Use();
    GroundUnderwaterProgram->SetUniform("TextureMap", 0);
    GroundUnderwaterProgram->SetUniform("DetailMap", 1);
    GroundUnderwaterProgram->SetUniformVec4("kAmbient", TVec4{1, 1, 1, 1});
    GroundUnderwaterProgram->SetUniformVec4("kDeep", TVec4{0, 0, 0, 1});
    GroundUnderwaterProgram->SetUniformFloat("kDensity", 1.5f);
    GroundUnderwaterProgram->SetUniformVec3("TextureSizeAndHeight", TVec3{ground.WorldSize, ground.DetailSize, Height});
    GroundUnderwaterProgram->Unuse();

    ObjectsUnderwaterProgram =
        std::make_unique<TShaderProgramObject>(find("Underwater.vs"), find("Underwater.fs"), true);
    ObjectsUnderwaterProgram->Use();
    ObjectsUnderwaterProgram->SetUniform("TextureMap", 0);
    ObjectsUnderwaterProgram->SetUniformFloat("Height", Height);
    ObjectsUnderwaterProgram->SetUniformVec4("kAmbient", TVec4{0.8f, 0.8f, 0.8f, 1});
    ObjectsUnderwaterProgram->SetUniformVec4("kDeep", TVec4{0, 0, 0, 1});
    ObjectsUnderwaterProgram->SetUniformFloat("kDensity", 1.5f);
    ObjectsUnderwaterProgram->Unuse();

    DefaultReflectionColorBytes = colorBytes;
    for (size_t i = 0; i < 3; ++i) DefaultReflectionColor[i] = float(colorBytes[i]) / 255.0f;
    if (!Reflections) {
        if (DefaultReflectionTexture != 0) glDeleteTextures(1, &DefaultReflectionTexture);
        glGenTextures(1, &DefaultReflectionTexture);
        glBindTexture(GL_TEXTURE_2D, DefaultReflectionTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // One pixel of three bytes: rows must not be padded to four.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, DefaultReflectionColorBytes.data());
        glPopClientAttrib();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void TWaterLevel::SetPaused(bool paused)
{
    if (paused == Paused) return;
    Paused = paused;
    IAnimable* animated = AnimatedNormalMap();
    if (animated == nullptr || TimeManager == nullptr || !TimeManager->IsRegistered(animated)) return;
    if (paused)
        TimeManager->RemoveTimer(animated, 0);
    else if (NormalMapFrameRate > 0)
        TimeManager->AddTimer(animated, 0, 1 / NormalMapFrameRate, 0);
}

void TWaterLevel::Clear()
{
    if (DefaultReflectionTexture != 0 && glIsTexture(DefaultReflectionTexture))
        glDeleteTextures(1, &DefaultReflectionTexture);
    DefaultReflectionTexture = 0;
    WaterProgram.reset();
    GroundUnderwaterProgram.reset();
    ObjectsUnderwaterProgram.reset();
    NormalMap.Reset();
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    QuadList = 0;
    OffingColumnEdges.clear();
    OffingRowEdges.clear();
}

void TWaterLevel::Animate(int /*timerId*/, float dt)
{
    if (Paused) return;
    if (NormalMapRepeats != 0) {
        AnimationOffset += AnimationSpeed / NormalMapRepeats * dt;
        if (AnimationOffset >= OffsetWrap) AnimationOffset = 0;
    }
    // A trail may free itself inside its Update: removal during the walk
    // only empties its entry, and entries added meanwhile wait for the next
    // step.
    Walking = true;
    const size_t trails = Trails.size();
    for (size_t i = 0; i < trails; ++i)
        if (TWaterTrailEmitor* trail = Trails[i]) trail->Update(dt);
    const size_t swashes = Swashes.size();
    for (size_t i = 0; i < swashes; ++i)
        if (TBuoySwash* swash = Swashes[i]) swash->Update(dt);
    Walking = false;
    std::erase(Trails, nullptr);
    std::erase(Swashes, nullptr);
}

void TWaterLevel::AddTrail(TWaterTrailEmitor* trail) { Trails.push_back(trail); }

void TWaterLevel::RemoveTrail(TWaterTrailEmitor* trail)
{
    const auto it = std::find(Trails.begin(), Trails.end(), trail);
    if (it == Trails.end()) return;
    if (Walking)
        *it = nullptr;
    else
        Trails.erase(it);
}

void TWaterLevel::AddSwash(TBuoySwash* swash) { Swashes.push_back(swash); }

void TWaterLevel::RemoveSwash(TBuoySwash* swash)
{
    const auto it = std::find(Swashes.begin(), Swashes.end(), swash);
    if (it == Swashes.end()) return;
    if (Walking)
        *it = nullptr;
    else
        Swashes.erase(it);
}

void TWaterLevel::RecordOffingEdges(int32_t k, const std::vector<TGroundTile*>& tiles)
{
    if (k < 0 || k >= int32_t(OffingColumnEdges.size())) return;
    const auto n = int32_t(OffingColumnEdges[size_t(k)][0].size());
    for (auto* edges : {&OffingColumnEdges, &OffingRowEdges})
        for (auto& border : (*edges)[size_t(k)]) border.assign(size_t(n), TOffingEdge{});
    auto& columns = OffingColumnEdges[size_t(k)];
    auto& rows = OffingRowEdges[size_t(k)];
    for (const TGroundTile* tile : tiles) {
        const int32_t x = tile->XIndex;
        const int32_t y = tile->YIndex;
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        const TOffingEdge entry{true, tile->Level};
        if (x == 0)
            columns[0][size_t(y)] = entry;
        else if (x == n - 1)
            columns[1][size_t(y)] = entry;
        if (y == 0)
            rows[0][size_t(x)] = entry;
        else if (y == n - 1)
            rows[1][size_t(x)] = entry;
    }
}

void TWaterLevel::MatchOffingEdges(int32_t dx, int32_t dy, int32_t c, int32_t r,
                                   const std::vector<TGroundTile*>& tiles) const
{
    if (c < 0 || r < 0 || c >= int32_t(OffingColumnEdges.size()) || r >= int32_t(OffingRowEdges.size())) return;
    const auto& columns = OffingColumnEdges[size_t(c)];
    const auto& rows = OffingRowEdges[size_t(r)];
    const auto n = int32_t(columns[0].size());
    for (TGroundTile* tile : tiles) {
        const int32_t x = tile->XIndex;
        const int32_t y = tile->YIndex;
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        if (dx > 0 && x == 0 && columns[1][size_t(y)].Set)
            tile->Level = columns[1][size_t(y)].Level;
        else if (dx < 0 && x == n - 1 && columns[0][size_t(y)].Set)
            tile->Level = columns[0][size_t(y)].Level;
        if (dy > 0 && y == 0 && rows[1][size_t(x)].Set)
            tile->Level = rows[1][size_t(x)].Level;
        else if (dy < 0 && y == n - 1 && rows[0][size_t(x)].Set)
            tile->Level = rows[0][size_t(x)].Level;
    }
}

void TWaterLevel::BuildQuadList()
{
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    QuadList = glGenLists(1);
    const float r = NormalMapRepeats;
    const bool units = GLExt.ARB_multitexture;
    glNewList(QuadList, GL_COMPILE);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        if (units) {
            GL.MultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
            GL.MultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0] * r, c[1] * r);
        } else {
            glTexCoord2f(c[0], c[1]);
        }
        glVertex3f(c[0] * ExtentX, c[1] * ExtentY, 0);
    }
    glEnd();
    glEndList();
}

void TWaterLevel::Render(TGround& ground, const TVec3& cameraPosition, const TVec3& sunPosition)
{
    if (WaterProgram == nullptr) return;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_ALPHA_TEST);
    ActiveUnit(0);
    if (Reflections && ReflectionTarget != nullptr)
        ReflectionTarget->BindTexture();
    else
        glBindTexture(GL_TEXTURE_2D, DefaultReflectionTexture);
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    if (RefractionTarget != nullptr) RefractionTarget->BindTexture();
    ActiveUnit(2);
    glEnable(GL_TEXTURE_2D);
    if (NormalMap) NormalMap->Bind();
    ActiveUnit(0);
    if (BeachBlending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }

    WaterProgram->Use();
    WaterProgram->SetUniformVec4(LightPosLocation, TVec4{sunPosition.x, sunPosition.y, sunPosition.z, 1});
    WaterProgram->SetUniformVec4(CameraPosLocation, TVec4{cameraPosition.x, cameraPosition.y, cameraPosition.z, 1});
    WaterProgram->SetUniformFloat(AnimOffsetLocation, AnimationOffset);
    if (DepthMultiplier > 0)
        WaterProgram->SetUniformFloat(
            MaxDepthLocation, std::min((cameraPosition.z - Height) * DepthMultiplier + DepthConstant, DepthMaximum));

    TMat4 modelView, projection;
    ReadMatrices(modelView, projection);
    Frustum->Calculate(modelView, projection);
    ground.SelectVisibleTiles(cameraPosition, *Frustum, true, true);

    glPushMatrix();
    glTranslatef(0, 0, Height - 0.05f);
    if (GLExt.ARB_multitexture) GL.MultiTexCoord2fARB(GL_TEXTURE0_ARB, NormalMapRepeats, ground.WorldSize);
    if (Offing)
        DrawOffing(ground, cameraPosition);
    else
        ground.DrawVisibleTiles(false);
    glPopMatrix();

    ActiveUnit(2);
    if (NormalMap) NormalMap->Unbind();
    glDisable(GL_TEXTURE_2D);
    ActiveUnit(1);
    if (RefractionTarget != nullptr) RefractionTarget->UnbindTexture();
    glDisable(GL_TEXTURE_2D);
    ActiveUnit(0);
    if (Reflections && ReflectionTarget != nullptr)
        ReflectionTarget->UnbindTexture();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    WaterProgram->Unuse();

    RenderTrails(true);
    RenderSwashes(true);
    glPopAttrib();
}

void TWaterLevel::DrawOffing(TGround& ground, const TVec3& cameraPosition)
{
    ground.DrawVisibleTiles(false);
    RecordOffingEdges(0, ground.VisibleList);
    glDisable(GL_BLEND);
    DrawOffingCopy(ground, cameraPosition, 1, 0, 0, 0);
    RecordOffingEdges(1, ground.VisibleList);
    DrawOffingCopy(ground, cameraPosition, 0, 1, 0, 0);
    RecordOffingEdges(2, ground.VisibleList);
    DrawOffingCopy(ground, cameraPosition, -1, 0, 0, 0);
    RecordOffingEdges(3, ground.VisibleList);
    DrawOffingCopy(ground, cameraPosition, 0, -1, 0, 0);
    RecordOffingEdges(4, ground.VisibleList);
    DrawOffingCopy(ground, cameraPosition, 1, 1, 2, 1);
    DrawOffingCopy(ground, cameraPosition, -1, 1, 2, 3);
    DrawOffingCopy(ground, cameraPosition, -1, -1, 4, 3);
    DrawOffingCopy(ground, cameraPosition, 1, -1, 4, 1);
    WaterProgram->SetUniformVec2(GroundDislocationLocation, TVec2{0, 0});
}

void TWaterLevel::DrawOffingCopy(TGround& ground, const TVec3& cameraPosition, int32_t dx, int32_t dy, int32_t c,
                                 int32_t r)
{
    const float s = ground.WorldSize;
    const TVec2 shift{float(dx) * s, float(dy) * s};
    glPushMatrix();
    glTranslatef(shift.x, shift.y, -Height - 0.05f);
    TMat4 modelView, projection;
    ReadMatrices(modelView, projection);
    Frustum->Calculate(modelView, projection);
    glPopMatrix();
    ground.SelectTiles(TVec3{cameraPosition.x - shift.x, cameraPosition.y - shift.y, cameraPosition.z}, *Frustum, true,
                       true, true);
    WaterProgram->SetUniformVec2(GroundDislocationLocation, shift);
    MatchOffingEdges(dx, dy, c, r, ground.VisibleList);
    ground.DrawVisibleTiles(false);
}

void TWaterLevel::RenderTrails(bool depthTest)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    for (TWaterTrailEmitor* trail : Trails)
        if (trail != nullptr) trail->Render();
    glPopAttrib();
}

void TWaterLevel::RenderSwashes(bool depthTest)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glDepthMask(GL_FALSE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    for (TBuoySwash* swash : Swashes)
        if (swash != nullptr) swash->Render();
    glPopAttrib();
}

void TWaterLevel::PlaneEquation(float height, bool keepAbove, GLdouble equation[4]) const
{
    const double nz = keepAbove ? 1.0 : -1.0;
    equation[0] = 0;
    equation[1] = 0;
    equation[2] = nz;
    equation[3] = -(nz * double(height));
}

void TWaterLevel::ApplyClipPlane(GLenum plane, bool keepAbove) const
{
    GLdouble equation[4];
    PlaneEquation(LoweredHeight, keepAbove, equation);
    glClipPlane(plane, equation);
}

void TWaterLevel::SetClipPlane(GLenum plane, bool keepAbove) const
{
    GLdouble equation[4];
    PlaneEquation(Height, keepAbove, equation);
    while (glGetError() != GL_NO_ERROR) {
    }
    glClipPlane(plane, equation);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) throw EEngineError(reinterpret_cast<const char*>(gluErrorString(error)));
}

void TWaterLevel::DrawQuad() const
{
    if (QuadList != 0) {
        glCallList(QuadList);
        return;
    }
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(ExtentX, 0, 0);
    glVertex3f(ExtentX, ExtentY, 0);
    glVertex3f(0, ExtentY, 0);
    glEnd();
}

// The passes ------------------------------------------------------------------------

void TWaterLevel::UpdateTargets(TEnvironment& environment, TCamera& camera)
{
    if (Reflections && ReflectionTarget != nullptr) {
        ReflectionTarget->BeginRender();
        RenderReflection(environment, camera);
        ReflectionTarget->EndRender();
        if (ReflectionTarget->GetMode() == TTextureRenderTarget::CopyMode) glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (RefractionTarget == nullptr) return;
    RefractionTarget->BeginRender();
    RenderRefraction(environment, camera);
    RefractionTarget->EndRender();
    if (RefractionTarget->GetMode() == TTextureRenderTarget::CopyMode)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {

void ReduceTileDetail(TGround& ground, int32_t decrease)
{
    for (int32_t i = 0; i < ground.GetVisibleCount(); ++i) {
        TGroundTile* tile = ground.GetVisibleTile(i);
        tile->Level = std::min(tile->Level + decrease, ground.MaxLevel);
    }
}

}  // namespace

void TWaterLevel::RenderReflection(TEnvironment& environment, TCamera& camera)
{
    // The pass keeps its promise to leave the state as it found it: the
    // clear colour, blending, alpha test and lighting switches are saved too.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const bool own = ReflectionTarget != nullptr && ReflectionTarget->GetMode() != TTextureRenderTarget::CopyMode;
    if (own) {
        glClearColor(DefaultReflectionColor[0], DefaultReflectionColor[1], DefaultReflectionColor[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    TMat4 cameraMatrix;
    camera.GetViewMatrix(cameraMatrix);
    TMat4 view = MirroredCameraMatrix(cameraMatrix, Height);
    Mat4InvertInPlace(view);

    if (environment.Ground && environment.Ground->TileCount > 0) {
        Frustum->Calculate(view,
                           Mat4Perspective(camera.Fovy, camera.Aspect, camera.NearClip, GroundReflectionsDistance));
        environment.Ground->SelectVisibleTiles(camera.GetWorldPosition(), *Frustum, true, false);
        ReduceTileDetail(*environment.Ground, GroundReflectionQualityDecrease);
    }
    Frustum->Calculate(view, Mat4Perspective(camera.Fovy, camera.Aspect, camera.NearClip, ObjectReflectionsDistance));

    glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glPushMatrix();
    glLoadMatrixf(&view.m[0][0]);
    environment.ApplyLight(true);
    SetClipPlane(GL_CLIP_PLANE0, true);
    environment.SetFogEnabled(false);
    glCullFace(GL_FRONT);
    if (environment.Sky.HasMesh()) environment.Sky.Render(camera);
    glEnable(GL_CLIP_PLANE0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    environment.RenderGroundTiles(false, false);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (renderer != nullptr) {
        if (MaterialLibrary != nullptr) MaterialLibrary->WaterReflectionPass = true;
        renderer->RenderVisibleObjects(*Frustum, 0, ObjectReflectionsLodQuality, TMaterial::Reflective);
        if (MaterialLibrary != nullptr) MaterialLibrary->WaterReflectionPass = false;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_CLIP_PLANE0);
    environment.SetFogEnabled(true);
    glPopMatrix();
    glPopAttrib();
    glPopAttrib();
    RenderTrails(false);
}

void TWaterLevel::RenderRefraction(TEnvironment& environment, TCamera& camera)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (RefractionTarget != nullptr && RefractionTarget->GetMode() != TTextureRenderTarget::CopyMode) {
        glClearColor(DefaultReflectionColor[0], DefaultReflectionColor[1], DefaultReflectionColor[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    SetClipPlane(GL_CLIP_PLANE0, false);

    TMat4 cameraMatrix;
    camera.GetViewMatrix(cameraMatrix);
    TMat4 view = cameraMatrix;
    Mat4InvertInPlace(view);
    const TVec3 position = camera.GetWorldPosition();
    if (environment.Ground && environment.Ground->TileCount > 0) {
        Frustum->Calculate(view, Mat4Perspective(camera.Fovy, camera.Aspect, camera.NearClip, camera.GetFarClip()));
        TGround& ground = *environment.Ground;
        ground.SelectVisibleTiles(position, *Frustum, true, false);
        for (int32_t i = 0; i < ground.GetVisibleCount(); ++i) {
            TGroundTile* tile = ground.GetVisibleTile(i);
            tile->Visible = tile->Centre.z - tile->HalfHeight < Height;
            if (tile->Visible) tile->Level = std::min(tile->Level + GroundReflectionQualityDecrease, ground.MaxLevel);
        }
    }
    environment.SetFogEnabled(false);
    if (GroundUnderwaterProgram != nullptr) GroundUnderwaterProgram->Use();
    environment.RenderGroundTiles(false, false);
    if (Offing) environment.RenderOffing();
    if (GroundUnderwaterProgram != nullptr) GroundUnderwaterProgram->Unuse();
    glEnable(GL_CLIP_PLANE0);

    const float reach = SubmergedObjectReach(position.z, Height, DepthMultiplier, DepthConstant, DepthMaximum);
    Frustum->Calculate(view, Mat4Perspective(camera.Fovy, camera.Aspect, camera.NearClip, reach));
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    TQuadtreeScene* quadtree = RenderHost != nullptr ? RenderHost->GetQuadtree() : nullptr;
    const float savedLodQuality = LodQuality;
    if (renderer != nullptr) {
        renderer->BeginFrame();
        LodQuality = ObjectReflectionsLodQuality;
        if (quadtree != nullptr)
            quadtree->SelectObjects(
                *Frustum,
                [](void* data, TQuadtreeObject* object) {
                    static_cast<TWaterLevel*>(data)->AddSubmergedObject(static_cast<TGraphicObject*>(object));
                },
                this);
        if (RenderObjectRefraction && ObjectsUnderwaterProgram != nullptr) {
            ObjectsUnderwaterProgram->Use();
            const char* rows[4] = {"cmr", "cmd", "cmu", "cmp"};
            for (int i = 0; i < 4; ++i)
                ObjectsUnderwaterProgram->SetUniformVec4(rows[i], TVec4{cameraMatrix.m[i][0], cameraMatrix.m[i][1],
                                                                        cameraMatrix.m[i][2], cameraMatrix.m[i][3]});
            glAlphaFunc(GL_GREATER, 0.5f);
            renderer->RenderGeometryPasses(nullptr, 0, TMaterial::Underwater);
            ObjectsUnderwaterProgram->Unuse();
        }
        renderer->RenderAll(TMaterial::ExtraUnderwater);
    }
    environment.SetFogEnabled(true);
    LodQuality = savedLodQuality;
    glDisable(GL_CLIP_PLANE0);
    glPopAttrib();
    RenderTrails(false);
}

void TWaterLevel::AddSubmergedObject(TGraphicObject* object)
{
    const TModelInfo* info = object->Mesh ? object->Mesh->GetModelInfo() : nullptr;
    const TMat4* world = object->GetNodeMatrix();
    if (info == nullptr || world == nullptr) return;
    const std::array<TVec3, 3> axes{TVec3{world->m[0][0], world->m[0][1], world->m[0][2]},
                                    TVec3{world->m[1][0], world->m[1][1], world->m[1][2]},
                                    TVec3{world->m[2][0], world->m[2][1], world->m[2][2]}};
    const TVec3 half{0.5f * info->Size.x, 0.5f * info->Size.y, 0.5f * info->Size.z};
    if (!ReachesBelowWater(object->WorldCentre, object->Radius, axes, half, Height)) return;
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (renderer != nullptr) renderer->AddGraphicObject(object);
}
