#include "render/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// GL camera axes to node axes: GL x -> node x, GL y -> node z, GL z -> node -y.
constexpr TMat4 AxisConversion{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};

TPlane PlaneFromColumns(const TMat4& c, int column, float sign)
{
    TPlane p{c.m[0][3] + sign * c.m[0][column], c.m[1][3] + sign * c.m[1][column],
             c.m[2][3] + sign * c.m[2][column], c.m[3][3] + sign * c.m[3][column]};
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (length != 0.0f) {
        p.x /= length;
        p.y /= length;
        p.z /= length;
        p.d /= length;
    }
    return p;
}

}  // namespace

void TFrustum::Calculate(const TMat4& modelView, const TMat4& projection)
{
    TMat4 c;
    Mat4Multiply(modelView, projection, c);
    Planes[Right] = PlaneFromColumns(c, 0, -1);
    Planes[Left] = PlaneFromColumns(c, 0, 1);
    Planes[Bottom] = PlaneFromColumns(c, 1, 1);
    Planes[Top] = PlaneFromColumns(c, 1, -1);
    Planes[Far] = PlaneFromColumns(c, 2, -1);
    Planes[Near] = PlaneFromColumns(c, 2, 1);
}

void TFrustum::UpdateFromGL()
{
    TMat4 modelView, projection;
    glGetFloatv(GL_MODELVIEW_MATRIX, &modelView.m[0][0]);
    glGetFloatv(GL_PROJECTION_MATRIX, &projection.m[0][0]);
    Calculate(modelView, projection);
}

bool TFrustum::IsSphereVisible(const TVec3& centre, float radius) const
{
    for (const TPlane& plane : Planes)
        if (PlaneEvaluate(plane, centre) <= -radius) return false;
    return true;
}

bool TFrustum::IsBoxVisibleXYZ(const TVec3& centre, float hx, float hy, float hz) const
{
    for (const TPlane& plane : Planes) {
        bool inside = false;
        for (int corner = 0; corner < 8 && !inside; ++corner) {
            const TVec3 p{centre.x + ((corner & 1) ? hx : -hx), centre.y + ((corner & 2) ? hy : -hy),
                          centre.z + ((corner & 4) ? hz : -hz)};
            inside = PlaneEvaluate(plane, p) > 0;
        }
        if (!inside) return false;
    }
    return true;
}

bool TFrustum::IsBoxVisible(const TVec3& centre, const TVec3& halfExtent) const
{
    return IsBoxVisibleXYZ(centre, halfExtent.x, halfExtent.y, halfExtent.z);
}

bool TFrustum::IsSquareBoxVisible(const TVec3& centre, float halfXY, float halfZ) const
{
    return IsBoxVisibleXYZ(centre, halfXY, halfXY, halfZ);
}

TCamera::TCamera(TSceneNode* parent, const std::string& name) : TSceneNode(parent, name) {}

void TCamera::SetAspect(float aspect)
{
    Aspect = aspect;
    ProjectionDirty = true;
}

void TCamera::SetFovy(float degrees)
{
    Fovy = degrees;
    ProjectionDirty = true;
}

void TCamera::SetNearClip(float distance)
{
    NearClip = distance;
    ProjectionDirty = true;
}

void TCamera::SetFarClip(float distance)
{
    FarClip = distance;
    ProjectionDirty = true;
}

void TCamera::UpdateProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(Fovy, Aspect, NearClip, FarClip);
    glMatrixMode(GL_MODELVIEW);
    ProjectionDirty = false;
    glGetFloatv(GL_PROJECTION_MATRIX, &ProjectionMatrix.m[0][0]);
}

void TCamera::Apply()
{
    if (ProjectionDirty) UpdateProjection();
    RecomputeWorld();
    Mat4Multiply(AxisConversion, WorldMatrix(), ViewMatrix);
    ModelViewMatrix = ViewMatrix;
    Mat4InvertInPlace(ModelViewMatrix);
    glLoadMatrixf(&ModelViewMatrix.m[0][0]);
    Frustum.Calculate(ModelViewMatrix, ProjectionMatrix);
}
