// Particle emitters stepped and drawn through the particle pass, against a
// bare loop that moves the same particles in one array and draws them from
// one buffer with the same program. 1, 16 and 64 emitters of 256 live
// particles on the buffer path; both loops run in one window, alternating,
// each frame ending with glFinish. Counters: ours_ms, bare_ms, ours_vs_bare
// (measured in the same run) and particles_per_ms (ours).
#include "BenchSupport.h"
#include "core/Frustum.h"
#include "core/SceneNode.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "render/RenderHost.h"
#include "render/ShaderProgram.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640, Height = 480;
constexpr int PerEmitter = 256;
constexpr float Step = 0.025f;

class TBenchHost : public IRenderHost {
public:
    // The demo world beside the benchmarks' folder holds the programs.
    std::string Folder = BenchDemoFolder() + "Data/";
    TCamera* GetCamera() const override { return nullptr; }
    TQuadtreeScene* GetQuadtree() const override { return nullptr; }
    IRenderEnvironment* GetRenderEnvironment() const override { return nullptr; }
    TTextureManager* GetTextureManager() const override { return nullptr; }
    TGraphicRenderer* GetRenderer() const override { return nullptr; }
    TPlatformWindow* GetWindow() const override { return nullptr; }
    const std::string& GetMaterialPath() const override { return Folder; }
};

// The bare loop's particle: what it moves, and what it draws.
struct TBareParticle {
    TVec3 Position, Velocity;
};

void BM_ParticlesStepAndDraw(benchmark::State& state)
{
    const int emitterCount = static_cast<int>(state.range(0));
    TPlatformWindow window(OffscreenWindowSettings("ParticlesBench", Width, Height));
    MakeBenchContext(window);
    if (!GLExt.ARB_shader_objects || !GLExt.ARB_vertex_buffer_object) {
        state.SkipWithError("no GLSL programs or buffer objects");
        return;
    }
    LabelWithRenderer(state);
    TBenchHost host;
    RenderHost = &host;
    TAlternatingSeconds seconds;
    {
        TParticleManager manager;
        TSceneNode scene("scene");
        std::vector<TParticles*> emitters;
        for (int i = 0; i < emitterCount; ++i) {
            // High above the water at 0: the pass cuts nothing away.
            auto* node = new TSceneNode(&scene, "emitter");
            node->SetLocalPosition(TVec3{float(i % 8) * 12 - 42, float(i / 8) * 12 - 42, 30});
            node->UpdateWorld(true);
            auto* p = new TParticles(node, PerEmitter, Step);
            p->Random = [generator = std::minstd_rand(unsigned(i) + 1)]() mutable { return int(generator() % 1000u); };
            p->ParticleLife = 1e6f;  // every particle lives through the run
            p->Velocity = TVec3{0, 0, 0};
            p->VelocityScatter = TVec3{2, 2, 2};
            p->Acceleration = TVec3{0, 0, -0.01f};
            p->ForceField = TVec3{};
            p->InitSize = p->FinSize = 0.5f;
            p->AlphaTest = false;
            p->QueueEmission(PerEmitter);
            p->Animate(Step);
            emitters.push_back(p);
        }

        // The bare loop: the same particles, one array, one buffer.
        const size_t total = size_t(emitterCount) * PerEmitter;
        std::vector<TBareParticle> bare(total);
        std::vector<TParticleVertex> corners(total * 4);
        {
            size_t k = 0;
            for (TParticles* p : emitters) {
                const std::vector<TParticleVertex> store = p->ReadStore();
                for (size_t slot = 0; slot < PerEmitter; ++slot, ++k) {
                    bare[k].Position = store[slot * 4].Position;
                    bare[k].Velocity = TVec3{float(int(k % 7)) - 3, float(int(k % 5)) - 2, 1};
                    for (size_t c = 0; c < 4; ++c) corners[k * 4 + c] = store[slot * 4 + c];
                }
            }
        }
        GLuint buffer = 0;
        GL.GenBuffersARB(1, &buffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(corners.size() * sizeof(TParticleVertex)), corners.data(),
                         GL_DYNAMIC_DRAW_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        TShaderProgramObject program(host.Folder + "particles_noclip.vs", host.Folder + "particles_noclip.fs", true);
        const int right = program.GetUniformLocation("Right"), up = program.GetUniformLocation("Up");
        const int textureMap = program.GetUniformLocation("TextureMap");

        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, double(Width) / Height, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, -120, 110, 0, 0, 30, 0, 0, 1);
        TFrustum frustum;
        UpdateFrustumFromGL(frustum);
        glEnable(GL_DEPTH_TEST);

        const auto oursFrame = [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (TParticles* p : emitters) p->Animate(Step);
            manager.Render(frustum);
            glFinish();
        };
        const auto bareFrame = [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
            auto* store = static_cast<TParticleVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_READ_WRITE_ARB));
            for (size_t k = 0; k < total; ++k) {
                TBareParticle& q = bare[k];
                q.Velocity.z -= 0.01f * Step;
                Vec3AddScaled(q.Position, q.Velocity, Step);
                for (size_t c = 0; c < 4; ++c) store[k * 4 + c].Position = q.Position;
            }
            GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
            glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            const GLsizei stride = sizeof(TParticleVertex);
            const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, stride, at(0));
            GL.ClientActiveTextureARB(GL_TEXTURE1_ARB);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(4, GL_FLOAT, stride, at(16));
            GL.ClientActiveTextureARB(GL_TEXTURE0_ARB);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(4, GL_FLOAT, stride, at(32));
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(4, GL_FLOAT, stride, at(48));
            program.Use();
            program.SetUniform(textureMap, 0);
            program.SetUniformVec3(right, TVec3{1, 0, 0});
            program.SetUniformVec3(up, TVec3{0, 0, 1});
            glDrawArrays(GL_QUADS, 0, GLsizei(total * 4));
            program.Unuse();
            GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
            glPopClientAttrib();
            glPopAttrib();
            glFinish();
        };
        WarmUpAlternating(5, oursFrame, bareFrame);
        TimeAlternating(state, oursFrame, bareFrame, seconds);
        GL.DeleteBuffersARB(1, &buffer);
        const double frames = double(state.iterations());
        ReportAlternating(state, seconds, "ours", "ms", 1000);
        state.counters["particles_per_ms"] = seconds.Ours > 0 ? double(total) * frames / (seconds.Ours * 1000) : 0;
        state.counters["live"] = double(total);
    }
    RenderHost = nullptr;
    window.DestroyContext();
}

// One iteration is one frame of each loop.
BENCHMARK(BM_ParticlesStepAndDraw)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
