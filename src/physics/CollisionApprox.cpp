#include "physics/CollisionApprox.h"

#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "core/SyncedRandom.h"
#include "physics/CollisionLayer.h"
#include "physics/CollisionRoutines.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"

namespace {

TSceneNode* RequireNode(TSceneNode* node)
{
    ENGINE_ASSERT(node != nullptr, "TCollisionApprox.Create: no scene node");
    return node;
}

TVec3 Row(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

// Calls visit with each of the eight corners of a box in node space.
template <typename TVisit>
void ForEachCorner(const TCollisionBox& box, TVisit visit)
{
    TVec3 axes[3];
    for (int k = 0; k < 3; ++k) Vec3Scale(Row(box.LocalMatrix, k), box.HalfSize[k], axes[k]);
    const TVec3 centre = Row(box.LocalMatrix, 3);
    for (int corner = 0; corner < 8; ++corner) {
        TVec3 c = centre;
        for (int k = 0; k < 3; ++k) Vec3AddScaled(c, axes[k], (corner >> k) & 1 ? 1.0f : -1.0f);
        visit(c);
    }
}

void Widen(TVec3& low, TVec3& high, const TVec3& lowPoint, const TVec3& highPoint)
{
    for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], lowPoint[i]);
        high[i] = std::max(high[i], highPoint[i]);
    }
}

constexpr float SettledDepth = 0.01f;  // m; shallower contacts let a resting body fall asleep

// Wakes a sleeping body. An awake one restarts its sleep count only while the
// contact is deep, so the correction has pushed it out before it sleeps:
// restarting it at every contact would keep a body that rests on its support
// awake for ever.
void WakeUp(TRigidBody* body, float depth)
{
    if (body && (body->Asleep || depth > SettledDepth)) body->SetSleeping(false);
}

}  // namespace

TCollisionApprox::TCollisionApprox(TSceneNode* node, TRigidBody* body, int layerId)
    : TSceneObject(RequireNode(node)), Solver(PhysicsSolver), LayerId(layerId), Body(body), Static(body == nullptr)
{
    ENGINE_ASSERT(Solver != nullptr, "TCollisionApprox.Create: no physics solver");
    if (LayerId >= 0) Solver->AddToCollisionLayer(this, LayerId);
    node->UpdateWorld(true);
}

TCollisionApprox::~TCollisionApprox()
{
    // A destructor must not throw: after the solver was cleared (or freed)
    // the layer is gone, and so is everything that listed this approximation.
    if (LayerId >= 0 && Solver == PhysicsSolver && LayerId < Solver->GetCollisionLayerCount())
        Solver->RemoveFromCollisionLayer(this, LayerId);
}

void TCollisionApprox::TransformChanged()
{
    TSceneObject::TransformChanged();
    for (const auto& shape : Shapes)
        if (shape->Kind == ckBox) static_cast<TCollisionBox&>(*shape).Dirty = true;
}

void TCollisionApprox::AddBox(const TMat4& localMatrix, const TVec3& size)
{
    auto box = std::make_unique<TCollisionBox>();
    box->LocalMatrix = localMatrix;
    Vec3Scale(size, 0.5f, box->HalfSize);
    box->Dirty = true;
    Shapes.push_back(std::move(box));
}

void TCollisionApprox::AddSphere(const TVec3& centre, float radius)
{
    auto sphere = std::make_unique<TCollisionSphere>();
    sphere->Centre = centre;
    sphere->Radius = radius;
    Shapes.push_back(std::move(sphere));
}

void TCollisionApprox::AddHardpoint(const TVec3& point, const TVec3& normal)
{
    Hardpoints.push_back(TCollisionHardpoint{point, normal});
    WorldHardpoints.push_back(TVec3{});
}

void TCollisionApprox::ComputeBounds()
{
    TVec3 low, high, sum;
    int pointCount = 0;
    bool first = true;
    for (const auto& shape : Shapes) {
        if (shape->Kind == ckSphere) {
            const auto& sphere = static_cast<const TCollisionSphere&>(*shape);
            TVec3 lowPoint, highPoint;
            Vec3AddScalar(sphere.Centre, -sphere.Radius, lowPoint);
            Vec3AddScalar(sphere.Centre, sphere.Radius, highPoint);
            if (first) {
                low = lowPoint;
                high = highPoint;
            }
            Widen(low, high, lowPoint, highPoint);
            Vec3AddInPlace(sum, sphere.Centre);
            ++pointCount;
        } else {
            const auto& box = static_cast<const TCollisionBox&>(*shape);
            if (first) low = high = Row(box.LocalMatrix, 3);
            ForEachCorner(box, [&](const TVec3& corner) {
                Widen(low, high, corner, corner);
                Vec3AddInPlace(sum, corner);
                ++pointCount;
            });
        }
        first = false;
    }

    TVec3 mean, middle;
    if (pointCount > 0) Vec3Scale(sum, 1.0f / static_cast<float>(pointCount), mean);
    Vec3Add(low, high, middle);
    Vec3ScaleInPlace(middle, 0.5f);

    const auto radiusAbout = [this](const TVec3& p) {
        float radius = 0;
        for (const auto& shape : Shapes) {
            if (shape->Kind == ckSphere) {
                const auto& sphere = static_cast<const TCollisionSphere&>(*shape);
                radius = std::max(radius, Vec3Distance(sphere.Centre, p) + sphere.Radius);
            } else {
                ForEachCorner(static_cast<const TCollisionBox&>(*shape),
                              [&](const TVec3& corner) { radius = std::max(radius, Vec3Distance(corner, p)); });
            }
        }
        return radius;
    };
    const float aboutMean = radiusAbout(mean);
    const float aboutMiddle = radiusAbout(middle);
    if (aboutMean >= aboutMiddle) {
        BoundingCentre = middle;
        BoundingRadius = aboutMiddle;
    } else {
        BoundingCentre = mean;
        BoundingRadius = aboutMean;
    }
}

void TCollisionApprox::UpdateWorldCentre() { WorldBoundingCentre = GetNode()->LocalToWorldPoint(BoundingCentre); }

void TCollisionApprox::Assign(const TCollisionApprox& prototype)
{
    BoundingRadius = prototype.BoundingRadius;
    BoundingCentre = prototype.BoundingCentre;
    SetGroundCollision(prototype.GroundCollision);
    DisableGroundCollision = prototype.DisableGroundCollision;
    DisableObjectCollision = prototype.DisableObjectCollision;
    NoContacts = prototype.NoContacts;
    for (const auto& shape : prototype.Shapes) {
        if (shape->Kind == ckBox) {
            const auto& box = static_cast<const TCollisionBox&>(*shape);
            TVec3 size;
            Vec3Scale(box.HalfSize, 2, size);
            AddBox(box.LocalMatrix, size);
        } else {
            const auto& sphere = static_cast<const TCollisionSphere&>(*shape);
            AddSphere(sphere.Centre, sphere.Radius);
        }
    }
    for (const TCollisionHardpoint& hardpoint : prototype.Hardpoints) AddHardpoint(hardpoint.Point, hardpoint.Normal);
    ReflectionFactor = prototype.ReflectionFactor;
    FrictionFactor = prototype.FrictionFactor;
}

void TCollisionApprox::SetDisableObjectCollision(bool flag)
{
    if (flag == DisableObjectCollision) return;
    TCollisionLayer* layer = Solver->GetCollisionLayer(LayerId);
    DisableObjectCollision = flag;
    layer->Recluster(this);
}

void TCollisionApprox::SetGroundCollision(bool flag)
{
    if (flag == GroundCollision) return;
    if (Static) {
        GroundCollision = flag;
        return;
    }
    TCollisionLayer* layer = Solver->GetCollisionLayer(LayerId);
    GroundCollision = flag;
    auto& list = layer->GroundList;
    if (flag) {
        list.push_back(this);
    } else {
        const auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
}

bool TCollisionApprox::CollideWithGround(bool responsive, TVec3& point, TVec3& normal, float& depth)
{
    if (DisableGroundCollision) return false;
    const IPhysicalGround* ground = PhysicalEnvironment ? PhysicalEnvironment->Ground : nullptr;
    const TSceneNode* node = GetNode();
    bool found = false;
    for (size_t i = 0; i < Hardpoints.size(); ++i) {
        const TVec3 w = node->LocalToParentPoint(Hardpoints[i].Point);
        WorldHardpoints[i] = w;
        if (!ground) continue;
        const float height = ground->GetHeightIfBelow(w);
        // A terrain height below 0 never collides.
        if (height < 0) continue;
        normal = ground->GetNormal(w.x, w.y, 0.2f);
        depth = (height - w.z) * normal.z;
        point = TVec3{w.x, w.y, height};
        found = true;
        if (OnCollision) OnCollision(this, nullptr, point, normal, depth);
        if (!responsive) return true;
        AddGroundContact(point, normal, depth);
    }
    return found;
}

bool TCollisionApprox::CollideWithBushes(bool responsive, TVec3& point, float& density)
{
    point = TVec3{};
    const int count = GetHardpointCount();
    if (!PhysicalEnvironment || count == 0) return false;
    int hit = -1;
    for (int i = SyncedRandom(count); i < count; ++i) {
        density = PhysicalEnvironment->GetBushDensity(WorldHardpoints[static_cast<size_t>(i)]);
        if (density > 0) {
            hit = i;
            break;
        }
    }
    if (hit < 0) return false;
    point = WorldHardpoints[static_cast<size_t>(hit)];
    if (!responsive) return true;
    if (Body) {
        const TVec3 u = Body->GetPointVelocity(Hardpoints[static_cast<size_t>(hit)].Point);
        if (!Vec3IsZero(u)) {
            // The more vertical the motion, the less the bushes brake it.
            TVec3 direction;
            Vec3Normalize(u, direction);
            TVec3 impulse;
            Vec3Scale(u, -Body->Mass * density * (1 - std::fabs(Vec3Dot(direction, ZAxis))), impulse);
            Body->ApplyImpulse(impulse, point);
        }
    }
    if (OnBush) OnBush(this, point, density);
    return true;
}

bool TCollisionApprox::CollideWith(TCollisionApprox& other, bool responsive, TVec3& point, TVec3& normal, float& depth)
{
    other.UpdateWorldCentre();
    return CollideApproximations(*this, other, responsive, point, normal, depth);
}

bool TCollisionApprox::Intersects(TCollisionApprox& other)
{
    TVec3 point, normal;
    float depth;
    return CollideWith(other, false, point, normal, depth);
}

void TCollisionApprox::AddContactPair(TCollisionApprox* a, TCollisionApprox* b, const TVec3& point, const TVec3& normal,
                                      float depth)
{
    WakeUp(a->Body, depth);
    WakeUp(b->Body, depth);
    if (a->Static) {
        // B becomes the contact's A, so the normal must point the way B moves.
        const TVec3 reversed{-normal.x, -normal.y, -normal.z};
        a->Solver->AddContact(b, a, point, reversed, depth);
        return;
    }
    a->Solver->AddContact(a, b, point, normal, depth);
}

void TCollisionApprox::AddGroundContact(const TVec3& point, const TVec3& normal, float depth)
{
    if (Static) return;
    WakeUp(Body, depth);
    Solver->AddContact(this, nullptr, point, normal, depth);
}

bool CollideApproximations(TCollisionApprox& a, TCollisionApprox& b, bool responsive, TVec3& point, TVec3& normal,
                           float& depth)
{
    if (a.DisableObjectCollision || b.DisableObjectCollision) return false;
    // Two static approximations count as one body.
    if (responsive && a.Body == b.Body) return false;
    const float reach = a.BoundingRadius + b.BoundingRadius;
    if (Vec3DistanceSquared(a.WorldBoundingCentre, b.WorldBoundingCentre) > reach * reach) return false;

    const TMat4& worldA = a.GetNode()->WorldMatrix();
    const TMat4& worldB = b.GetNode()->WorldMatrix();
    for (const auto& shape : a.Shapes) shape->WorldMatrix = &worldA;
    for (const auto& shape : b.Shapes) shape->WorldMatrix = &worldB;

    bool found = false;
    depth = -1;
    for (const auto& shapeA : a.Shapes) {
        for (const auto& shapeB : b.Shapes) {
            TVec3 hitPoint, hitNormal;
            float hitDepth;
            if (!CollisionRoutines[shapeA->Kind * 2 + shapeB->Kind](*shapeA, *shapeB, hitPoint, hitNormal, hitDepth))
                continue;
            found = true;
            if (hitDepth > depth) {
                depth = hitDepth;
                point = hitPoint;
                normal = hitNormal;
            }
            // Every hitting shape pair is a contact, not only the deepest.
            if (responsive && !a.NoContacts) TCollisionApprox::AddContactPair(&a, &b, hitPoint, hitNormal, hitDepth);
        }
    }
    if (found) {
        if (a.OnCollision) a.OnCollision(&a, &b, point, normal, depth);
        if (b.OnCollision) b.OnCollision(&b, &a, point, normal, depth);
    }
    return found;
}
