#include "physics/CollisionRoutines.h"

#include <algorithm>
#include <cmath>

namespace {

TVec3 Row(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

// v in the frame of m's rows: v x the transpose of m's 3 x 3.
TVec3 IntoFrame(const TVec3& v, const TMat4& m)
{
    return TVec3{Vec3Dot(v, Row(m, 0)), Vec3Dot(v, Row(m, 1)), Vec3Dot(v, Row(m, 2))};
}

// p x m's 3 x 3 + m's position.
TVec3 OutOfFrame(const TVec3& p, const TMat4& m)
{
    TVec3 out;
    Vec3TransformByMat4(p, m, out);
    Vec3AddInPlace(out, Row(m, 3));
    return out;
}

// One overlapping axis of the separating-axis test.
struct TAxisCandidate {
    TVec3 Axis;
    float MinA, MinB, MaxA, MaxB;
    float Depth;
};

// Shared by every box-box test; reset at the start of each.
struct TAxisScratch {
    TAxisCandidate Items[15];
    uint16_t Count;
};

TAxisScratch AxisScratch;

void ProjectBox(const TMat4& m, const TVec3& half, const TVec3& axis, float& low, float& high)
{
    const float centre = Vec3Dot(Row(m, 3), axis);
    float radius = 0;
    for (int k = 0; k < 3; ++k) radius += std::fabs(Vec3Dot(Row(m, k), axis)) * half[k];
    low = centre - radius;
    high = centre + radius;
}

// False when the axis separates the boxes (touching separates); an
// overlapping axis is stored with its interval ends.
bool TestAxis(const TMat4& mA, const TVec3& hA, const TMat4& mB, const TVec3& hB, const TVec3& axis)
{
    float minA, maxA, minB, maxB;
    ProjectBox(mA, hA, axis, minA, maxA);
    ProjectBox(mB, hB, axis, minB, maxB);
    if (minA >= maxB || minB >= maxA) return false;
    TAxisCandidate& item = AxisScratch.Items[AxisScratch.Count++];
    item.Axis = axis;
    item.MinA = minA;
    item.MinB = minB;
    item.MaxA = maxA;
    item.MaxB = maxB;
    item.Depth = 0;
    return true;
}

bool InsideBox(const TVec3& p, const TVec3& half) { return Vec3WithinExtents(p, half); }

// The features of box B that lie inside box A (its centre, corners and the
// points where its edges cross A's faces), averaged in A's space. Answers
// false when there are none; else the world point and the distance of the
// mean to A's nearest face plane.
bool ClipBoxAgainst(const TMat4& mA, const TVec3& hA, const TMat4& mB, const TVec3& hB, TVec3& point,
                    float& faceDistance)
{
    TVec3 offset;
    Vec3Subtract(Row(mB, 3), Row(mA, 3), offset);
    const TVec3 t = IntoFrame(offset, mA);
    TVec3 edge[3], halfEdge[3];
    for (int k = 0; k < 3; ++k) {
        edge[k] = IntoFrame(Row(mB, k), mA);
        Vec3ScaleInPlace(edge[k], hB[k] * 2);
        Vec3Scale(edge[k], 0.5f, halfEdge[k]);
    }

    TVec3 sum;
    int count = 0;
    if (InsideBox(t, hA)) {
        Vec3AddInPlace(sum, t);
        ++count;
    }
    for (int corner = 0; corner < 8; ++corner) {
        TVec3 c = t;
        for (int k = 0; k < 3; ++k) Vec3AddScaled(c, halfEdge[k], (corner >> k) & 1 ? 1.0f : -1.0f);
        if (InsideBox(c, hA)) {
            Vec3AddInPlace(sum, c);
            ++count;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int m = (k + 1) % 3, n = (k + 2) % 3;
        TVec3 u;
        Vec3Normalize(edge[k], u);
        for (int side = 0; side < 4; ++side) {
            TVec3 a = t;
            Vec3SubtractInPlace(a, halfEdge[k]);
            Vec3AddScaled(a, halfEdge[m], side & 1 ? 1.0f : -1.0f);
            Vec3AddScaled(a, halfEdge[n], side & 2 ? 1.0f : -1.0f);
            TVec3 b;
            Vec3Add(a, edge[k], b);

            TVec3 edgeSum;
            int edgeCount = 0;
            for (int j = 0; j < 3; ++j) {
                if (u[j] == 0) continue;
                const int o1 = (j + 1) % 3, o2 = (j + 2) % 3;
                for (float plane : {-hA[j], hA[j]}) {
                    // An end lying on the plane counts, whichever end it is:
                    // an edge that spans a face from plane to plane gives
                    // both ends, so aligned boxes meet at their middle.
                    if (std::min(a[j], b[j]) > plane || std::max(a[j], b[j]) < plane) continue;
                    TVec3 e = a;
                    Vec3AddScaled(e, u, (plane - a[j]) / u[j]);
                    if (-hA[o1] <= e[o1] && e[o1] <= hA[o1] && -hA[o2] <= e[o2] && e[o2] <= hA[o2]) {
                        Vec3AddInPlace(edgeSum, e);
                        ++edgeCount;
                    }
                }
            }
            if (edgeCount > 0) {
                Vec3AddScaled(sum, edgeSum, 1.0f / static_cast<float>(edgeCount));
                ++count;
            }
        }
    }
    if (count == 0) return false;

    TVec3 mean;
    Vec3Scale(sum, 1.0f / static_cast<float>(count), mean);
    faceDistance = std::fabs(std::fabs(mean.x) - std::fabs(hA.x));
    for (int k = 1; k < 3; ++k) {
        const float distance = std::fabs(std::fabs(mean[k]) - std::fabs(hA[k]));
        if (distance < faceDistance) faceDistance = distance;
    }
    point = OutOfFrame(mean, mA);
    return true;
}

bool SphereSphereEntry(TCollisionShape& a, TCollisionShape& b, TVec3& point, TVec3& normal, float& depth)
{
    return CollideSpheres(static_cast<TCollisionSphere&>(a), static_cast<TCollisionSphere&>(b), point, normal, depth);
}

bool SphereBoxEntry(TCollisionShape& a, TCollisionShape& b, TVec3& point, TVec3& normal, float& depth)
{
    return CollideSphereBox(static_cast<TCollisionSphere&>(a), static_cast<TCollisionBox&>(b), point, normal, depth);
}

bool BoxSphereEntry(TCollisionShape& a, TCollisionShape& b, TVec3& point, TVec3& normal, float& depth)
{
    return CollideBoxSphere(static_cast<TCollisionBox&>(a), static_cast<TCollisionSphere&>(b), point, normal, depth);
}

bool BoxBoxEntry(TCollisionShape& a, TCollisionShape& b, TVec3& point, TVec3& normal, float& depth)
{
    return CollideBoxes(static_cast<TCollisionBox&>(a), static_cast<TCollisionBox&>(b), point, normal, depth);
}

}  // namespace

const TCollisionRoutine CollisionRoutines[4] = {SphereSphereEntry, SphereBoxEntry, BoxSphereEntry, BoxBoxEntry};

TVec3 SphereWorldCentre(const TCollisionSphere& sphere) { return OutOfFrame(sphere.Centre, *sphere.WorldMatrix); }

const TMat4& BoxWorldMatrix(TCollisionBox& box)
{
    if (box.Dirty) {
        Mat4Multiply(box.LocalMatrix, *box.WorldMatrix, box.CachedWorld);
        box.Dirty = false;
    }
    return box.CachedWorld;
}

bool CollideSpheres(TCollisionSphere& a, TCollisionSphere& b, TVec3& point, TVec3& normal, float& depth)
{
    const TVec3 ca = SphereWorldCentre(a);
    const TVec3 cb = SphereWorldCentre(b);
    const float radii = a.Radius + b.Radius;
    depth = radii - Vec3Distance(ca, cb);
    if (depth < 0) return false;
    TVec3 towardsB;
    Vec3Subtract(cb, ca, towardsB);
    point = ca;
    Vec3AddScaled(point, towardsB, a.Radius / radii);
    TVec3 away;
    Vec3Subtract(ca, cb, away);
    // One centre gives no direction: A leaves upwards.
    if (Vec3IsZero(away))
        normal = ZAxis;
    else
        Vec3Normalize(away, normal);
    return true;
}

bool CollideSphereBox(TCollisionSphere& a, TCollisionBox& b, TVec3& point, TVec3& normal, float& depth)
{
    const TMat4& m = BoxWorldMatrix(b);
    TVec3 offset;
    Vec3Subtract(SphereWorldCentre(a), Row(m, 3), offset);
    const TVec3 c = IntoFrame(offset, m);
    const TVec3& h = b.HalfSize;
    const float r = a.Radius;

    for (int i = 0; i < 3; ++i)
        if (!(-(h[i] + r) <= c[i] && c[i] <= h[i] + r)) return false;

    const TVec3 d{std::fabs(c.x) - h.x, std::fabs(c.y) - h.y, std::fabs(c.z) - h.z};
    TVec3 q = d;
    bool inside = false;
    int face = 0;  // when inside: the axis of the nearest face
    int outside = 0;
    for (int i = 0; i < 3; ++i)
        if (d[i] > 0) ++outside;
    switch (outside) {
    case 3:
        if (Vec3LengthSquared(d) > r * r) return false;
        break;
    case 2: {
        // The edge region: only the two outside components count.
        float sum = 0;
        for (int i = 0; i < 3; ++i)
            if (d[i] > 0) {
                sum += d[i] * d[i];
                q[i] = 0;
            }
        if (sum > r * r) return false;
        break;
    }
    case 1:
        for (int i = 0; i < 3; ++i)
            if (d[i] > 0) {
                if (d[i] > r) return false;
                q[i] = 0;
            }
        break;
    default:
        // The centre is inside: leave through the nearest face.
        inside = true;
        if (d.x >= d.y && d.x >= d.z)
            face = 0;
        else if (d.y >= d.z)
            face = 1;
        else
            face = 2;
        q[face] = 0;
        break;
    }

    TVec3 s;
    if (std::fabs(c.x) > h.x && std::fabs(c.y) > h.y && std::fabs(c.z) > h.z)
        s = h;
    else
        Vec3Add(q, h, s);
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0) s[i] = -s[i];

    TVec3 outward;
    Vec3Subtract(c, s, outward);
    const float distance = Vec3Length(outward);
    if (inside) {
        // c - s runs along the nearest face's axis; taken as that axis, so a
        // centre on the surface (a face, an edge, a corner), where c - s is
        // zero or rounding noise, still gets the face's normal.
        outward = TVec3{};
        outward[face] = c[face] < 0 ? 1.0f : -1.0f;
    } else {
        Vec3NormalizeInPlace(outward);
    }
    Vec3TransformByMat4(outward, m, normal);
    if (inside) {
        Vec3ScaleInPlace(normal, -1);
        depth = distance + r;
    } else {
        depth = r - distance;
    }
    point = OutOfFrame(s, m);
    return true;
}

bool CollideBoxSphere(TCollisionBox& a, TCollisionSphere& b, TVec3& point, TVec3& normal, float& depth)
{
    if (!CollideSphereBox(b, a, point, normal, depth)) return false;
    Vec3ScaleInPlace(normal, -1);
    return true;
}

bool CollideBoxes(TCollisionBox& a, TCollisionBox& b, TVec3& point, TVec3& normal, float& depth)
{
    const TMat4& mA = BoxWorldMatrix(a);
    const TMat4& mB = BoxWorldMatrix(b);
    const TVec3& hA = a.HalfSize;
    const TVec3& hB = b.HalfSize;
    AxisScratch.Count = 0;

    // Face axes of each pair come before the edge axes built from them.
    TVec3 axisA[3];
    for (int i = 0; i < 3; ++i) Vec3Scale(Row(mA, i), hA[i], axisA[i]);
    for (int i = 0; i < 3; ++i) {
        if (!TestAxis(mA, hA, mB, hB, axisA[i])) return false;
        TVec3 axisB;
        Vec3Scale(Row(mB, i), hB[i], axisB);
        if (!TestAxis(mA, hA, mB, hB, axisB)) return false;
        for (int j = 0; j < 3; ++j) {
            TVec3 cross;
            Vec3Cross(axisA[j], axisB, cross);
            // Parallel edges give no axis.
            if (std::fabs(cross.x) < 1e-7f && std::fabs(cross.y) < 1e-7f && std::fabs(cross.z) < 1e-7f) continue;
            if (!TestAxis(mA, hA, mB, hB, cross)) return false;
        }
    }

    // No axis separates: the shallowest overlap gives the normal.
    int best = -1;
    for (int i = 0; i < AxisScratch.Count; ++i) {
        TAxisCandidate& item = AxisScratch.Items[i];
        const float length = Vec3Length(item.Axis);
        Vec3ScaleInPlace(item.Axis, 1.0f / length);
        const float overlapA = item.MaxA - item.MinB;
        const float overlapB = item.MaxB - item.MinA;
        if (overlapA >= overlapB) {
            item.Depth = overlapB / length;
        } else {
            item.Depth = overlapA / length;
            Vec3ScaleInPlace(item.Axis, -1);
        }
        if (best < 0 || item.Depth < AxisScratch.Items[best].Depth) best = i;
    }
    // At least the three face axes of A overlap, so best is set here.
    normal = AxisScratch.Items[best].Axis;
    depth = AxisScratch.Items[best].Depth;

    TVec3 pointA, pointB;
    float faceA = 0, faceB = 0;
    const bool foundA = ClipBoxAgainst(mA, hA, mB, hB, pointA, faceA);
    const bool foundB = ClipBoxAgainst(mB, hB, mA, hA, pointB, faceB);
    if (foundA && foundB)
        point = faceA > faceB ? pointA : pointB;
    else if (foundA)
        point = pointA;
    else if (foundB)
        point = pointB;
    else
        Vec3Lerp(Row(mA, 3), Row(mB, 3), point, 0.5f);  // between the centres, not at the world origin
    return true;
}
