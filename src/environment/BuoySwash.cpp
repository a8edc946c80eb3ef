#include "environment/BuoySwash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "environment/Water.h"
#include "physics/Buoy.h"
#include "physics/BuoyObject.h"
#include "platform/GLExtensions.h"
#include "render/ShaderProgram.h"

namespace {

constexpr float MinSoftClip = 0.01f;
constexpr float MinSpeed = 1.4f;  // combined speed below which nothing is thrown
constexpr float Gravity = 9.8f;

int DefaultSwashRandom(int n)
{
    static std::mt19937 generator{std::random_device{}()};
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(generator) : 0;
}

void ActiveUnit(int unit)
{
    if (GLExt.ARB_multitexture) GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

void ClientUnit(int unit)
{
    if (GLExt.ARB_multitexture) GL.ClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

}  // namespace

// One of the two programs every swash of its kind shares, with its users
// and uniform locations.
struct TSwashProgram {
    const char* VertexFile;
    const char* FragmentFile;
    bool HasClipBox;
    std::unique_ptr<TShaderProgramObject> Object;
    int UseCount = 0;
    int ClipBoxRight = -1, ClipBoxDir = -1, ClipBoxUp = -1, ClipBoxPos = -1, ClipBoxSize = -1, SoftClipDist = -1;

    void Acquire(const std::optional<TClipBox>& clipBox)
    {
        if (Object == nullptr) Build(clipBox);
        ++UseCount;
    }
    void Release()
    {
        if (--UseCount >= 1) return;
        UseCount = 0;
        Object.reset();
    }

private:
    void Build(const std::optional<TClipBox>& clipBox)
    {
        const auto find = [](const char* name) {
            return FileServices != nullptr ? FileServices->FindFile(name) : std::string(name);
        };
        auto program = std::make_unique<TShaderProgramObject>(find(VertexFile), find(FragmentFile), true);
        program->Use();
        program->SetUniform(program->GetUniformLocation("TextureMap0"), 0);
        program->SetUniform(program->GetUniformLocation("TextureMap1"), 1);
        if (HasClipBox) {
            ClipBoxRight = program->GetUniformLocation("ClipBoxRight");
            ClipBoxDir = program->GetUniformLocation("ClipBoxDir");
            ClipBoxUp = program->GetUniformLocation("ClipBoxUp");
            ClipBoxPos = program->GetUniformLocation("ClipBoxPos");
            ClipBoxSize = program->GetUniformLocation("ClipBoxSize");
            SoftClipDist = program->GetUniformLocation("SoftClipDist");
            if (clipBox) {
                program->SetUniformVec3(ClipBoxSize, clipBox->HalfSize);
                program->SetUniformVec3(SoftClipDist, clipBox->SoftClip);
            }
        }
        program->Unuse();
        Object = std::move(program);
    }
};

namespace {

TSwashProgram ClipProgram{"wtrail.vs", "wtrail.fs", true, nullptr};
TSwashProgram NoClipProgram{"wtrail_noclip.vs", "wtrail_noclip.fs", false, nullptr};

}  // namespace

int SwashProgramUseCount(bool clipBox) { return (clipBox ? ClipProgram : NoClipProgram).UseCount; }

TBuoySwash::TBuoySwash() : Random(DefaultSwashRandom) {}

TBuoySwash::~TBuoySwash()
{
    try {
        Finalize();
    } catch (...) {
        // A destructor never throws; the store and the list are gone by now.
    }
}

void TBuoySwash::Initialize(const TClipBox* clipBox, int32_t maxPlanes)
{
    Finalize();
    Capacity = FreeCount = std::max<int32_t>(maxPlanes, 0);
    const size_t vertices = size_t(Capacity) * 4;
    const bool shaders = GLExt.ARB_shader_objects && GLExt.ARB_vertex_buffer_object;
    if (shaders && Capacity > 0) {
        GL.GenBuffersARB(1, &Buffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(vertices * sizeof(TVertex)), nullptr, GL_DYNAMIC_DRAW_ARB);
        auto* store = static_cast<TVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB));
        if (store == nullptr) {
            GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
            GL.DeleteBuffersARB(1, &Buffer);
            Buffer = 0;
        }
        ENGINE_ASSERT(store != nullptr, "TBuoySwash.Initialize: no vertex store");
        std::memset(static_cast<void*>(store), 0, vertices * sizeof(TVertex));
        for (size_t i = 0; i < vertices; ++i) store[i].Fade = -1;
        GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    } else {
        Memory.assign(vertices, TVertex{});
        for (TVertex& v : Memory) v.Fade = -1;
        Store = Memory.data();
        ENGINE_ASSERT(Capacity == 0 || Store != nullptr, "TBuoySwash.Initialize: no vertex store");
    }
    FreeSlots.resize(size_t(Capacity));
    for (int32_t i = 0; i < Capacity; ++i) FreeSlots[size_t(i)] = i;
    Records.assign(size_t(Capacity), TPlane{});
    for (int32_t i = 0; i < Capacity; ++i) Records[size_t(i)].Slot = i;
    LowestSlot = Capacity - 1;
    HighestSlot = 0;

    ClipBox.reset();
    if (clipBox != nullptr) {
        ClipBox = *clipBox;
        ClipBox->SoftClip.x = std::max(ClipBox->SoftClip.x, MinSoftClip);
        ClipBox->SoftClip.y = std::max(ClipBox->SoftClip.y, MinSoftClip);
        ClipBox->SoftClip.z = std::max(ClipBox->SoftClip.z, MinSoftClip);
    }
    // Without GLSL the swash is drawn by the fixed-function pipeline.
    if (Buffer != 0) {
        TSwashProgram& program = ClipBox ? ClipProgram : NoClipProgram;
        program.Acquire(ClipBox);
        Program = &program;
    }
    Water = CurrentWaterLevel;
    if (Water != nullptr) Water->AddSwash(this);
    Initialized = true;
}

void TBuoySwash::Finalize()
{
    if (!Initialized) return;
    if (Water != nullptr) Water->RemoveSwash(this);
    Water = nullptr;
    if (Program != nullptr) Program->Release();
    Program = nullptr;
    Texture.Reset();
    TextureMask.Reset();
    HullOffset = 0.1f;
    EmitTimeMult = 1.0f;
    if (Buffer != 0 && Store == nullptr) Store = Map();
    while (Newest != nullptr) FreePlane(Newest);
    ENGINE_ASSERT(LiveCount == 0, "TBuoySwash.Finalize: planes left");
    if (Buffer != 0) {
        if (Store != nullptr) Unmap();
        GL.DeleteBuffersARB(1, &Buffer);
        Buffer = 0;
    }
    Memory.clear();
    Memory.shrink_to_fit();
    Store = nullptr;
    FreeCount = 0;
    FreeSlots.clear();
    Records.clear();
    Capacity = 0;
    Initialized = false;
}

TBuoySwash::TVertex* TBuoySwash::Map()
{
    if (Buffer == 0) return Memory.empty() ? nullptr : Memory.data();
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    auto* store = static_cast<TVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB));
    if (store == nullptr) GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return store;
}

void TBuoySwash::Unmap()
{
    if (Buffer == 0) return;
    GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    Store = nullptr;
}

float TBuoySwash::WaterHeight() const { return Water != nullptr ? Water->Height : 0; }

void TBuoySwash::Update(float dt)
{
    if (!Initialized) return;
    Store = Map();
    AnimatePlanes(dt);
    EmitPlanes(dt);
    Unmap();
}

TBuoySwash::TPlane* TBuoySwash::TakeSlot()
{
    if (FreeCount <= 0) return nullptr;
    const int32_t slot = FreeSlots[size_t(--FreeCount)];
    TPlane* plane = &Records[size_t(slot)];
    *plane = TPlane{};
    plane->Slot = slot;
    LowestSlot = std::min(LowestSlot, slot);
    HighestSlot = std::max(HighestSlot, slot);
    plane->Older = Newest;
    if (Newest != nullptr) Newest->Newer = plane;
    Newest = plane;
    ++LiveCount;
    return plane;
}

void TBuoySwash::FreePlane(TPlane* plane)
{
    if (plane->Newer != nullptr)
        plane->Newer->Older = plane->Older;
    else
        Newest = plane->Older;
    if (plane->Older != nullptr) plane->Older->Newer = plane->Newer;
    if (Store != nullptr) {
        TVertex* v = &Store[size_t(plane->Slot) * 4];
        // The fade marks the slot free for the shader; the collapsed quad
        // draws nothing on the fixed-function path either.
        for (int k = 0; k < 4; ++k) v[k] = TVertex{0, 0, 0, 0, -1, v[0].X, v[0].Y, v[0].Z};
    }
    FreeSlots[size_t(FreeCount++)] = plane->Slot;
    *plane = TPlane{};
    --LiveCount;
}

void TBuoySwash::AnimatePlanes(float dt)
{
    if (Store == nullptr) return;
    LowestSlot = Capacity - 1;
    HighestSlot = 0;
    const float water = WaterHeight();
    TPlane* plane = Newest;
    while (plane != nullptr) {
        TPlane* older = plane->Older;
        plane->RemainingLife -= dt;
        if (plane->RemainingLife <= 0) {
            FreePlane(plane);
            plane = older;
            continue;
        }
        plane->Velocity.z -= Gravity * dt;
        Vec3ScaleInPlace(plane->Velocity, 0.999f);
        TVec3 step;
        Vec3Scale(plane->Velocity, dt, step);
        const float f =
            std::sin(std::numbers::pi_v<float> * std::pow(1 - plane->RemainingLife / plane->InitialLife, 0.3f)) *
            plane->Amplitude;
        TVertex* v = &Store[size_t(plane->Slot) * 4];
        for (int k = 0; k < 4; ++k) v[k].Fade = f;
        Vec3AddInPlace(plane->TopA, step);
        if (plane->TopA.z <= water) {
            plane->TopA.z = water;
            Vec3ScaleInPlace(plane->Velocity, 0.97f);
        }
        v[2].X = plane->TopA.x, v[2].Y = plane->TopA.y, v[2].Z = plane->TopA.z;
        Vec3AddInPlace(plane->TopB, step);
        if (plane->TopB.z <= water) plane->TopB.z = water;
        v[3].X = plane->TopB.x, v[3].Y = plane->TopB.y, v[3].Z = plane->TopB.z;
        LowestSlot = std::min(LowestSlot, plane->Slot);
        HighestSlot = std::max(HighestSlot, plane->Slot);
        plane = older;
    }
}

void TBuoySwash::EmitPlanes(float dt)
{
    if (Body == nullptr) return;
    EmitTimer -= dt;
    const float volume = Body->GetSubmergedVolume();
    if (volume < 0.00001f) EmitTimer = 0;
    if (EmitTimer > 0) return;
    // A hull lying still in the water throws nothing.
    if (std::fabs(Body->GetPreviousSubmergedVolume() - volume) < 0.001f) return;

    const int buoys = Body->GetBuoyCount();
    float triangles = 0;
    for (int i = 0; i < buoys; ++i) triangles += float(Body->GetBuoy(i)->GetTriangleCount());
    const float meanTriangles = buoys > 0 ? triangles / float(buoys) : 0;
    const TVec3 size = Body->ProbeBoundsSize;
    float m = Body->Speed;
    const TVec3& w = Body->AngularVelocity;
    if (w.x != 0 || w.y != 0 || w.z != 0) m += Vec3Length(w) * Vec3Length(size) * 0.25f;
    EmitTimer = meanTriangles != 0 && m != 0 ? std::min(size.x / meanTriangles / m * EmitTimeMult, 0.3f) : 0;
    if (Store == nullptr || m < MinSpeed) return;
    m -= MinSpeed;

    const float water = WaterHeight();
    const TVec3 position = Body->GetNode()->GetWorldPosition();
    const TVec3 spin = Body->VectorToWorld(w);
    for (int b = 0; b < buoys; ++b) {
        const TBuoy& buoy = *Body->GetBuoy(b);
        for (int t = 0; t < buoy.GetCutTriangleCount(); ++t) {
            const THullTriangle& piece = buoy.GetTriangle(t);
            if (!(piece.Normal.x < 0.7f) || !(piece.Area > 0)) continue;
            TVec3 p = Body->PointToWorld(piece.Centroid);
            TVec3 arm, turn, v;
            Vec3Subtract(p, position, arm);
            Vec3Cross(spin, arm, turn);
            Vec3Add(Body->LinearVelocity, turn, v);
            const TVec3 n = Body->VectorToWorld(piece.Normal);
            float down = std::clamp(-v.z, 0.0f, 3.0f);
            const float rho = float(Random(1000)) / 999;
            const float intensity =
                (std::fabs(m / 20) + std::sqrt(2 * piece.Area) + down + rho) * std::clamp(-Vec3Dot(v, n), 0.5f, 1.5f);
            if (intensity < 0.5f) continue;
            down *= 0.333f;
            Vec3AddScaled(p, n, -(0.2f * rho + HullOffset));
            TVec3 half, rise;
            Vec3Cross(ZAxis, n, half);
            Vec3ScaleInPlace(half, intensity);
            Vec3Cross(n, half, rise);
            rise.z *= 0.2f * rho + (1 - down) * 0.5f + 0.3f;
            Vec3NormalizeInPlace(rise);
            Vec3ScaleInPlace(rise, 2 * std::sqrt(std::min(m / 30, 1.0f)));

            TPlane* plane = TakeSlot();
            if (plane == nullptr) continue;
            TVec3 v0 = p, v1 = p;
            Vec3AddScaled(v0, half, -1);
            Vec3AddScaled(v1, half, 1);
            v0.z = v1.z = water;
            TVec3 a;
            Vec3Add(v1, rise, a);
            TVec3 bPoint = a;
            Vec3AddScaled(bPoint, half, -2);
            plane->TopA = a;
            plane->TopB = bPoint;

            const float theta = 2 * std::numbers::pi_v<float> * rho;
            const float c = std::cos(theta), s = std::sin(theta);
            const float square[4][2] = {
                {rho, rho}, {rho + intensity, rho}, {rho + intensity, rho + intensity}, {rho, rho + intensity}};
            const float mask[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const TVec3 corners[4] = {v0, v1, a, bPoint};
            TVertex* out = &Store[size_t(plane->Slot) * 4];
            for (int k = 0; k < 4; ++k) {
                const float x = square[k][0], y = square[k][1];
                out[k] = TVertex{c * x + s * y, c * y - s * x, mask[k][0],  mask[k][1], 0,
                                 corners[k].x,  corners[k].y,  corners[k].z};
            }
            plane->InitialLife = plane->RemainingLife = 0.75f * intensity + 0.25f * intensity * rho;
            plane->Amplitude = std::min(m / 20, 1.0f) * std::clamp(0.5f * intensity, 0.5f, 1.0f);
            TVec3 velocity = rise;
            Vec3AddScaled(velocity, n, -intensity - (1 - down) * intensity);
            Vec3ScaleInPlace(velocity, (0.5f + down + rho) * plane->Amplitude);
            if (velocity.z < 0) velocity.z = 0;
            plane->Velocity = velocity;
        }
    }
}

void TBuoySwash::SetClipUniforms()
{
    TShaderProgramObject& program = *Program->Object;
    const TSceneNode* node = Body != nullptr ? Body->GetNode() : nullptr;
    if (node == nullptr) return;
    TMat3 axes;
    for (int r = 0; r < 3; ++r) {
        TVec3 row;
        if (ClipBox->Rotated)
            row = node->LocalToParentDirection(
                TVec3{ClipBox->Rotation.m[r][0], ClipBox->Rotation.m[r][1], ClipBox->Rotation.m[r][2]});
        else
            row = r == 0 ? node->GetWorldXAxis() : r == 1 ? node->GetWorldYAxis() : node->GetWorldZAxis();
        for (int c = 0; c < 3; ++c) axes.m[r][c] = row[c];
    }
    Mat3InvertInPlace(axes);
    program.SetUniformVec3(Program->ClipBoxRight, TVec3{axes.m[0][0], axes.m[0][1], axes.m[0][2]});
    program.SetUniformVec3(Program->ClipBoxDir, TVec3{axes.m[1][0], axes.m[1][1], axes.m[1][2]});
    program.SetUniformVec3(Program->ClipBoxUp, TVec3{axes.m[2][0], axes.m[2][1], axes.m[2][2]});
    program.SetUniformVec3(Program->ClipBoxPos, node->LocalToParentPoint(ClipBox->Position));
    // The program is shared: every swash sets its own box size and soft
    // clip, not only the one that built it.
    program.SetUniformVec3(Program->ClipBoxSize, ClipBox->HalfSize);
    program.SetUniformVec3(Program->SoftClipDist, ClipBox->SoftClip);
}

void TBuoySwash::Render()
{
    if (!Initialized || Capacity == 0) return;
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    if (TextureMask) TextureMask->Bind();
    ActiveUnit(0);
    if (Texture) Texture->Bind();
    if (Program != nullptr && Program->Object != nullptr) {
        Program->Object->Use();
        if (ClipBox) SetClipUniforms();
    }
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const char* base = nullptr;
    if (Buffer != 0)
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    else
        base = reinterpret_cast<const char*>(Memory.data());
    constexpr GLsizei stride = sizeof(TVertex);
    ClientUnit(1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, base + offsetof(TVertex, S1));
    ClientUnit(0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(TVertex, S0));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(TVertex, X));
    if (HighestSlot >= LowestSlot) glDrawArrays(GL_QUADS, 4 * LowestSlot, 4 * (HighestSlot - LowestSlot + 1));
    if (Buffer != 0) GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glPopClientAttrib();
    if (Program != nullptr && Program->Object != nullptr) Program->Object->Unuse();
    glEnable(GL_TEXTURE_2D);
    ActiveUnit(1);
    if (TextureMask) TextureMask->Unbind();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    ActiveUnit(0);
}

TShaderProgramObject* TBuoySwash::GetProgram() const { return Program != nullptr ? Program->Object.get() : nullptr; }

std::vector<TBuoySwash::TVertex> TBuoySwash::ReadStore() const
{
    std::vector<TVertex> vertices(static_cast<size_t>(Capacity) * 4);
    if (vertices.empty()) return vertices;
    if (Buffer == 0) {
        std::copy(Memory.begin(), Memory.end(), vertices.begin());
        return vertices;
    }
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    GL.GetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(vertices.size() * sizeof(TVertex)), vertices.data());
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return vertices;
}
