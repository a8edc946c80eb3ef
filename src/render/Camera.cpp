#include "render/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>

float FarClipOverride = -1.0f;

namespace {

// GL camera axes to node axes: GL x -> node x, GL y -> node z, GL z -> node -y.
constexpr TMat4 AxisConversion{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};

TVec3 RowOf(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

}  // namespace

// The frustum from GL ----------------------------------------------------------------------

void UpdateFrustumFromGL(TFrustum& frustum)
{
    TMat4 modelView, projection;
    glGetFloatv(GL_MODELVIEW_MATRIX, &modelView.m[0][0]);
    glGetFloatv(GL_PROJECTION_MATRIX, &projection.m[0][0]);
    frustum.Calculate(modelView, projection);
}

// TCamera ---------------------------------------------------------------------------------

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

float TCamera::GetFarClip() const { return FarClipOverride > 0 ? FarClipOverride : FarClip; }

void TCamera::UpdateProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    LastFarClip = GetFarClip();
    gluPerspective(Fovy, Aspect, NearClip, LastFarClip);
    glMatrixMode(GL_MODELVIEW);
    ProjectionDirty = false;
    glGetFloatv(GL_PROJECTION_MATRIX, &ProjectionMatrix.m[0][0]);
    LodFactor = static_cast<float>(std::tan(double(Fovy) * 0.5 * std::numbers::pi / 180.0));
}

TMat4 TCamera::GetCameraMatrix() const
{
    TMat4 world = ComputeWorldMatrix();
    if (Target == nullptr) return world;
    TMat4 result = LocalMatrix();
    for (int column = 0; column < 4; ++column) result.m[3][column] = world.m[3][column];
    return result;
}

void TCamera::LookAtTarget()
{
    const TVec3 targetPosition = RowOf(Target->ComputeWorldMatrix(), 3);
    TVec3 dir;
    Vec3Subtract(targetPosition, GetWorldPosition(), dir);
    if (dir.x == 0 && dir.y == 0 && dir.z == 0) return;
    Vec3NormalizeInPlace(dir);
    TVec3 side;
    Vec3Cross(ZAxis, dir, side);
    if (Vec3LengthSquared(side) < 1e-12f) {
        // Straight above or below: (0, 0, 1) x dir has no direction, so the
        // side keeps the camera's present heading (side is -X), or any
        // horizontal one when that is unusable too.
        TVec3 x = GetLocalXAxis();
        Vec3AddScaled(x, dir, -Vec3Dot(x, dir));
        if (Vec3LengthSquared(x) < 1e-12f) x = XAxis;
        Vec3Scale(x, -1.0f, side);
    }
    Vec3NormalizeInPlace(side);
    TVec3 up;
    Vec3Cross(dir, side, up);
    SetOrientationYZ(dir, up);
}

void TCamera::Apply()
{
    if (ProjectionDirty || (FarClipOverride > 0 && FarClipOverride != LastFarClip)) UpdateProjection();
    WorldMatrix() = GetCameraMatrix();
    if (Target != nullptr) {
        LookAtTarget();
        WorldMatrix() = GetCameraMatrix();
    }
    Mat4Multiply(AxisConversion, WorldMatrix(), ViewMatrix);
    ModelViewMatrix = ViewMatrix;
    Mat4InvertInPlace(ModelViewMatrix);
    glLoadMatrixf(&ModelViewMatrix.m[0][0]);
    Frustum.Calculate(ModelViewMatrix, ProjectionMatrix);
}

void TCamera::Refresh()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ProjectionDirty = true;
    Apply();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void TCamera::UpdateFrustum()
{
    TMat4 view;
    Mat4Multiply(AxisConversion, WorldMatrix(), view);
    Mat4InvertInPlace(view);
    Frustum.Calculate(view, Mat4Perspective(Fovy, Aspect, NearClip, GetFarClip()));
}

void TCamera::LoadViewMatrix() const { glLoadMatrixf(&ModelViewMatrix.m[0][0]); }

void TCamera::AssignTransform(const TSceneNode& source)
{
    TSceneNode::AssignTransform(source);
    if (const auto* camera = dynamic_cast<const TCamera*>(&source)) {
        Fovy = camera->Fovy;
        NearClip = camera->NearClip;
        FarClip = camera->FarClip;
        Aspect = camera->Aspect;
    }
    ProjectionDirty = true;
    UpdateWorld(true);
}
