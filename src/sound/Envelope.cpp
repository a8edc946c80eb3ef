#include "sound/Envelope.h"

#include <cmath>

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

// TAABoxEnvelope -----------------------------------------------------------------

TAABoxEnvelope::TAABoxEnvelope(const TVec3& centre, const TVec3& size) : Centre(centre) { SetSize(size); }

void TAABoxEnvelope::SetSize(const TVec3& size)
{
    Size = size;
    for (int axis = 0; axis < 3; ++axis) {
        Minimum[axis] = Centre[axis] - size[axis] * 0.5f;
        Maximum[axis] = Centre[axis] + size[axis] * 0.5f;
    }
}

void TAABoxEnvelope::ClampPoint(TVec3& point) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (point[axis] > Maximum[axis])
            point[axis] = Maximum[axis];
        else if (point[axis] < Minimum[axis])
            point[axis] = Minimum[axis];
    }
}

bool TAABoxEnvelope::Contains(const TVec3& point) const
{
    for (int axis = 0; axis < 3; ++axis)
        if (point[axis] < Minimum[axis] || point[axis] > Maximum[axis]) return false;
    return true;
}

// TSphereEnvelope ----------------------------------------------------------------

void TSphereEnvelope::ClampPoint(TVec3& point) const
{
    const TVec3 d{point.x - Centre.x, point.y - Centre.y, point.z - Centre.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= Radius) return;
    const float scale = Radius / length;
    point = TVec3{Centre.x + d.x * scale, Centre.y + d.y * scale, Centre.z + d.z * scale};
}

bool TSphereEnvelope::Contains(const TVec3& point) const
{
    const TVec3 d{point.x - Centre.x, point.y - Centre.y, point.z - Centre.z};
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < Radius;
}
