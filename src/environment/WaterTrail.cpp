#include "environment/WaterTrail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "environment/Water.h"
#include "physics/RigidBody.h"
#include "platform/GLExtensions.h"

namespace {

constexpr size_t StoreBytes = size_t(TWaterTrailEmitor::StoreVertices) * sizeof(TWaterTrailEmitor::TVertex);
static_assert(StoreBytes == 27720);

// Below this horizontal speed a source has no heading to lay a point along.
constexpr float MinHorizontalSpeed = 1e-4f;

}  // namespace

TWaterTrailEmitor::TWaterTrailEmitor(ITexture* texture, TRigidBody* source) : Texture(texture)
{
    ENGINE_ASSERT(source != nullptr, "TWaterTrailEmitor.Create: Source must be assigned");
    SetSource(source);
    FreeList.reserve(MaxPoints);
    for (auto it = Pool.rbegin(); it != Pool.rend(); ++it) FreeList.push_back(&*it);
    if (GLExt.ARB_vertex_buffer_object) {
        GL.GenBuffersARB(1, &Buffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(StoreBytes), nullptr, GL_DYNAMIC_DRAW_ARB);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    } else {
        Memory.assign(size_t(StoreVertices), TVertex{});
    }
    Water = CurrentWaterLevel;
    if (Water != nullptr) Water->AddTrail(this);
}

TWaterTrailEmitor::~TWaterTrailEmitor()
{
    if (Water != nullptr) Water->RemoveTrail(this);
    FreePoints();
    if (Buffer != 0) GL.DeleteBuffersARB(1, &Buffer);
}

void TWaterTrailEmitor::Abandon(std::unique_ptr<TWaterTrailEmitor> trail)
{
    if (trail == nullptr) return;
    trail->SetSource(nullptr);
    trail->FreeWhenEmpty = true;
    // Nothing would ever step an emitter without points or water level.
    if (trail->PointCount <= 0 || trail->Water == nullptr) return;
    trail->Owned = false;
    trail.release();
}

void TWaterTrailEmitor::SetSource(TRigidBody* source)
{
    Source = source;
    if (Source == nullptr || Source->GetNode() == nullptr) return;
    LastEmitPosition = Source->GetNode()->GetWorldPosition();
    Travelled = 0;
}

void TWaterTrailEmitor::SetEmitPoints(const TVec3& first, const TVec3& second)
{
    FirstEmitPoint = first;
    SecondEmitPoint = second;
}

void TWaterTrailEmitor::FreePoints()
{
    while (Newest != nullptr) {
        TPoint* next = Newest->Next;
        *Newest = TPoint{};
        FreeList.push_back(Newest);
        Newest = next;
    }
    PointCount = 0;
}

void TWaterTrailEmitor::Reset()
{
    if (Buffer != 0) {
        // As a rebuild: a buffer that cannot be mapped keeps everything.
        if (MapBuffer() == nullptr) return;
        UnmapBuffer();
    }
    FreePoints();
    VertexCount = 0;
    Stopped = true;
}

void TWaterTrailEmitor::Update(float dt)
{
    BuildVertices(dt);
    if (Source != nullptr) {
        if (!Emitting && !Stopped) {
            Stop();
        } else if (Emitting && Stopped) {
            Start();
        } else if (Emitting && !Stopped) {
            const TVec3 at = Source->GetNode()->GetWorldPosition();
            Travelled = std::hypot(at.x - LastEmitPosition.x, at.y - LastEmitPosition.y);
            if (Travelled >= Spacing) {
                AddPoint();
                Travelled = 0;
                LastEmitPosition = at;
            }
        }
        return;
    }
    if (PointCount <= 0 && FreeWhenEmpty && !Owned) delete this;
}

void TWaterTrailEmitor::Start()
{
    Travelled = 0;
    ENGINE_ASSERT(Source != nullptr && Source->GetNode() != nullptr, "TWaterTrailEmitor.Start: no source node");
    CapDirection = -1;
    AddPoint();
    CapDirection = 0;
    Stopped = false;
}

void TWaterTrailEmitor::Stop()
{
    Travelled = 0;
    Stopped = true;
    CapDirection = 1;
    AddPoint();
    CapDirection = 0;
}

void TWaterTrailEmitor::AddPoint()
{
    const TVec3 v = Source->LinearVelocity;
    if (PointCount >= MaxPoints || FreeList.empty()) return;
    if (v.x == 0 && v.y == 0 && v.z == 0) return;
    // A source moving straight up or down has no horizontal heading: a
    // point along it would have NaN edges.
    const float horizontal = std::hypot(v.x, v.y);
    if (!(horizontal > MinHorizontalSpeed)) return;

    TPoint* point = FreeList.back();
    FreeList.pop_back();
    *point = TPoint{};
    point->InitialLife = point->RemainingLife = Lifetime;
    point->T = Newest != nullptr ? Newest->T + TextureStep : 0;
    point->Next = Newest;
    Newest = point;
    ++PointCount;

    const float speed = Vec3Length(v);
    const TVec3 h{v.x / horizontal, v.y / horizontal, 0};
    point->Side = TVec3{-h.y, h.x, 0};
    Vec3Scale(point->Side, SpreadSpeed, point->SpreadVelocity);
    Vec3Scale(point->Side, DriftSpeed, point->DriftVelocity);
    if (Stopped || CapDirection != 0) {
        // The start cap is pushed back along the heading, the end cap
        // forwards.
        point->Alpha = 0;
        Vec3AddScaled(point->DriftVelocity, h, float(CapDirection) * SpreadSpeed);
    } else {
        point->Alpha = std::min(1.0f, 0.037f * speed * std::max(1.0f, Source->Mass / 5000));
    }
    TVec3 mid;
    Vec3Lerp(FirstEmitPoint, SecondEmitPoint, mid, 0.5f);
    TVec3 across;
    Vec3Subtract(FirstEmitPoint, SecondEmitPoint, across);
    const float halfWidth = 0.5f * Vec3Length(across);
    point->LeftEdge = mid;
    Vec3AddScaled(point->LeftEdge, point->Side, halfWidth);
    point->RightEdge = mid;
    Vec3AddScaled(point->RightEdge, point->Side, -halfWidth);
}

TWaterTrailEmitor::TVertex* TWaterTrailEmitor::MapBuffer()
{
    if (Buffer == 0) return Memory.data();
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    auto* store = static_cast<TVertex*>(GL.MapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB));
    if (store == nullptr) GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return store;
}

void TWaterTrailEmitor::UnmapBuffer()
{
    if (Buffer == 0) return;
    GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void TWaterTrailEmitor::BuildVertices(float dt)
{
    if (Newest == nullptr) return;
    TVertex* store = MapBuffer();
    if (store == nullptr) return;
    VertexCount = 0;
    const auto put = [&](float s, float t, float a, const TVec3& p) {
        store[VertexCount++] = TVertex{s, t, Color.x, Color.y, Color.z, a, p.x, p.y, p.z};
    };
    const float headT = Newest->T + TextureStep;
    put(0, headT, 0, SecondEmitPoint);
    put(1, headT, 0, FirstEmitPoint);

    bool newestLive = true;
    TPoint** link = &Newest;
    while (*link != nullptr) {
        TPoint* point = *link;
        point->RemainingLife -= dt;
        if (point->RemainingLife <= 0) {
            *link = point->Next;
            *point = TPoint{};
            FreeList.push_back(point);
            --PointCount;
            continue;
        }
        Vec3AddScaled(point->LeftEdge, point->SpreadVelocity, dt);
        Vec3AddScaled(point->RightEdge, point->SpreadVelocity, -dt);
        Vec3AddScaled(point->LeftEdge, point->DriftVelocity, dt);
        Vec3AddScaled(point->RightEdge, point->DriftVelocity, dt);
        // The strip fades in from the emitter: the newest point weighs half.
        const float k = newestLive ? 0.25f : 0.5f;
        newestLive = false;
        const float a = (1 + std::sin(std::numbers::pi_v<float> * (point->RemainingLife / point->InitialLife - 0.5f))) *
                        point->Alpha * k;
        put(0, point->T, a, point->RightEdge);
        put(1, point->T, a, point->LeftEdge);
        link = &point->Next;
    }
    UnmapBuffer();
}

void TWaterTrailEmitor::Render()
{
    if (Newest == nullptr || VertexCount == 0) return;
    if (Texture) Texture->Bind();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const char* base = nullptr;
    if (Buffer != 0)
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    else
        base = reinterpret_cast<const char*>(Memory.data());
    constexpr GLsizei stride = sizeof(TVertex);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(TVertex, S));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, base + offsetof(TVertex, R));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(TVertex, X));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, VertexCount);
    if (Buffer != 0) GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glPopClientAttrib();
    if (Texture) Texture->Unbind();
}

std::vector<TWaterTrailEmitor::TVertex> TWaterTrailEmitor::ReadVertices() const
{
    std::vector<TVertex> vertices(static_cast<size_t>(VertexCount));
    if (VertexCount == 0) return vertices;
    if (Buffer == 0) {
        std::copy_n(Memory.begin(), VertexCount, vertices.begin());
        return vertices;
    }
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, Buffer);
    GL.GetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(vertices.size() * sizeof(TVertex)), vertices.data());
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return vertices;
}
