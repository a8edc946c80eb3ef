#include "environment/Water.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/IniFile.h"
#include "environment/Ground.h"

namespace {

constexpr int32_t OffingRecords = 5;
constexpr float OffsetWrap = 10000;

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

TWaterLevel::~TWaterLevel()
{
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
    NormalMap.Reset();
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

void TWaterLevel::DrawQuad() const
{
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(ExtentX, 0, 0);
    glVertex3f(ExtentX, ExtentY, 0);
    glVertex3f(0, ExtentY, 0);
    glEnd();
}
