#include "environment/Sky.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "render/Camera.h"
#include "render/MeshManager.h"
#include "render/RenderHost.h"
#include "render/TextureManager.h"

namespace {

TVec3 RowOf(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

}  // namespace

TSkyTilt ComputeSkyTilt(const TMat4& cameraWorld, float farClip)
{
    TSkyTilt tilt;
    Vec3Cross(ZAxis, RowOf(cameraWorld, 1), tilt.Axis);
    // Looking straight up or down the cross product vanishes.
    if (Vec3LengthSquared(tilt.Axis) == 0) tilt.Axis = RowOf(cameraWorld, 0);
    const float height = cameraWorld.m[3][2];
    tilt.Degrees = std::atan(height / farClip) * 180.0f / std::numbers::pi_v<float>;
    return tilt;
}

float SkyScale(float farClip, float radius) { return farClip / radius; }

TSky::~TSky() { Clear(); }

void TSky::Load(const std::string& meshFileName)
{
    ENGINE_ASSERT(MeshManager != nullptr, "TSkybox.Load: no mesh manager");
    TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    ENGINE_ASSERT(textures != nullptr, "TSkybox.Load: no texture manager");
    TRenderableMeshRef mesh = MeshManager->GetMesh(meshFileName);
    std::vector<TTextureRef> loaded(size_t(mesh->GetSubMeshCount()));
    for (int32_t i = 0; i < mesh->GetSubMeshCount(); ++i) {
        const TSubModelInfo* info = mesh->GetSubMesh(i)->GetSubModelInfo();
        ENGINE_ASSERT(info != nullptr && info->TextureCount > 0, "TSkybox.Load: sub-mesh without a texture");
        loaded[size_t(i)] = textures->FindOrLoadTexture(info->GetTextureFilename(0));
        loaded[size_t(i)]->Bind();
    }
    Clear();
    Mesh = std::move(mesh);
    Textures = std::move(loaded);
}

void TSky::Clear()
{
    Textures.clear();
    Mesh.Reset();
}

void TSky::Render(const TCamera& camera)
{
    if (!Mesh) throw EEngineError("TSkybox.Render: mesh not assigned");
    const float farClip = camera.GetFarClip();
    glPushMatrix();
    // Centred on the camera: the view without its translation.
    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    view[12] = view[13] = view[14] = 0;
    glLoadMatrixf(view);
    if (KeepHorizont) {
        const TSkyTilt tilt = ComputeSkyTilt(camera.WorldMatrix(), farClip);
        GLint cullFace = GL_BACK;
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        // The mirrored reflection pass culls front faces and turns the other way.
        const float degrees = cullFace == GL_FRONT ? -tilt.Degrees : tilt.Degrees;
        glRotatef(degrees, tilt.Axis.x, tilt.Axis.y, tilt.Axis.z);
    }
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    const TModelInfo* info = Mesh->GetModelInfo();
    const float scale = info != nullptr && info->SphereRadius > 0 ? SkyScale(farClip, info->SphereRadius) : farClip;
    glScalef(scale, scale, scale);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glColor3fv(&Color.x);
    Mesh->BeginRender();
    for (int32_t i = 0; i < Mesh->GetSubMeshCount(); ++i) {
        if (size_t(i) < Textures.size() && Textures[size_t(i)]) Textures[size_t(i)]->Bind();
        Mesh->GetSubMesh(i)->Draw();
    }
    Mesh->EndRender();
    glPopAttrib();
    glPopMatrix();
}
