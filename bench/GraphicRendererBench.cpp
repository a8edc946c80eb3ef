// The renderer's cost on a scene of 200 demo boats at 1280x720: frames of
// the engine's own loop (selection, queues, state-caching draw loops, swap)
// against a bare loop that draws what the engine's queues held after a frame
// with plain GL: the same meshes, indexed, from buffer objects of its own,
// each object under its node matrix, textured with the same textures and
// drawn with the same materials' passes in the same order. The two run in
// the same window and context, a frame of one after a frame of the other,
// each frame ending with glFinish, so the ratio is the engine's own
// overhead. Counters: ours_ms, bare_ms, ours_vs_bare, the objects, draws
// and triangles of one frame, and the share of pixels where the two loops'
// pictures differ.
//
// The demo world must be built (the demo_world target) beside this program.
#include "BenchSupport.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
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

#include <algorithm>
#include <cstdint>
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

// One draw of the bare loop: a sub-object as the engine queued it.
struct TBareDraw {
    TMaterial* Material = nullptr;
    bool Blended = false;
    std::vector<ITexture*> Textures;  // per unit
    size_t Mesh = 0;                  // into TBareScene::Meshes
    GLsizei First = 0;                // index range
    GLsizei Count = 0;
    const TMat4* Matrix = nullptr;  // the node's
};

// A mesh copied into buffer objects of the bare loop's own.
struct TBareMesh {
    const IRenderableMesh* Source = nullptr;
    GLuint Vertices = 0;
    GLuint Indices = 0;
};

// What the renderer's queues held after a frame, in their order: the
// material queues, the opaque queue, the blended queue.
struct TBareScene {
    std::vector<TBareDraw> Draws;
    std::vector<TBareMesh> Meshes;
    int64_t Triangles = 0;
    std::string Unsupported;  // why the bare loop cannot draw the scene

    ~TBareScene()
    {
        for (TBareMesh& mesh : Meshes) {
            GL.DeleteBuffersARB(1, &mesh.Vertices);
            GL.DeleteBuffersARB(1, &mesh.Indices);
        }
    }

    size_t MeshIndex(IRenderableMesh* mesh)
    {
        for (size_t i = 0; i < Meshes.size(); ++i)
            if (Meshes[i].Source == mesh) return i;
        const TVectorFileDataRef data = mesh->GetData();
        if (data->GetVertexType() != vtT2N3V3 || data->GetPrimitiveType() != ptTriangleList ||
            data->GetIndexCount() == 0)
            Unsupported = "a mesh that is not an indexed T2N3V3 triangle list";
        TBareMesh bare{mesh, 0, 0};
        GL.GenBuffersARB(1, &bare.Vertices);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, bare.Vertices);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(data->GetVertexCount()) * 8 * sizeof(float),
                         data->GetVertices(), GL_STATIC_DRAW_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        GL.GenBuffersARB(1, &bare.Indices);
        GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bare.Indices);
        GL.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB,
                         static_cast<GLsizeiptrARB>(data->GetIndexCount()) * sizeof(uint32_t), data->GetIndices(),
                         GL_STATIC_DRAW_ARB);
        GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        Meshes.push_back(bare);
        return Meshes.size() - 1;
    }

    // material: the one the engine draws the item with (a material queue's
    // first item's for the whole queue).
    void Add(const TGraphicSubObject& sub, TMaterial* material)
    {
        TBareDraw draw;
        draw.Material = material;
        draw.Blended = (material->Flags & TMaterial::Blended) != 0;
        for (int32_t unit = 0; unit < sub.TextureCount; ++unit) draw.Textures.push_back(sub.GetTexture(unit));
        draw.Mesh = MeshIndex(sub.GraphicObject->Mesh.Get());
        draw.First = sub.SubMesh->GetFirstIndex();
        draw.Count = sub.SubMesh->GetEndIndex() - sub.SubMesh->GetFirstIndex();
        draw.Matrix = sub.GraphicObject->GetNodeMatrix();
        Draws.push_back(draw);
        Triangles += draw.Count / 3;
    }
};

void BindTextures(const std::vector<ITexture*>& textures, std::vector<ITexture*>& bound)
{
    if (textures == bound) return;
    const size_t units = std::max(textures.size(), bound.size());
    for (size_t unit = 0; unit < units; ++unit) {
        ITexture* texture = unit < textures.size() ? textures[unit] : nullptr;
        ITexture* was = unit < bound.size() ? bound[unit] : nullptr;
        if (texture == was) continue;
        GL.ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
        if (was != nullptr) was->Unbind();
        if (texture != nullptr) {
            glEnable(GL_TEXTURE_2D);
            texture->Bind();
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
            if (unit > 0) glDisable(GL_TEXTURE_2D);
        }
    }
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    bound = textures;
}

void DrawBare(const TBareScene& scene, const TCamera& camera, uint32_t clearMask, TPlatformWindow& window)
{
    glClear(clearMask);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&camera.ProjectionMatrix.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&camera.ModelViewMatrix.m[0][0]);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_LIGHTING);
    Engine->Environment->ApplyLight(false);
    Engine->Environment->EnableFog();
    std::vector<ITexture*> bound;
    size_t mesh = SIZE_MAX;
    // Runs of one material, each drawn once per pass of the material.
    for (size_t runStart = 0; runStart < scene.Draws.size();) {
        TMaterial* material = scene.Draws[runStart].Material;
        size_t runEnd = runStart;
        while (runEnd < scene.Draws.size() && scene.Draws[runEnd].Material == material) ++runEnd;
        if (scene.Draws[runStart].Blended)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        for (uint8_t pass = 0; pass < material->GetPassCount(); ++pass) {
            material->BeginPass(pass);
            for (size_t i = runStart; i < runEnd; ++i) {
                const TBareDraw& draw = scene.Draws[i];
                BindTextures(draw.Textures, bound);
                if (draw.Mesh != mesh) {
                    mesh = draw.Mesh;
                    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, scene.Meshes[mesh].Vertices);
                    GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, scene.Meshes[mesh].Indices);
                    glInterleavedArrays(GL_T2F_N3F_V3F, 0, nullptr);
                }
                glPushMatrix();
                glMultMatrixf(&draw.Matrix->m[0][0]);
                glDrawElements(GL_TRIANGLES, draw.Count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.First) * sizeof(uint32_t)));
                glPopMatrix();
            }
            material->EndPass(pass);
        }
        runStart = runEnd;
    }
    BindTextures({}, bound);
    Engine->Environment->DisableFog();
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glPopClientAttrib();
    glPopAttrib();
    window.SwapBuffers();
    glFinish();
}

void BM_GraphicRenderer200Boats(benchmark::State& state)
{
    const TPlatformWindowSettings settings = OffscreenWindowSettings("GraphicRendererBench", Width, Height);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string demo = BenchDemoFolder();
    if (!std::filesystem::exists(demo + "generic/Models/Boat.ent")) {
        state.SkipWithError("the demo world is not built");
        return;
    }
    TFileServices files(demo);
    files.SetDefaultPaths();
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    int64_t objects = 0, drawn = 0, triangles = 0, differing = 0;
    {
        TEngine engine(demo + "Engine.ini");
        // No wait for the vertical blank and no frame pacing: the frame's
        // own cost is measured.
        engine.EngineIni->WriteBool("GraphicRenderer", "WaitVerticalBlank", false);
        engine.Initialize(&window);
        engine.Resize();
        engine.Quadtree->Initialize(*engine.EngineIni);
        window.SetSwapInterval(0);
        LabelWithRenderer(state);

        // Freed before the engine, which only borrows it.
        std::unique_ptr<TSceneNode> sceneRoot = std::make_unique<TScene>("scene");
        engine.RootNode = sceneRoot.get();
        const auto mesh = engine.MeshManager->GetMesh("Boat.ent");
        for (int i = 0; i < BoatsAcross; ++i)
            for (int j = 0; j < BoatsDeep; ++j) {
                auto* node = new TSceneNode(engine.RootNode, "boat");
                node->RotateLocalZ(0.3f * static_cast<float>(i + j));
                node->SetLocalPosition(
                    TVec3{40 + 10.0f * static_cast<float>(i), 100 + 12.0f * static_cast<float>(j), 0.3f});
                TGraphicObjectAbstract::CreateFromMesh(node, true, mesh.Get());
            }
        auto* camera = new TCamera(engine.RootNode, "camera");
        camera->SetLocalPosition(TVec3{135, 40, 45});
        auto* target = new TSceneNode(engine.RootNode, "target");
        target->SetLocalPosition(TVec3{135, 150, 0});
        camera->Target = target;
        engine.RootNode->UpdateWorld(true);
        engine.SetCamera(camera);

        bool done = false;
        for (int i = 0; i < 10; ++i) engine.Idle(done);
        objects = engine.Renderer->QueuedObjectCount;
        drawn = engine.Renderer->DrawnCount;
        // What the last frame queued, for the bare loop; a material queue is
        // drawn with its first item's material.
        TBareScene bare;
        TGraphicRenderer& renderer = *engine.Renderer;
        for (int32_t q = 0; q < renderer.GetMaterialQueueCount(); ++q) {
            TRenderQueue& queue = renderer.GetMaterialQueue(q);
            for (int32_t i = 0; i < queue.GetCount(); ++i) bare.Add(*queue.GetItem(i), queue.GetItem(0)->Material);
        }
        for (TRenderQueue* queue : {&renderer.GetOpaqueQueue(), &renderer.GetBlendedQueue()})
            for (int32_t i = 0; i < queue->GetCount(); ++i) bare.Add(*queue->GetItem(i), queue->GetItem(i)->Material);
        triangles = bare.Triangles;
        if (!bare.Unsupported.empty()) {
            state.SkipWithError(("the bare loop cannot draw " + bare.Unsupported).c_str());
            application.SetMainWindow(nullptr);
            return;
        }

        const auto oursFrame = [&] {
            engine.Idle(done);
            glFinish();
        };
        const auto bareFrame = [&] { DrawBare(bare, *camera, engine.ClearMask, window); };
        WarmUpAlternating(10, oursFrame, bareFrame);
        // The offscreen driver's swap leaves the frame in place: both loops
        // must have drawn the same picture.
        std::vector<uint8_t> oursPixels(size_t(Width) * Height * 4), barePixels(oursPixels.size());
        oursFrame();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, oursPixels.data());
        bareFrame();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, barePixels.data());
        for (size_t i = 0; i < oursPixels.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(oursPixels[i + c]) - int(barePixels[i + c])) > 2) {
                    ++differing;
                    break;
                }
        TimeAlternating(state, oursFrame, bareFrame, seconds);
        benchmark::DoNotOptimize(done);
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "ours", "ms", 1e3);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["subobject_draws"] = static_cast<double>(drawn);
    state.counters["triangles"] = static_cast<double>(triangles);
    // Share of the pixels where the two pictures differ: near 0 when the
    // bare loop does the engine's work.
    state.counters["pixels_differing"] = static_cast<double>(differing) / (double(Width) * Height);
}

}  // namespace

// One iteration is one frame of each loop.
BENCHMARK(BM_GraphicRenderer200Boats)->Unit(benchmark::kMillisecond)->Iterations(300);
