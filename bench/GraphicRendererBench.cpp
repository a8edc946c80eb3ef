// The renderer's cost on a scene of 200 demo boats at 1280x720: frames of
// the engine's own loop (selection, queues, state-caching draw loops, swap)
// against a bare loop in the same run and context that draws the same
// triangles, pre-transformed into one vertex buffer, grouped by material and
// drawn with the same materials' passes. Counters: ours_ms, bare_ms,
// ours_vs_bare, and the objects and triangles of one frame.
//
// The demo world must be built (the demo_assets target) beside this program.
#include "core/Engine.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "environment/Environment.h"
#include "platform/Application.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "render/Material.h"
#include "render/MeshManager.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int BoatsAcross = 20;
constexpr int BoatsDeep = 10;

std::string DemoFolder()
{
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "demo").string() + "/";
}

// One material's share of the bare vertex buffer.
struct TBareGroup {
    TMaterial* Material = nullptr;
    GLint First = 0;
    GLsizei Count = 0;
};

// The triangles of the renderer's queues after a frame, in world space, in
// one buffer: T2N3V3, grouped by material in queue order.
struct TBareScene {
    std::vector<float> Vertices;
    std::vector<TBareGroup> Groups;
    int64_t Triangles = 0;

    void Add(const TGraphicSubObject& sub)
    {
        if (Groups.empty() || Groups.back().Material != sub.Material)
            Groups.push_back({sub.Material, static_cast<GLint>(Vertices.size() / 8), 0});
        const TVectorFileDataRef data = sub.GraphicObject->Mesh->GetData();
        const auto* vertices = static_cast<const float*>(data->GetVertices());
        const uint32_t* indices = data->GetIndices();
        const TMat4& m = *sub.GraphicObject->GetNodeMatrix();
        for (int32_t i = sub.SubMesh->GetFirstIndex(); i < sub.SubMesh->GetEndIndex(); ++i) {
            const float* v = vertices + 8 * (indices != nullptr ? indices[i] : static_cast<uint32_t>(i));
            const TVec3 n{v[2], v[3], v[4]}, p{v[5], v[6], v[7]};
            TVec3 wn, wp;
            Vec3TransformByMat4(n, m, wn);
            Vec3TransformByMat4(p, m, wp);
            Vertices.insert(Vertices.end(), {v[0], v[1], wn.x, wn.y, wn.z, wp.x + m.m[3][0], wp.y + m.m[3][1],
                                             wp.z + m.m[3][2]});
        }
        const int32_t count = sub.SubMesh->GetEndIndex() - sub.SubMesh->GetFirstIndex();
        Groups.back().Count += count;
        Triangles += count / 3;
    }
};

void DrawBare(const TBareScene& scene, GLuint buffer, const TCamera& camera, TPlatformWindow& window)
{
    glClear(TEngine::DefaultClearMask);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&camera.ProjectionMatrix.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&camera.ModelViewMatrix.m[0][0]);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_LIGHTING);
    Engine->Environment->ApplyLight(false);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    const GLsizei stride = 8 * sizeof(float);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, nullptr);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    for (const TBareGroup& group : scene.Groups) {
        if (group.Material->Flags & TMaterial::Blended)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        for (uint8_t pass = 0; pass < group.Material->GetPassCount(); ++pass) {
            group.Material->BeginPass(pass);
            glDrawArrays(GL_TRIANGLES, group.First, group.Count);
            group.Material->EndPass(pass);
        }
    }
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glPopClientAttrib();
    glPopAttrib();
    window.SwapBuffers();
}

void BM_GraphicRenderer200Boats(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string demo = DemoFolder();
    if (!std::filesystem::exists(demo + "generic/Models/Boat.ent")) {
        state.SkipWithError("the demo world is not built");
        return;
    }
    TFileServices files(demo);
    files.SetDefaultPaths();
    TApplication application;
    TPlatformWindowSettings settings;
    settings.Title = "GraphicRendererBench";
    settings.Width = Width;
    settings.Height = Height;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    double oursSeconds = 0, bareSeconds = 0;
    int64_t frames = 0, objects = 0, drawn = 0;
    TBareScene bare;
    {
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(&window);
        engine.Resize();
        engine.Quadtree->Initialize();
        window.SetSwapInterval(0);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        engine.RootNode = std::make_unique<TScene>("scene");
        const auto mesh = engine.MeshManager->GetMesh("Boat.ent");
        for (int i = 0; i < BoatsAcross; ++i)
            for (int j = 0; j < BoatsDeep; ++j) {
                auto* node = new TSceneNode(engine.RootNode.get(), "boat");
                node->RotateLocalZ(0.3f * static_cast<float>(i + j));
                node->SetLocalPosition(TVec3{40 + 10.0f * static_cast<float>(i), 100 + 12.0f * static_cast<float>(j), 0.3f});
                TGraphicObjectAbstract::CreateFromMesh(node, true, mesh.Get());
            }
        auto* camera = new TCamera(engine.RootNode.get(), "camera");
        camera->SetLocalPosition(TVec3{135, 40, 45});
        auto* target = new TSceneNode(engine.RootNode.get(), "target");
        target->SetLocalPosition(TVec3{135, 150, 0});
        camera->Target = target;
        engine.RootNode->UpdateWorld(true);
        engine.SetCamera(camera);

        bool done = false;
        for (int i = 0; i < 10; ++i) engine.Idle(done);
        objects = engine.Renderer->QueuedObjectCount;
        drawn = engine.Renderer->DrawnCount;
        // What the last frame queued, for the bare loop.
        TGraphicRenderer& renderer = *engine.Renderer;
        for (int32_t q = 0; q < renderer.GetMaterialQueueCount(); ++q)
            for (int32_t i = 0; i < renderer.GetMaterialQueue(q).GetCount(); ++i)
                bare.Add(*renderer.GetMaterialQueue(q).GetItem(i));
        for (TRenderQueue* queue : {&renderer.GetOpaqueQueue(), &renderer.GetBlendedQueue()})
            for (int32_t i = 0; i < queue->GetCount(); ++i) bare.Add(*queue->GetItem(i));

        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            engine.Idle(done);
            benchmark::DoNotOptimize(done);
        }
        oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames = static_cast<int64_t>(state.iterations());

        GLuint buffer = 0;
        GL.GenBuffersARB(1, &buffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(bare.Vertices.size() * sizeof(float)),
                         bare.Vertices.data(), GL_STATIC_DRAW_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        for (int i = 0; i < 10; ++i) DrawBare(bare, buffer, *camera, window);
        start = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < frames; ++i) DrawBare(bare, buffer, *camera, window);
        glFinish();
        bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        GL.DeleteBuffersARB(1, &buffer);
    }
    application.SetMainWindow(nullptr);
    const double ours = oursSeconds / static_cast<double>(frames);
    const double barePerFrame = bareSeconds / static_cast<double>(frames);
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["bare_ms"] = barePerFrame * 1e3;
    state.counters["ours_vs_bare"] = barePerFrame > 0 ? ours / barePerFrame : 0;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["subobject_draws"] = static_cast<double>(drawn);
    state.counters["triangles"] = static_cast<double>(bare.Triangles);
}

}  // namespace

BENCHMARK(BM_GraphicRenderer200Boats)->Unit(benchmark::kMillisecond)->Iterations(60);
