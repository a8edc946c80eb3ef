// The terrain on the demo island (TileSize 32, PixelSize 8, MaxHeight 100):
// the per-hardpoint queries of every physics step, the one-off work of a
// load without its cache files (level errors, visibility sets), and the
// frame's tile selection and drawing along a camera path around the island.
// The demo world must be built (the demo_assets target) beside this program.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/Frustum.h"
#include "core/ImageFileData.h"
#include "environment/Ground.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"

namespace {

std::unique_ptr<TImageFileData> IslandHeightmap()
{
    const std::string file = BenchDemoFolder() + "Island/Textures/Heightmap.tga";
    return std::filesystem::exists(file) ? LoadImageFile(file) : nullptr;
}

std::unique_ptr<TGround> Island(const TImageFileData& image)
{
    auto ground = std::make_unique<TGround>();
    CreateGroundFromHeightmap(*ground, image, 32, 8, 100);
    ground->PrepareGround(false, "");
    return ground;
}

// Points over the whole map, a third of them under the terrain.
std::vector<TVec3> Probes(const TGround& ground)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(1, ground.WorldSize - 1), height(0, 40);
    std::vector<TVec3> points(4096);
    for (TVec3& p : points) p = TVec3{along(random), along(random), height(random)};
    return points;
}

// One query an iteration, over the probe points in turn.
template <typename TQuery>
void QueryAtProbes(benchmark::State& state, const TQuery& query)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    const auto ground = Island(*image);
    const std::vector<TVec3> points = Probes(*ground);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(*ground, points[i]));
        i = (i + 1) % points.size();
    }
}

void BM_GroundHeightIfBelow(benchmark::State& state)
{
    QueryAtProbes(state, [](const TGround& ground, const TVec3& p) { return ground.GetHeightIfBelow(p); });
}
BENCHMARK(BM_GroundHeightIfBelow);

void BM_GroundNormal(benchmark::State& state)
{
    QueryAtProbes(state, [](const TGround& ground, const TVec3& p) { return ground.GetNormal(p.x, p.y, 0.2f); });
}
BENCHMARK(BM_GroundNormal);

void BM_GroundBuildAndPrepare(benchmark::State& state)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    for (auto _ : state) benchmark::DoNotOptimize(Island(*image).get());
}
BENCHMARK(BM_GroundBuildAndPrepare)->Unit(benchmark::kMillisecond);

void BM_GroundGeneratePvs(benchmark::State& state)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    const auto ground = Island(*image);
    for (auto _ : state) ground->GeneratePvs(4, 3, ground->HeightScale, 4.0f);
}
BENCHMARK(BM_GroundGeneratePvs)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Selection and drawing along a camera path

class TBenchGroundHost : public IGroundHost {
public:
    TVec3 Camera{};
    bool GetCamera(TVec3& position, float& lodFactor) const override
    {
        position = Camera;
        lodFactor = std::tan(30.0f * 3.14159265f / 180.0f);
        return true;
    }
    float GetWaterLevelHeight() const override { return 0; }
    bool UseVertexBuffers() const override { return true; }
    bool UseCompiledVertexArrays() const override { return false; }
    int BeginMemoryRender(int) override { return 0; }
    void EndMemoryRender(int) override {}
};

struct TPathFrame {
    TVec3 Eye, Target;
    TFrustum Frustum;
};

// The frame's eye and target as the GL projection and modelview matrices.
void LoadPathMatrices(const TPathFrame& frame)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(frame.Eye.x, frame.Eye.y, frame.Eye.z, frame.Target.x, frame.Target.y, frame.Target.z, 0, 0, 1);
}

// A low circle around the island, looking at its middle.
std::vector<TPathFrame> CameraPath(const TGround& ground, int frames)
{
    std::vector<TPathFrame> path(static_cast<size_t>(frames));
    const float middle = ground.WorldSize / 2;
    for (int n = 0; n < frames; ++n) {
        const float angle = 6.2831853f * float(n) / float(frames);
        TPathFrame& frame = path[size_t(n)];
        frame.Eye = TVec3{middle + 0.7f * middle * std::cos(angle), middle + 0.7f * middle * std::sin(angle), 60};
        frame.Target = TVec3{middle, middle, 20};
        LoadPathMatrices(frame);
        UpdateFrustumFromGL(frame.Frustum);
    }
    return path;
}

int64_t TrianglesOf(const TGround& ground, const TGroundTile& tile)
{
    const TTilePieces pieces =
        ChooseTilePieces(ground.IndexTables, tile.Level, ground.MaxLevel, tile.FinerNeighbourLevels());
    int64_t triangles = 0;
    for (int32_t s = 0; s < pieces.StripCount; ++s) {
        const TTileStrip& strip = pieces.Strips[size_t(s)];
        const auto& idx = ground.IndexTables[size_t(strip.Level)][size_t(strip.Neighbour)].Indices;
        for (int32_t p = strip.First; p + 2 < strip.First + strip.Count; ++p) {
            const auto a = idx[size_t(p)], b = idx[size_t(p + 1)], c = idx[size_t(p + 2)];
            triangles += a != b && b != c && a != c ? 1 : 0;
        }
    }
    return triangles;
}

// Tile selection by the quad walk against a box test of every tile, and the
// selected tiles drawn at their levels (vertex buffers, stitched strips)
// against their full-detail triangles drawn from one buffer in one call.
// Both ratios come from the same run; below 1 the ground's way is faster.
void BM_GroundSelectAndDrawAlongPath(benchmark::State& state)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    constexpr int Side = 512, Frames = 32;
    TPlatformWindow window(OffscreenWindowSettings("GroundBench", Side, Side));
    MakeBenchContext(window);
    if (!GLExt.ARB_vertex_buffer_object) return state.SkipWithError("no vertex buffer objects");
    LabelWithRenderer(state);

    TBenchGroundHost host;
    auto ground = std::make_unique<TGround>();
    ground->Host = &host;
    CreateGroundFromHeightmap(*ground, *image, 32, 8, 100);
    ground->PrepareGround(false, "");
    const std::vector<TPathFrame> path = CameraPath(*ground, Frames);

    // The reference: every tile's full-detail triangles in one vertex buffer;
    // per frame of the path, one index buffer of its selected tiles.
    const int32_t t = ground->TileSize, side = t + 1;
    std::vector<TVec3> allVertices;
    for (const auto& tile : ground->Tiles)
        allVertices.insert(allVertices.end(), tile->Vertices.begin(), tile->Vertices.end());
    GLuint vertexBuffer = 0;
    GL.GenBuffersARB(1, &vertexBuffer);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(allVertices.size() * sizeof(TVec3)), allVertices.data(),
                     GL_STATIC_DRAW_ARB);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    std::vector<GLuint> frameIndexBuffers(Frames);
    std::vector<GLsizei> frameIndexCounts(Frames);
    int64_t tiles = 0, lodTriangles = 0, fullTriangles = 0;
    for (int n = 0; n < Frames; ++n) {
        host.Camera = path[size_t(n)].Eye;
        ground->SelectVisibleTiles(host.Camera, path[size_t(n)].Frustum, true, false);
        std::vector<uint32_t> indices;
        for (int i = 0; i < ground->GetVisibleCount(); ++i) {
            const TGroundTile& tile = *ground->GetVisibleTile(i);
            lodTriangles += TrianglesOf(*ground, tile);
            const uint32_t base = uint32_t((tile.XIndex * ground->TileCount + tile.YIndex) * side * side);
            for (int32_t j = 0; j < t; ++j)
                for (int32_t k = 0; k < t; ++k) {
                    const uint32_t v = base + uint32_t(j * side + k);
                    indices.insert(indices.end(),
                                   {v, v + 1, v + uint32_t(side), v + 1, v + uint32_t(side) + 1, v + uint32_t(side)});
                }
        }
        tiles += ground->GetVisibleCount();
        fullTriangles += int64_t(indices.size() / 3);
        GL.GenBuffersARB(1, &frameIndexBuffers[size_t(n)]);
        GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, frameIndexBuffers[size_t(n)]);
        GL.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(indices.size() * sizeof(uint32_t)), indices.data(),
                         GL_STATIC_DRAW_ARB);
        frameIndexCounts[size_t(n)] = GLsizei(indices.size());
    }
    GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);

    using Clock = std::chrono::steady_clock;
    double walkSeconds = 0, everyBoxSeconds = 0, lodDrawSeconds = 0, fullDrawSeconds = 0;
    int64_t everyBoxSeen = 0;
    auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    glViewport(0, 0, Side, Side);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.4f, 0.6f, 0.3f);
    for (auto _ : state) {
        for (int n = 0; n < Frames; ++n) {
            const TPathFrame& frame = path[size_t(n)];
            host.Camera = frame.Eye;
            auto start = Clock::now();
            ground->SelectVisibleTiles(frame.Eye, frame.Frustum, true, false);
            walkSeconds += seconds(start);

            // The same selection with a box test of every tile.
            start = Clock::now();
            for (int i = 0; i < ground->GetVisibleCount(); ++i) ground->GetVisibleTile(i)->Visible = false;
            ground->VisibleList.clear();
            for (const auto& tile : ground->Tiles)
                if (frame.Frustum.IsSquareBoxVisible(tile->Centre, tile->HalfSize, tile->HalfHeight)) {
                    tile->Visible = true;
                    ground->AddVisibleTile(*tile);
                    ground->ChooseLodByError(*tile);
                }
            everyBoxSeconds += seconds(start);
            everyBoxSeen += ground->GetVisibleCount();
            ground->SelectVisibleTiles(frame.Eye, frame.Frustum, true, false);
            LoadPathMatrices(frame);

            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            start = Clock::now();
            ground->DrawVisibleTiles(false);
            glFinish();
            lodDrawSeconds += seconds(start);

            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            start = Clock::now();
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glEnableClientState(GL_VERTEX_ARRAY);
            GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
            glVertexPointer(3, GL_FLOAT, sizeof(TVec3), nullptr);
            GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, frameIndexBuffers[size_t(n)]);
            glDrawElements(GL_TRIANGLES, frameIndexCounts[size_t(n)], GL_UNSIGNED_INT, nullptr);
            GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
            GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
            glPopClientAttrib();
            glFinish();
            fullDrawSeconds += seconds(start);
        }
    }
    benchmark::DoNotOptimize(everyBoxSeen);
    state.counters["tiles_per_frame"] = double(tiles) / Frames;
    state.counters["lod_triangles_per_frame"] = double(lodTriangles) / Frames;
    state.counters["full_triangles_per_frame"] = double(fullTriangles) / Frames;
    state.counters["select_walk_over_every_box"] = walkSeconds / everyBoxSeconds;
    state.counters["draw_lod_over_full_one_call"] = lodDrawSeconds / fullDrawSeconds;
    state.counters["path_frames"] = Frames;

    for (GLuint buffer : frameIndexBuffers) GL.DeleteBuffersARB(1, &buffer);
    GL.DeleteBuffersARB(1, &vertexBuffer);
    ground->Clear();
}
BENCHMARK(BM_GroundSelectAndDrawAlongPath)->Unit(benchmark::kMillisecond);

}  // namespace
