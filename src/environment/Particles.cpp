#include "environment/Particles.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "environment/ParticleManager.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/RenderHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("TParticles", text, true);
}

constexpr float FallbackBaseStep = 0.025f;
constexpr float OffscreenStep = 0.2f;
constexpr float MinSoftClip = 0.01f;

}  // namespace

int DefaultParticleRandom()
{
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 999)(generator);
}

// Construction --------------------------------------------------------------------------

TParticles::TParticles(TSceneNode* node, int32_t maxCount, float baseStep, const TClipBox* clipBox)
    : TSceneObject(node), MaxCount(std::max<int32_t>(maxCount, 0))
{
    BaseStep = baseStep > 0 ? baseStep : FallbackBaseStep;
    BufferPath = GLExt.ARB_shader_objects && GLExt.ARB_vertex_buffer_object;
    FreeSlots.resize(static_cast<size_t>(MaxCount));
    for (int32_t i = 0; i < MaxCount; ++i) FreeSlots[static_cast<size_t>(i)] = i;
    FreeTop = MaxCount;
    Records.resize(static_cast<size_t>(MaxCount));
    for (int32_t i = 0; i < MaxCount; ++i) Records[static_cast<size_t>(i)].Slot = i;
    if (clipBox != nullptr) {
        ClipBox = *clipBox;
        ClipBox->SoftClip.x = std::max(ClipBox->SoftClip.x, MinSoftClip);
        ClipBox->SoftClip.y = std::max(ClipBox->SoftClip.y, MinSoftClip);
        ClipBox->SoftClip.z = std::max(ClipBox->SoftClip.z, MinSoftClip);
    }
    CreateBuffer();
    try {
        if (BufferPath) SetupShader();
    } catch (...) {
        FreeBuffer();
        throw;
    }
    if (ParticleManager != nullptr) {
        WaterHeight = ParticleManager->GetWaterHeight();
        ParticleManager->RegisterParticles(this);
    }
}

TParticles::~TParticles()
{
    Texture.Reset();
    try {
        Clear();
    } catch (const std::exception& e) {
        Log(std::string("Clear at destruction: ") + e.what());
    }
    if (ParticleManager != nullptr) ParticleManager->UnregisterParticles(this);
    FreeBuffer();
    if (BufferPath) DropShader();
}

// Vertex store --------------------------------------------------------------------------

void TParticles::CreateBuffer()
{
    // An emitter without slots has nothing to store, emit or draw.
    if (MaxCount < 1) return;
    const size_t vertexCount = static_cast<size_t>(MaxCount) * 4;
    if (BufferPath) {
        GL.GenBuffersARB(1, &Buffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(vertexCount * sizeof(TParticleVertex)),
                         nullptr, GL_DYNAMIC_DRAW_ARB);
        auto* store = static_cast<TParticleVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_READ_WRITE_ARB));
        ENGINE_ASSERT(store != nullptr, "TParticles.CreateBuffer: no vertex store");
        std::memset(static_cast<void*>(store), 0, vertexCount * sizeof(TParticleVertex));
        for (size_t i = 0; i < vertexCount; ++i) store[i].Life = -1;
        GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    } else {
        Memory.assign(vertexCount, TParticleVertex{});
        for (TParticleVertex& v : Memory) v.Life = -1;
        Mapped = Memory.data();
        ENGINE_ASSERT(Mapped != nullptr, "TParticles.CreateBuffer: no vertex store");
    }
}

void TParticles::FreeBuffer()
{
    if (Buffer != 0) {
        if (Mapped != nullptr) UnbindArrays();
        GL.DeleteBuffersARB(1, &Buffer);
        Buffer = 0;
    }
    Memory.clear();
    Memory.shrink_to_fit();
    Mapped = nullptr;
}

void TParticles::BindArrays(bool map)
{
    if (!BufferPath || Buffer == 0) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    ArraysBound = true;
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    const GLsizei stride = sizeof(TParticleVertex);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, at(offsetof(TParticleVertex, InitColor)));
    GL.ClientActiveTextureARB(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, stride, at(offsetof(TParticleVertex, FinColor)));
    GL.ClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, stride, at(offsetof(TParticleVertex, InitSize)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, stride, at(offsetof(TParticleVertex, Position)));
    if (map) Mapped = static_cast<TParticleVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_READ_WRITE_ARB));
}

void TParticles::UnbindArrays()
{
    if (!BufferPath || !ArraysBound) return;
    if (Mapped != nullptr) GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
    Mapped = nullptr;
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glPopClientAttrib();
    ArraysBound = false;
}

void TParticles::BeginEmit() { BindArrays(true); }

void TParticles::EndEmit() { UnbindArrays(); }

std::vector<TParticleVertex> TParticles::ReadStore()
{
    std::vector<TParticleVertex> copy(static_cast<size_t>(MaxCount) * 4);
    if (MaxCount < 1) return copy;
    const bool wasMapped = Mapped != nullptr;
    if (!wasMapped) BindArrays(true);
    if (Mapped != nullptr) std::memcpy(static_cast<void*>(copy.data()), Mapped, copy.size() * sizeof(TParticleVertex));
    if (!wasMapped) UnbindArrays();
    return copy;
}

std::vector<int32_t> TParticles::LiveSlots() const
{
    std::vector<int32_t> slots;
    for (const TParticle* p = Head; p != nullptr; p = p->Next) slots.push_back(p->Slot);
    return slots;
}

// Emission ------------------------------------------------------------------------------

float TParticles::Scatter(float a)
{
    if (a == 0) return 0;
    return LerpSingle(-a, a, static_cast<float>(Random()) * 0.001f);
}

TParticles::TParticle* TParticles::TakeSlot()
{
    if (FreeTop < 1) return nullptr;
    const int32_t slot = FreeSlots[static_cast<size_t>(--FreeTop)];
    TParticle* particle = &Records[static_cast<size_t>(slot)];
    particle->Prev = nullptr;
    particle->Next = Head;
    if (Head != nullptr) Head->Prev = particle;
    Head = particle;
    if (HighestSlot < LowestSlot) {
        LowestSlot = HighestSlot = slot;
    } else {
        LowestSlot = std::min(LowestSlot, slot);
        HighestSlot = std::max(HighestSlot, slot);
    }
    return particle;
}

void TParticles::InitParticle(TParticle& particle, const TVec3& birth, const TVec3& baseVelocity)
{
    TParticleVertex& v = Mapped[static_cast<size_t>(particle.Slot) * 4];
    particle.Life = 1;
    float lifetime = ParticleLife + Scatter(LifeScatter);
    if (lifetime == 0) lifetime = ParticleLife;
    // A lifetime of 0 or below (a flash fired while paused) dies at its first
    // step, whatever that step's length.
    particle.AgeingRate = lifetime > 0 ? BaseStep / lifetime : std::numeric_limits<float>::infinity();

    const TSceneNode* node = GetNode();
    const TVec3 ax = node != nullptr ? node->GetWorldXAxis() : XAxis;
    const TVec3 ay = node != nullptr ? node->GetWorldYAxis() : YAxis;
    const TVec3 az = node != nullptr ? node->GetWorldZAxis() : ZAxis;
    const float sx = Scatter(PositionScatter.x);
    const float sy = Scatter(PositionScatter.y);
    const float sz = Scatter(PositionScatter.z);
    particle.Position = birth;
    Vec3AddScaled(particle.Position, ax, sx);
    Vec3AddScaled(particle.Position, ay, sy);
    Vec3AddScaled(particle.Position, az, sz);

    particle.Velocity.x = baseVelocity.x + Scatter(VelocityScatter.x);
    particle.Velocity.y = baseVelocity.y + Scatter(VelocityScatter.y);
    particle.Velocity.z = baseVelocity.z + Scatter(VelocityScatter.z);
    particle.Resistance = Resistance;

    const float inverseWeight = 1.0f / (ParticleWeight + Scatter(WeightScatter));
    particle.AccelerationStep = TVec3{(ForceField.x * inverseWeight + Acceleration.x) * BaseStep,
                                      (ForceField.y * inverseWeight + Acceleration.y) * BaseStep,
                                      (ForceField.z * inverseWeight + Acceleration.z) * BaseStep};

    for (int c = 0; c < 4; ++c)
        v.InitColor[c] = std::clamp(InitColor[c] + std::fabs(Scatter(ColorScatter[c])), 0.0f, 1.0f);
    for (int c = 0; c < 4; ++c)
        v.FinColor[c] = std::clamp(FinColor[c] + std::fabs(Scatter(ColorScatter[c])), 0.0f, 1.0f);
    v.InitSize = InitSize + Scatter(SizeScatter);
    v.FinSize = FinSize + Scatter(SizeScatter);
    v.InitRotation = InitRotation + Scatter(RotationScatter);
    v.FinRotation = FinRotation + Scatter(RotationScatter);
    particle.FinalSize = v.FinSize;

    // Vertex 0 to all four, then the corner signs: (-, -), (+, -), (+, +), (-, +).
    v.Position = particle.Position;
    v.Life = particle.Life;
    TParticleVertex* quad = &v;
    quad[1] = quad[2] = quad[3] = v;
    quad[0].InitSize = -quad[0].InitSize;
    quad[0].FinSize = -quad[0].FinSize;
    quad[1].FinSize = -quad[1].FinSize;
    quad[3].InitSize = -quad[3].InitSize;
}

void TParticles::EmitAt(int32_t n, const TVec3& birth, const TVec3& baseVelocity, const char* unmappedMessage)
{
    if (MaxCount < 1) return;
    if (Mapped == nullptr) {
        Log(unmappedMessage);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        TParticle* particle = TakeSlot();
        if (particle == nullptr) return;
        InitParticle(*particle, birth, baseVelocity);
    }
}

void TParticles::DirectEmit(int32_t n)
{
    const TVec3 birth = GetNode() != nullptr ? GetNode()->GetWorldPosition() : TVec3{};
    EmitAt(n, birth, Velocity, "DirectEmit: Vertex Buffer isn't mapped");
}

void TParticles::DirectEmitEx(int32_t n, const TVec3& position, const TVec3& velocity)
{
    EmitAt(n, position, velocity, "DirectEmitEx: Vertex Buffer isn't mapped");
}

// Stepping ------------------------------------------------------------------------------

void TParticles::WriteSlot(const TParticle& particle)
{
    TParticleVertex* quad = &Mapped[static_cast<size_t>(particle.Slot) * 4];
    for (int i = 0; i < 4; ++i) {
        quad[i].Position = particle.Position;
        quad[i].Life = particle.Life;
    }
}

void TParticles::KillParticle(TParticle* particle)
{
    if (particle->Prev != nullptr)
        particle->Prev->Next = particle->Next;
    else
        Head = particle->Next;
    if (particle->Next != nullptr) particle->Next->Prev = particle->Prev;
    particle->Next = particle->Prev = nullptr;
    TParticleVertex* quad = &Mapped[static_cast<size_t>(particle->Slot) * 4];
    for (int i = 0; i < 4; ++i) quad[i].Life = -1;
    FreeSlots[static_cast<size_t>(FreeTop++)] = particle->Slot;
}

void TParticles::Animate(float dt)
{
    if ((Pending <= 0 && Head == nullptr) || MaxCount < 1) {
        if (OnAnimate) OnAnimate(false, dt);
        return;
    }
    const TCamera* camera = RenderHost != nullptr ? RenderHost->GetCamera() : nullptr;
    if (camera != nullptr && Pending <= 0 && HadLive && !camera->Frustum.IsBoxVisible(BoxCentre, BoxHalf)) {
        OffscreenTime += dt;
        if (OffscreenTime < OffscreenStep) return;
        dt = OffscreenTime;
        OffscreenTime -= OffscreenStep;
    } else {
        OffscreenTime = 0;
    }

    BindArrays(true);
    if (Mapped == nullptr) {
        Log("Anim: Vertex Buffer isn't mapped");
        UnbindArrays();
        return;
    }

    LowestSlot = 0;
    HighestSlot = -1;
    HadLive = Head != nullptr;
    if (Head != nullptr) BoxMin = BoxMax = Head->Position;
    const float stepScale = dt / BaseStep;
    for (TParticle* p = Head; p != nullptr;) {
        TParticle* next = p->Next;
        p->Life -= p->AgeingRate * stepScale;
        // Not "<= 0": a NaN life must die too.
        if (!(p->Life > 0)) {
            KillParticle(p);
            p = next;
            continue;
        }
        Vec3AddScaled(p->Velocity, p->AccelerationStep, stepScale);
        const float drag = 1 - Vec3LengthSquared(p->Velocity) * p->Resistance * stepScale;
        Vec3ScaleInPlace(p->Velocity, drag);
        Vec3AddScaled(p->Position, p->Velocity, dt);
        if (ClipByWater && p->Position.z + p->FinalSize < WaterHeight) {
            KillParticle(p);
            p = next;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (p->Position[k] < BoxMin[k])
                BoxMin[k] = p->Position[k];
            else if (p->Position[k] > BoxMax[k])
                BoxMax[k] = p->Position[k];
        }
        WriteSlot(*p);
        if (HighestSlot < LowestSlot) {
            LowestSlot = HighestSlot = p->Slot;
        } else {
            LowestSlot = std::min(LowestSlot, p->Slot);
            HighestSlot = std::max(HighestSlot, p->Slot);
        }
        p = next;
    }
    const float grow = std::max(InitSize, FinSize) + SizeScatter;
    for (int k = 0; k < 3; ++k) {
        BoxCentre[k] = (BoxMin[k] + BoxMax[k]) / 2;
        BoxHalf[k] = (BoxMax[k] - BoxMin[k]) / 2 + grow;
    }

    const TVec3 birth = GetNode() != nullptr ? GetNode()->GetWorldPosition() : TVec3{};
    while (Pending > 0) {
        TParticle* particle = TakeSlot();
        if (particle == nullptr) break;
        InitParticle(*particle, birth, Velocity);
        --Pending;
    }
    if (OnAnimate) OnAnimate(true, dt);
    UnbindArrays();
}

void TParticles::Clear()
{
    if (Head != nullptr) {
        BindArrays(true);
        if (Mapped != nullptr)
            while (Head != nullptr) KillParticle(Head);
        UnbindArrays();
        LowestSlot = 0;
        HighestSlot = -1;
    }
    if (OnClear) OnClear(*this);
}
