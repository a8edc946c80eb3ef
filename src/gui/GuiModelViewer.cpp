#include "gui/GuiModelViewer.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"
#include "core/SceneNode.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "render/RenderHost.h"
#include "render/RenderableMesh.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

const TGuiComponentClass TGuiModelViewer::ClassInfo{
    "TGuiModelViewer", [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
        return MakeChild<TGuiModelViewer>(parent, name);
    }};

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// Ties to even, as the viewport rule wants. A component placed far off the
// screen, or a framework of no size, gives values no int holds: they stop at
// a bound that no viewport reaches and that the sums below cannot overflow.
int RoundToInt(double value)
{
    constexpr double Bound = 1 << 24;
    if (!(value == value)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), -Bound, Bound));
}

}  // namespace

TGuiModelViewer::TGuiModelViewer(const std::string& name, TGuiComponent* parent)
    : TSprite(name, parent), ModelNode(std::make_unique<TSceneNode>("ModelViewer"))
{
    TGuiModelViewer::UpdateTransform();
}

TGuiModelViewer::~TGuiModelViewer()
{
    delete Model;  // leaves the node's attached objects
    Model = nullptr;
    ModelNode.reset();
}

const TModelInfo* TGuiModelViewer::GetModelInfo() const
{
    if (Model == nullptr || Model->GetGraphicObjectCount() == 0) return nullptr;
    const TGraphicObject* object = Model->GetGraphicObject(0);
    return object->Mesh ? object->Mesh->GetModelInfo() : nullptr;
}

void TGuiModelViewer::SetModelFilename(const std::string& fileName)
{
    if (Model != nullptr) {
        delete Model;
        Model = nullptr;
        ModelFilename.clear();
        SkinFilename.clear();
    }
    if (fileName.empty()) return;
    // Attached to the viewer's own node, which the viewer frees it from.
    Model = new TGraphicObjectAbstract(ModelNode.get(), LoadTextures, fileName);
    ModelFilename = fileName;
    SetSkinFilename(SkinFilename);
    if (const TModelInfo* info = GetModelInfo())
        CameraDistance = static_cast<float>(info->SphereRadius / std::sin(Fov / 2 * DegToRad));
}

void TGuiModelViewer::SetSkinFilename(const std::string& fileName)
{
    SkinFilename = fileName;
    if (fileName.empty() || Model == nullptr) return;
    try {
        Model->SetSubMeshTextureFile(SkinSuffix, fileName, 0);
    } catch (...) {
        // A skin that does not load leaves the viewer without a model rather
        // than with a half-dressed one.
        SetModelFilename("");
        throw;
    }
}

void TGuiModelViewer::UpdateTransform()
{
    TSprite::UpdateTransform();
    const TVec2 absolute = GetAbsolutePosition();
    AbsX = absolute.x;
    AbsY = absolute.y;
}

void TGuiModelViewer::Render(bool pickMode)
{
    PickDrawing = pickMode;
    TSprite::Render(pickMode);
}

void TGuiModelViewer::GetModelViewport(int viewportWidth, int viewportHeight, float width, float height,
                                       int (&viewport)[4]) const
{
    const double w = viewportWidth, h = viewportHeight;
    const TVec2& size = GetSize();
    viewport[0] = RoundToInt(AbsX / width * w);
    viewport[1] = viewportHeight - RoundToInt(AbsY / height * h) - RoundToInt(size.y / height * h);
    viewport[2] = RoundToInt(size.x / width * w);
    viewport[3] = RoundToInt(size.y / height * h);
}

void TGuiModelViewer::Draw()
{
    TSprite::Draw();
    if (PickDrawing || Model == nullptr) return;
    const TGuiFramework* framework = GetGuiFramework();
    const TModelInfo* info = GetModelInfo();
    TGraphicRenderer* renderer = RenderHost != nullptr ? RenderHost->GetRenderer() : nullptr;
    if (renderer == nullptr || framework == nullptr || info == nullptr) return;
    if (framework->Width == 0 || framework->Height == 0) return;

    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint current[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, current);
    int viewport[4];
    GetModelViewport(current[2], current[3], framework->Width, framework->Height, viewport);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    const TVec2& size = GetSize();
    if (size.y != 0) gluPerspective(Fov, size.x / size.y, NearClip, FarClip);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);  // models are Z-up
    const TVec3& c = info->Centre;
    const float d = CameraDistance;
    // A directional light from the eye's side, given in the rotated frame.
    const GLfloat light[4] = {c.x, c.y - d, c.z, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, light);
    // The model's centre lies d in front of the eye.
    glTranslatef(-c.x, d - c.y, -c.z);

    renderer->BeginFrame();
    for (int i = 0; i < Model->GetGraphicObjectCount(); ++i) renderer->AddGraphicObject(Model->GetGraphicObject(i));
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat specular[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_DEPTH_TEST);
    renderer->RenderAll(0);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void TGuiModelViewer::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TGuiModelViewer*>(&source);
    if (other == nullptr) throw EEngineError("TGuiModelViewer.Assign: Source must be TGuiModelViewer");
    TSprite::Assign(source);
    CameraDistance = other->CameraDistance;
    AbsX = other->AbsX;
    AbsY = other->AbsY;
    NearClip = other->NearClip;
    FarClip = other->FarClip;
    Fov = other->Fov;
    SkinFilename = other->SkinFilename;
    SkinSuffix = other->SkinSuffix;
    LoadTextures = other->LoadTextures;
    SetModelFilename(other->ModelFilename);
}

void TGuiModelViewer::ReadFromXml(const TXmlElement& node)
{
    TSprite::ReadFromXml(node);
    NearClip = node.ChildFloat("NearClip");
    FarClip = node.ChildFloat("FarClip");
    Fov = node.ChildFloat("Fov");
    const std::string skin = node.ChildString("SkinFilename", "");
    SkinFilename = skin.empty() ? std::string() : FindDataFile(skin);
    SkinSuffix = node.ChildString("SkinSuffix", "");
    LoadTextures = node.ChildBool("LoadTextures");
    const std::string model = node.ChildString("ModelFilename", "");
    if (!model.empty()) SetModelFilename(FindDataFile(model));
    // The file's distance, not the one computed from the model.
    CameraDistance = node.ChildFloat("CameraDistance");
}

void TGuiModelViewer::WriteToXml(const TXmlElement& node) const
{
    TSprite::WriteToXml(node);
    // Read as singles, written as singles.
    WriteFloatElement(node, "NearClip", static_cast<float>(NearClip));
    WriteFloatElement(node, "FarClip", static_cast<float>(FarClip));
    WriteFloatElement(node, "Fov", static_cast<float>(Fov));
    node.AddChild("SkinFilename").SetText(ExtractFileName(SkinFilename));
    node.AddChild("SkinSuffix").SetText(SkinSuffix);
    node.AddChild("LoadTextures").SetText(BoolToText(LoadTextures));
    node.AddChild("ModelFilename").SetText(ExtractFileName(ModelFilename));
    WriteFloatElement(node, "CameraDistance", CameraDistance);
}
