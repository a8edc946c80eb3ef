#include "physics/PhysicsSolver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalParticipant.h"
#include "physics/RigidBody.h"

TPhysicsSolver* PhysicsSolver = nullptr;

namespace {

constexpr float ApproachSpeed = -0.01f;  // slower approaches get no impulse
// Contacts that approach slower than this, or barely part, are resting: what
// is left of the approach after the impulse is taken out, and a static
// partner or the ground bears the force that presses into it. Faster
// meetings keep the plain impulse and its bounce. Impulses alone hold a body
// under gravity at about -0.56 m/s, so the limit lies above that.
constexpr float RestingApproach = -1;
constexpr float RestingParting = 0.01f;
constexpr float ImpulseShare = 0.2f;  // part of the full impulse applied per step
constexpr float PenetrationShare = 0.2f;
constexpr int BodiesPerSleepTest = 80;

// n . ((r x n) x I^-1) x r): the turning part of the contact's effective
// inverse mass.
float TurningTerm(const TRigidBody& body, const TVec3& arm, const TVec3& normal)
{
    TVec3 armCrossNormal, applied, back;
    Vec3Cross(arm, normal, armCrossNormal);
    Vec3TransformByMat3(armCrossNormal, body.WorldInverseInertia, applied);
    Vec3Cross(applied, arm, back);
    return Vec3Dot(normal, back);
}

// The world velocity of the body at a world point, and the arm from the
// body's position to it.
TVec3 ContactVelocity(const TRigidBody& body, const TVec3& point, TVec3& arm)
{
    Vec3Subtract(point, body.GetNode()->GetLocalPosition(), arm);
    TVec3 turning, velocity;
    Vec3Cross(body.VectorToWorld(body.AngularVelocity), arm, turning);
    Vec3Add(body.LinearVelocity, turning, velocity);
    return velocity;
}

bool IsFinite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The relative velocity of the contact's partners at its point, and their
// arms.
TVec3 RelativeVelocity(const TRigidBody& bodyA, const TRigidBody* bodyB, const TVec3& point, TVec3& armA, TVec3& armB)
{
    TVec3 v = ContactVelocity(bodyA, point, armA);
    if (bodyB) Vec3SubtractInPlace(v, ContactVelocity(*bodyB, point, armB));
    return v;
}

void ApplyPairImpulse(TRigidBody& bodyA, TRigidBody* bodyB, TVec3 impulse, const TVec3& point)
{
    bodyA.ApplyImpulse(impulse, point);
    if (bodyB) {
        Vec3ScaleInPlace(impulse, -1);
        bodyB->ApplyImpulse(impulse, point);
    }
}

// The world acceleration of a body-space point from the forces and torques
// gathered so far.
TVec3 PointAcceleration(const TRigidBody& body, const TVec3& arm)
{
    TVec3 turning, along, acceleration;
    Vec3TransformByMat3(body.VectorToWorld(body.Torque), body.WorldInverseInertia, turning);
    Vec3Cross(turning, arm, along);
    Vec3Scale(body.VectorToWorld(body.Force), body.InverseMass, acceleration);
    Vec3AddInPlace(acceleration, along);
    return acceleration;
}

// The support of a partner that does not give way: a force along the normal
// at the contact, as large as stops the contact point accelerating into the
// partner (k: the contact's inverse effective mass). Under the centre of mass
// it bears the pressing force whole; off that line it bears less and turns
// the body, so a box that lands on an edge tips over onto a face. Gives the
// size of the force.
float BearForce(TRigidBody& body, const TVec3& normal, const TVec3& arm, float k)
{
    const float pressing = Vec3Dot(PointAcceleration(body, arm), normal);
    if (!(pressing < 0) || !(k > 0)) return 0;
    TVec3 support;
    Vec3Scale(normal, -pressing / k, support);
    body.AddForceAtPoint(body.VectorToLocal(arm), body.VectorToLocal(support));
    return -pressing / k;
}

// Friction of a resting contact, as a force over the step: as much as stops
// A sliding over its partner (A's motion and the pull of the forces gathered
// so far, against the partner's motion at the point), but at most limit, the
// friction impulse that this step's support allows. On A it acts at the
// point moved along the normal into the plane of A's centre of mass: so it
// stops A sliding and turning about the normal, but does not tip A, since the
// one contact stands for a whole face and a tipping turn would rock the body
// with nothing to balance it.
void HoldByFriction(TRigidBody& bodyA, TRigidBody* bodyB, const TVec3& normal, const TVec3& point, float limit)
{
    const float dt = bodyA.StepTime;
    if (!(dt > 0) || !(limit > 0)) return;
    TVec3 armA, armB;
    Vec3Subtract(point, bodyA.GetNode()->GetLocalPosition(), armA);
    Vec3AddScaled(armA, normal, -Vec3Dot(armA, normal));
    TVec3 foot;
    Vec3Add(bodyA.GetNode()->GetLocalPosition(), armA, foot);
    TVec3 slip = ContactVelocity(bodyA, foot, armA);
    Vec3AddScaled(slip, PointAcceleration(bodyA, armA), dt);
    if (bodyB) {
        Vec3SubtractInPlace(slip, ContactVelocity(*bodyB, point, armB));
        Vec3AddScaled(slip, PointAcceleration(*bodyB, armB), -dt);
    }
    Vec3AddScaled(slip, normal, -Vec3Dot(slip, normal));
    const float speed = Vec3Length(slip);
    if (!(speed > 0)) return;
    TVec3 direction;
    Vec3Scale(slip, 1 / speed, direction);
    float k = bodyA.InverseMass + TurningTerm(bodyA, armA, direction);
    if (bodyB) k += bodyB->InverseMass + TurningTerm(*bodyB, armB, direction);
    if (!(k > 0)) return;
    TVec3 force;
    Vec3Scale(direction, -std::min(speed / k, limit) / dt, force);
    bodyA.AddForceAtPoint(bodyA.VectorToLocal(armA), bodyA.VectorToLocal(force));
    if (bodyB) {
        Vec3ScaleInPlace(force, -1);
        bodyB->AddForceAtPoint(bodyB->VectorToLocal(armB), bodyB->VectorToLocal(force));
    }
}

}  // namespace

TPhysicsSolver::TPhysicsSolver() : Contacts(InitialContactRoom)
{
    if (PhysicsSolver)
        throw EEngineError("TPhysicsSolver.Create: trying create multiple instances of TPhysicsSolver singleton.");
    Layers.push_back(std::make_unique<TCollisionLayer>(true));
    PhysicsSolver = this;
}

TPhysicsSolver::~TPhysicsSolver()
{
    if (PhysicsSolver == this) PhysicsSolver = nullptr;
}

void TPhysicsSolver::Clear()
{
    Layers.clear();
    ContactCount = 0;
    Bodies.clear();
    Participants.clear();
}

TCollisionLayer* TPhysicsSolver::GetCollisionLayer(int layerId) const
{
    if (layerId < 0 || layerId >= GetCollisionLayerCount())
        throw std::out_of_range(Format("List index out of bounds (%d)", layerId));
    return Layers[static_cast<size_t>(layerId)].get();
}

void TPhysicsSolver::AddToCollisionLayer(TCollisionApprox* approx, int layerId)
{
    if (layerId < 0 || layerId >= MaxLayers) throw EEngineError("TPhysicsSolver.AddToCollisionLayer: invalid LayerID");
    // Only a layer created into an empty list is responsive.
    while (GetCollisionLayerCount() <= layerId) Layers.push_back(std::make_unique<TCollisionLayer>(Layers.empty()));
    Layers[static_cast<size_t>(layerId)]->Add(approx);
}

void TPhysicsSolver::RemoveFromCollisionLayer(TCollisionApprox* approx, int layerId)
{
    if (layerId < 0 || layerId >= GetCollisionLayerCount())
        throw EEngineError("TPhysicsSolver.RemoveFromCollisionLayer: invalid LayerID");
    Layers[static_cast<size_t>(layerId)]->Remove(approx);
    RemoveContactsOf(approx);
    while (!Layers.empty() && Layers.back()->IsEmpty()) Layers.pop_back();
}

void TPhysicsSolver::RemoveContactsOf(const TCollisionApprox* approx)
{
    int kept = 0;
    for (int i = 0; i < ContactCount; ++i)
        if (Contacts[static_cast<size_t>(i)].A != approx && Contacts[static_cast<size_t>(i)].B != approx)
            Contacts[static_cast<size_t>(kept++)] = Contacts[static_cast<size_t>(i)];
    ContactCount = kept;
}

void TPhysicsSolver::AddContact(TCollisionApprox* a, TCollisionApprox* b, const TVec3& point, const TVec3& normal,
                                float depth)
{
    if (!IsFinite(point) || !IsFinite(normal) || !std::isfinite(depth)) return;
    // Doubling keeps the room between steps: a steady scene stops growing.
    if (ContactCount == static_cast<int>(Contacts.size())) Contacts.resize(Contacts.size() * 2);
    TContact& contact = Contacts[static_cast<size_t>(ContactCount++)];
    contact.A = a;
    contact.B = b;
    contact.Depth = depth;
    contact.Normal = normal;
    contact.Point = point;
}

void TPhysicsSolver::Step(double dt)
{
    if (OnBeforeStep) OnBeforeStep(dt);
    CorrectPenetrations(PenetrationShare);
    PrepareBodies(dt);
    ApplyParticipants(dt);
    ResolveContacts();
    IntegrateBodies(dt);
    RunSleepTests();
    ContactCount = 0;
    // Without any layer (after Clear, or once the last one was dropped) there
    // is nothing to detect.
    if (!Layers.empty()) Layers.front()->DetectCollisions();
    if (OnAfterStep) OnAfterStep(dt);
}

void TPhysicsSolver::CorrectPenetrations(float factor)
{
    for (int i = 0; i < ContactCount; ++i) {
        const TContact& contact = Contacts[static_cast<size_t>(i)];
        const float push = factor * contact.Depth;
        TVec3 move;
        if (!contact.B || !contact.B->Body) {
            Vec3Scale(contact.Normal, push, move);
            contact.A->GetNode()->Translate(move);
            continue;
        }
        // The heavier body moves by the share lighter / heavier, the lighter
        // by the rest.
        const float massA = contact.A->Body->Mass;
        const float massB = contact.B->Body->Mass;
        float shareA, shareB;
        if (massA > massB) {
            const float r = massB / massA;
            shareA = r;
            shareB = 1 - r;
        } else {
            const float r = massA / massB;
            shareA = 1 - r;
            shareB = r;
        }
        // Bodies without mass give no shares.
        if (!std::isfinite(shareA) || !std::isfinite(shareB)) continue;
        Vec3Scale(contact.Normal, push * shareA, move);
        contact.A->GetNode()->Translate(move);
        Vec3Scale(contact.Normal, -push * shareB, move);
        contact.B->GetNode()->Translate(move);
    }
}

void TPhysicsSolver::PrepareBodies(double dt)
{
    for (TRigidBody* body : Bodies) body->AccumulateForces(static_cast<float>(dt));
}

void TPhysicsSolver::ApplyParticipants(double dt)
{
    // The count is read before every call: a participant created meanwhile
    // acts in this step too.
    for (size_t i = 0; i < Participants.size(); ++i) Participants[i]->Apply(dt);
}

void TPhysicsSolver::ResolveContacts()
{
    for (int i = 0; i < ContactCount; ++i) {
        const TContact& contact = Contacts[static_cast<size_t>(i)];
        const TVec3& n = contact.Normal;
        const TVec3& p = contact.Point;
        TRigidBody* bodyA = contact.A->Body;
        TRigidBody* bodyB = contact.B ? contact.B->Body : nullptr;

        TVec3 armA, armB;
        const TVec3 v = RelativeVelocity(*bodyA, bodyB, p, armA, armB);
        const float vn = Vec3Dot(v, n);
        const bool resting = vn > RestingApproach && vn < RestingParting;
        if (!(vn < ApproachSpeed) && !resting) continue;

        float k = bodyA->InverseMass + TurningTerm(*bodyA, armA, n);
        if (bodyB) k += bodyB->InverseMass + TurningTerm(*bodyB, armB, n);

        float restitution, friction;
        if (!contact.B) {
            ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TPhysicsSolver.ResolveContacts: no physical environment");
            float groundReflection, groundFriction;
            PhysicalEnvironment->GetGroundFrictionReflection(p.x, p.y, groundReflection, groundFriction);
            restitution = (contact.A->ReflectionFactor + groundReflection) * 0.5f;
            friction = (contact.A->FrictionFactor + groundFriction) * 0.5f;
        } else {
            restitution = (contact.A->ReflectionFactor + contact.B->ReflectionFactor) * 0.5f;
            friction = (contact.A->FrictionFactor + contact.B->FrictionFactor) * 0.5f;
        }

        if (vn < ApproachSpeed) {
            float j = -(1 + restitution) * vn / k;
            ENGINE_ASSERT(j > -0.001f, "TPhysicsSolver.ResolveContacts: negative impulse");
            j *= ImpulseShare;
            TVec3 impulse;
            Vec3Scale(n, j, impulse);

            // Against the tangential part of the relative velocity.
            TVec3 tangent, inner, against;
            Vec3Normalize(v, tangent);
            Vec3Cross(n, tangent, inner);
            Vec3Cross(n, inner, against);
            if (std::fabs(Vec3Dot(v, against)) > 0) Vec3AddScaled(impulse, against, friction * j);
            ApplyPairImpulse(*bodyA, bodyB, impulse, p);
        }
        if (!resting) continue;

        // A share of the impulse per step would leave a resting body sinking
        // into its support for ever: what still approaches is taken out.
        // What holds the body up this step also bounds the friction that
        // holds it in place.
        float support = 0;
        const float left = Vec3Dot(RelativeVelocity(*bodyA, bodyB, p, armA, armB), n);
        if (left < 0 && k > 0) {
            support = -left / k;
            TVec3 impulse;
            Vec3Scale(n, support, impulse);
            ApplyPairImpulse(*bodyA, bodyB, impulse, p);
        }
        if (!bodyB) support += BearForce(*bodyA, n, armA, k) * bodyA->StepTime;
        HoldByFriction(*bodyA, bodyB, n, p, friction * support);
    }
}

void TPhysicsSolver::IntegrateBodies(double dt)
{
    for (TRigidBody* body : Bodies) body->Integrate(static_cast<float>(dt));
}

void TPhysicsSolver::RunSleepTests()
{
    const int count = static_cast<int>(Bodies.size());
    if (count == 0) return;
    // Sleeping bodies use their turn: count div 80 + 1 slots per step.
    for (int turn = count / BodiesPerSleepTest + 1; turn > 0; --turn) {
        SleepTestCursor = (SleepTestCursor + 1) % count;
        TRigidBody* body = Bodies[static_cast<size_t>(SleepTestCursor)];
        if (!body->Asleep) body->SleepTest();
    }
}
