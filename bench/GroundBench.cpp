// The terrain on the demo island (TileSize 32, PixelSize 8, MaxHeight 100):
// the per-hardpoint queries of every physics step, and the one-off work of a
// load without its cache files (level errors, visibility sets).
// The demo world must be built (the demo_assets target) beside this program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ImageFileData.h"
#include "environment/Ground.h"

namespace {

std::unique_ptr<TImageFileData> IslandHeightmap()
{
    const auto demo = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "demo";
    const std::string file = (demo / "Island/Textures/Heightmap.tga").string();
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

void BM_GroundHeightIfBelow(benchmark::State& state)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    const auto ground = Island(*image);
    const std::vector<TVec3> points = Probes(*ground);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ground->GetHeightIfBelow(points[i]));
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_GroundHeightIfBelow);

void BM_GroundNormal(benchmark::State& state)
{
    const auto image = IslandHeightmap();
    if (!image) return state.SkipWithError("the demo world is not built");
    const auto ground = Island(*image);
    const std::vector<TVec3> points = Probes(*ground);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ground->GetNormal(points[i].x, points[i].y, 0.2f));
        i = (i + 1) % points.size();
    }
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

}  // namespace
