// The stencil shadow pass for 50 moving casters: each frame every caster
// turns a little (so every volume's world box and geometry are rebuilt), then
// selection, the stencil passes and the darkening quad, finished with
// glFinish. Reported per caster ("per_caster", time per caster and frame),
// on Mesa's offscreen driver.
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "environment/Environment.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "render/ModelFile.h"
#include "render/ShadowVolume.h"
#include "render/StencilShadows.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int CasterCount = 50;

// A closed, hull-like ellipsoid of rings x segments quads (about 380
// triangles), long along Y.
std::unique_ptr<TVectorFileData> HullData(int rings, int segments)
{
    auto data = std::make_unique<TVectorFileData>();
    std::vector<float> positions;
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * float(r) / float(rings);
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * 3.14159265f * float(s) / float(segments);
            positions.insert(positions.end(), {1.2f * std::sin(theta) * std::cos(phi), 4.0f * std::cos(theta),
                                               0.8f * std::sin(theta) * std::sin(phi) + 1.5f});
        }
    }
    const auto at = [segments](int r, int s) { return uint32_t(r * segments + (s % segments)); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            data->Indices.insert(data->Indices.end(),
                                 {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    data->VertexType = vtV3;
    data->VertexCount = int32_t(positions.size() / 3);
    data->Vertices.resize(positions.size() * 4);
    std::memcpy(data->Vertices.data(), positions.data(), data->Vertices.size());
    data->IndexCount = int32_t(data->Indices.size());
    data->LodCount = 1;
    data->ObjectCounts = {1};
    data->Objects.resize(1);
    auto object = std::make_unique<TVectorFileObject>();
    object->CastShadow = true;
    object->EndIndex = data->IndexCount;
    data->Objects[0].push_back(std::move(object));
    data->TopNode.Mins[0] = -1.2f;
    data->TopNode.Mins[1] = -4;
    data->TopNode.Mins[2] = 0.7f;
    data->TopNode.Maxs[0] = 1.2f;
    data->TopNode.Maxs[1] = 4;
    data->TopNode.Maxs[2] = 2.3f;
    data->TopNode.SphereRadius = 4.3f;
    data->TopNode.LodFactor = 1;
    return data;
}

void BM_ShadowPassMovingCasters(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TPlatformWindowSettings settings;
    settings.Title = "StencilShadowsBench";
    settings.Width = 640;
    settings.Height = 480;
    TPlatformWindow window(settings);
    window.CreateContext(0);
    window.MakeCurrent();
    LoadGLExtensions();
    glViewport(0, 0, 640, 480);
    {
        TStencilShadows shadows;
        TIniFile ini("");
        shadows.Initialize(ini);
        TEnvironment environment;
        const float l = 1.0f / std::sqrt(1.0f + 0.09f + 0.04f);
        environment.SetSunDirection(TVec3{0.3f * l, 0.2f * l, l});
        environment.WaterLevel.SetLevel(environment.WaterLevel.ExtentX, environment.WaterLevel.ExtentY, 1.0f);

        TSceneNode scene("scene");
        const auto data = HullData(12, 16);
        std::vector<TSceneNode*> casters;
        for (int i = 0; i < CasterCount; ++i) {
            auto* node = new TSceneNode(&scene, "caster " + std::to_string(i));
            node->SetLocalPosition(TVec3{float(i % 10) * 12 - 54, float(i / 10) * 14 + 10, 0});
            node->UpdateWorld(true);
            new TObjectShadowVolumes(node, *data);
            casters.push_back(node);
        }
        TCamera camera(nullptr, "camera");
        camera.SetAspect(640.0f / 480.0f);
        camera.SetFovy(60);
        camera.SetLocalPosition(TVec3{0, -40, 45});
        const float s = 1.0f / std::sqrt(2.0f);
        camera.SetOrientationYZ(TVec3{0, s, -s}, TVec3{0, s, s});
        camera.UpdateWorld(true);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        size_t drawn = 0;
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            camera.Apply();
            for (TSceneNode* node : casters) {
                node->RotateLocalZ(0.01f);
                node->UpdateWorld(true);
            }
            shadows.Render(camera, environment);
            drawn = shadows.VisibleVolumes.size();
            glFinish();
        }
        state.counters["casters_drawn"] = double(drawn);
        state.counters["per_caster"] = benchmark::Counter(
            double(CasterCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    window.DestroyContext();
}

BENCHMARK(BM_ShadowPassMovingCasters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
