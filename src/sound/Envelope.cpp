#include "sound/Envelope.h"

TBoxEnvelope::TBoxEnvelope(TSceneNode* parent, const TVec3& size) : TSceneNode(parent, "") { SetSize(size); }

TVec3 TBoxEnvelope::ToBoxFrame(const TVec3& point) const
{
    TVec3 q;
    Vec3TransformByMat4(point, InverseRotation, q);
    return q;
}

void TBoxEnvelope::SetSize(const TVec3& size)
{
    Size = size;
    const TVec3 centre = ToBoxFrame(GetWorldPosition());
    for (int axis = 0; axis < 3; ++axis) {
        Minimum[axis] = centre[axis] - size[axis] * 0.5f;
        Maximum[axis] = centre[axis] + size[axis] * 0.5f;
    }
}

void TBoxEnvelope::TransformChanged()
{
    InverseRotation = WorldMatrix();
    Mat4TransposeInPlace(InverseRotation);
    SetSize(Size);
}

void TBoxEnvelope::ClampPoint(TVec3& point) const
{
    TVec3 q = ToBoxFrame(point);
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (q[axis] > Maximum[axis]) {
            q[axis] = Maximum[axis];
            moved = true;
        } else if (q[axis] < Minimum[axis]) {
            q[axis] = Minimum[axis];
            moved = true;
        }
    }
    // A point inside keeps its exact value rather than a round trip's.
    if (moved) point = LocalToWorldDirection(q);
}

bool TBoxEnvelope::Contains(const TVec3& point) const
{
    const TVec3 q = ToBoxFrame(point);
    for (int axis = 0; axis < 3; ++axis)
        if (q[axis] < Minimum[axis] || q[axis] > Maximum[axis]) return false;
    return true;
}
