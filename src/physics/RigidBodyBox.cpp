#include "physics/RigidBodyBox.h"
#include "physics/PhysicsConstants.h"

TRigidBodyBox::TRigidBodyBox(TSceneNode* node, const TVec3& size, float mass) : TRigidBody(node)
{
    const float x2 = size.x * size.x, y2 = size.y * size.y, z2 = size.z * size.z;
    TMat3 inertia;
    inertia.m[0][0] = mass * (x2 + y2) / 12;
    inertia.m[1][1] = mass * (x2 + z2) / 12;
    inertia.m[2][2] = mass * (y2 + z2) / 12;
    SetMassAndInertia(inertia, mass);
}

void TRigidBodyBox::ApplyForces()
{
    TVec3 weight;
    Vec3Scale(VectorToLocal(ZAxis), -Mass * Gravity, weight);
    AddLocalForce(weight);
}
