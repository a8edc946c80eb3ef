#include "physics/Balloon.h"
#include "physics/PhysicsConstants.h"

#include <cmath>

namespace {

// The ellipse inscribed in a face of the probe box (pi / 4 of the face)
// with the drag coefficient 0.3.
constexpr float FaceDrag = 0.25f * 3.14159265f * 0.3f * HalfAirDensity;

}  // namespace

TBalloon::TBalloon(TSceneNode* node) : TBuoyObject(node) {}

void TBalloon::ApplyForces()
{
    const TVec3 up = VectorToLocal(ZAxis);
    UpVector = up;
    const TVec3 v = VectorToLocal(LinearVelocity);

    if (!Vec3IsZero(v))
        for (const auto& probe : Buoys) {
            TVec3 drag;
            for (int i = 0; i < 3; ++i) drag[i] = std::fabs(v[i]) * probe->FaceAreas[i] * FaceDrag * -v[i];
            AddForceAtPoint(probe->HullCentre, drag);
        }

    for (const auto& probe : Buoys)
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const float m = probe->HullSize[j] / 4 + probe->HullCentre[j];
            const float w = m * AngularVelocity[i];
            const float t = w * std::fabs(w) * probe->HullSize[i] * probe->HullSize[j] * HalfAirDensity;
            Torque[i] -= m * t;
            Force[i] -= t;
        }

    TVec3 weight;
    Vec3Scale(up, -Mass * Gravity, weight);
    AddLocalForce(weight);

    for (const auto& probe : Buoys) {
        TVec3 lift;
        Vec3Scale(up, probe->Volume * AirDensity * Gravity, lift);
        AddForceAtPoint(probe->VolumeCentre, lift);
    }
}
