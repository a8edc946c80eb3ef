// Throughput of the matrix products and point transforms that the scene
// graph, the renderer and the physics run every frame.
#include "core/VectorMath.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

TMat4 SampleTransform(float angle)
{
    TMat4 rotation;
    Mat4Rotation(TVec3{1, 2, 3}, rotation, angle);
    rotation.m[3][0] = 4;
    rotation.m[3][1] = -5;
    rotation.m[3][2] = 6;
    return rotation;
}

void BM_Mat4Multiply(benchmark::State& state)
{
    const TMat4 a = SampleTransform(0.3f);
    const TMat4 b = SampleTransform(1.1f);
    TMat4 out;
    for (auto _ : state) {
        Mat4Multiply(a, b, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mat4Multiply);

void BM_Mat4InvertInPlace(benchmark::State& state)
{
    const TMat4 source = SampleTransform(0.7f);
    for (auto _ : state) {
        TMat4 m = source;
        benchmark::DoNotOptimize(m);
        Mat4InvertInPlace(m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Mat4InvertInPlace);

std::vector<TVec3> SamplePoints(int count)
{
    std::vector<TVec3> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        points[static_cast<size_t>(i)] = TVec3{float(i), float(i % 7) - 3, 0.5f * float(i % 13)};
    return points;
}

void BM_Vec3TransformByMat4(benchmark::State& state)
{
    const std::vector<TVec3> points = SamplePoints(static_cast<int>(state.range(0)));
    std::vector<TVec3> out(points.size());
    const TMat4 m = SampleTransform(0.5f);
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i) Vec3TransformByMat4(points[i], m, out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Vec3TransformByMat4)->Arg(1024)->Arg(65536);

void BM_Vec4Transform(benchmark::State& state)
{
    std::vector<TVec4> points;
    for (const TVec3& p : SamplePoints(static_cast<int>(state.range(0)))) points.push_back(Vec4FromVec3(p, 1));
    std::vector<TVec4> out(points.size());
    const TMat4 m = SampleTransform(0.5f);
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i) Vec4Transform(points[i], m, out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Vec4Transform)->Arg(1024)->Arg(65536);

}  // namespace
