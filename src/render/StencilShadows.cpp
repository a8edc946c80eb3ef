#include "render/StencilShadows.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/RenderHost.h"
#include "render/RenderableMesh.h"

#include <algorithm>

TStencilShadows* StencilShadows = nullptr;

TStencilShadows::TStencilShadows()
{
    if (StencilShadows != nullptr) throw EEngineError("TStencilShadows.Create: multiple singleton creation. ");
    StencilShadows = this;
}

TStencilShadows::~TStencilShadows()
{
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    if (StencilShadows == this) StencilShadows = nullptr;
}

void TStencilShadows::Initialize(const TIniFile& engineIni)
{
    ShadowsDistance = static_cast<float>(engineIni.ReadFloat("Environment", "ShadowsDistance", 1000.0));
    ShadowsDisabled = !(ShadowsDistance > 0 && engineIni.ReadBool("Environment", "EnableShadows", true));
    if (!ShadowsDisabled && QuadList == 0) {
        QuadList = glGenLists(1);
        glNewList(QuadList, GL_COMPILE);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(-1, 1, 0);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(1, -1, 0);
        glEnd();
        glEndList();
    }
    ShadowVolumeOffset = static_cast<float>(engineIni.ReadFloat("Environment", "ShadowVolumeOffset", -0.07));
}

void TStencilShadows::Clear()
{
    VisibleVolumes.clear();
    ObjectVolumes.clear();
}

void TStencilShadows::Register(TObjectShadowVolumes* volumes) { ObjectVolumes.push_back(volumes); }

void TStencilShadows::Unregister(TObjectShadowVolumes* volumes)
{
    std::erase(ObjectVolumes, volumes);
    for (const auto& node : volumes->Nodes)
        for (const auto& list : node->Lists)
            for (TShadowVolume* volume : list) Forget(volume);
}

void TStencilShadows::Forget(TShadowVolume* volume) { std::erase(VisibleVolumes, volume); }

TShadowFrame TStencilShadows::MakeFrame(const TCamera& camera, const IRenderEnvironment& environment) const
{
    TShadowFrame frame;
    frame.CameraPosition = camera.GetWorldPosition();
    frame.CameraLodFactor = camera.LodFactor;
    frame.Frustum = &camera.Frustum;
    frame.Light.Direction = environment.GetLightDirection();
    frame.Light.PlaneHeight = environment.GetShadowPlaneHeight();
    frame.ShadowsDistance = ShadowsDistance;
    frame.ShadowVolumeOffset = ShadowVolumeOffset;
    frame.LodQuality = LodQuality;
    return frame;
}

void TStencilShadows::SelectVolumes(const TShadowFrame& frame)
{
    VisibleVolumes.clear();
    for (TObjectShadowVolumes* object : ObjectVolumes)
        for (const auto& node : object->Nodes) node->SelectVolumes(VisibleVolumes, frame);
}

void TStencilShadows::Render()
{
    if (ShadowsDisabled || RenderHost == nullptr) return;
    const TCamera* camera = RenderHost->GetCamera();
    const IRenderEnvironment* environment = RenderHost->GetRenderEnvironment();
    if (camera == nullptr || environment == nullptr) return;
    Render(*camera, *environment);
}

void TStencilShadows::Render(const TCamera& camera, const IRenderEnvironment& environment)
{
    if (ShadowsDisabled) return;
    const TShadowFrame frame = MakeFrame(camera, environment);
    SelectVolumes(frame);
    if (VisibleVolumes.empty()) return;

    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                 GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1, 0, 0, 1);
    for (TShadowVolume* volume : VisibleVolumes) volume->DrawVolume(frame);

    // Every pixel inside a volume darkens once, and its stencil returns to 0.
    glEnable(GL_STENCIL_TEST);
    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(0, 0, 0, 0.3f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glStencilFunc(GL_NOTEQUAL, 0, 255);
    glDepthMask(GL_FALSE);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glCallList(QuadList);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_STENCIL_TEST);
    glPopAttrib();
}

namespace {

// A parameter's truth the way the data writes it: a Boolean, a number (non-zero
// is true) or a text "True"/"False"/number; anything else is not true.
bool IsTrue(const TVariant& value)
{
    switch (value.Type()) {
    case TVariantType::Boolean: return value.AsBoolean();
    case TVariantType::Integer: return value.AsInteger() != 0;
    case TVariantType::Float: return value.AsFloat() != 0;
    case TVariantType::String: {
        bool result = false;
        return TryStrToBool(value.AsString(), result) && result;
    }
    default: return false;
    }
}

}  // namespace

bool ShadowsSuppressed(const TSceneNode* node)
{
    for (; node != nullptr; node = node->GetParent())
        if (IsTrue(node->GetParameter(TVariant("SuppressShadows")))) return true;
    return false;
}

TObjectShadowVolumes* CreateObjectShadowVolumes(TSceneNode* node, IRenderableMesh* mesh)
{
    if (StencilShadows == nullptr || StencilShadows->ShadowsDisabled || node == nullptr || mesh == nullptr)
        return nullptr;
    if (ShadowsSuppressed(node)) return nullptr;
    bool casts = false;
    for (int32_t i = 0; i < mesh->GetSubMeshCount() && !casts; ++i) {
        const TSubModelInfo* info = mesh->GetSubMesh(i)->GetSubModelInfo();
        casts = info != nullptr && info->CastShadow;
    }
    if (!casts) return nullptr;
    const TVectorFileDataRef data = mesh->GetData();
    return new TObjectShadowVolumes(node, *data);
}

TObjectShadowVolumes* CreateObjectShadowVolumes(const TGraphicObjectAbstract& object)
{
    return CreateObjectShadowVolumes(object.GetNode(), object.GetMesh());
}
