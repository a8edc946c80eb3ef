#include "physics/Spring.h"

#include <cmath>

#include "core/SceneNode.h"
#include "physics/RigidBody.h"

namespace {

// n . (((r x n) W) x r) + 1 / m: the inverse effective mass along n of a
// body at the arm r.
float InverseEffectiveMass(const TRigidBody& body, const TVec3& r, const TVec3& n)
{
    TVec3 rn, turned, back;
    Vec3Cross(r, n, rn);
    Vec3TransformByMat3(rn, body.WorldInverseInertia, turned);
    Vec3Cross(turned, r, back);
    return Vec3Dot(n, back) + 1 / body.Mass;
}

}  // namespace

void TSpring::Apply(double)
{
    if (!BodyA) return;
    const TVec3 pA = BodyA->PointToWorld(PointA);
    const TVec3 pB = BodyB ? BodyB->PointToWorld(PointB) : PointB;
    TVec3 d;
    Vec3Subtract(pA, pB, d);
    const float lengthSquared = Vec3LengthSquared(d);
    if (RestLength * RestLength >= lengthSquared || Vec3IsZero(d)) return;
    const float length = std::sqrt(lengthSquared);
    TVec3 n;
    Vec3Scale(d, 1 / length, n);  // from B towards A

    if (length < MaxLength) {
        const float f = (length - RestLength) * Stiffness;
        TVec3 force;
        Vec3Scale(BodyA->VectorToLocal(n), -f, force);
        BodyA->AddForceAtPoint(PointA, force);
        if (BodyB) {
            Vec3Scale(BodyB->VectorToLocal(n), f, force);
            BodyB->AddForceAtPoint(PointB, force);
        }
        return;
    }

    // Rope: the relative velocity is read before the ends are moved.
    TVec3 v = BodyA->GetPointVelocity(PointA);
    if (BodyB) Vec3SubtractInPlace(v, BodyB->GetPointVelocity(PointB));
    const float vn = Vec3Dot(v, n);

    TVec3 rA, rB;
    Vec3Subtract(pA, BodyA->GetNode()->GetWorldPosition(), rA);
    if (BodyB) Vec3Subtract(pB, BodyB->GetNode()->GetWorldPosition(), rB);

    // Back to the maximum length, each end moving by the other's share of
    // the mass.
    const float excess = length - MaxLength;
    TVec3 move;
    if (BodyB) {
        const float massA = BodyA->Mass, massB = BodyB->Mass;
        Vec3Scale(n, -excess * (1 - massA / (massA + massB)), move);
        BodyA->GetNode()->Translate(move);
        Vec3Scale(n, excess * (1 - massB / (massB + massA)), move);
        BodyB->GetNode()->Translate(move);
    } else {
        Vec3Scale(n, -excess, move);
        BodyA->GetNode()->Translate(move);
    }

    // Only a separating speed is taken away: a rope never pushes.
    if (!(vn > 0)) return;
    float k = InverseEffectiveMass(*BodyA, rA, n);
    if (BodyB) k += InverseEffectiveMass(*BodyB, rB, n);
    TVec3 impulse;
    Vec3Scale(n, -vn / k, impulse);
    BodyA->ApplyImpulse(impulse, pA);
    if (BodyB) {
        Vec3Scale(n, vn / k, impulse);
        BodyB->ApplyImpulse(impulse, pB);
    }
}
