#include "core/SceneNode.h"

#include <algorithm>

#include "core/EngineError.h"
#include "core/Scene.h"
#include "core/SceneObject.h"

namespace {

const TVec3 AxisX{1, 0, 0};
const TVec3 AxisY{0, 1, 0};
const TVec3 AxisZ{0, 0, 1};

bool IsScene(const TSceneNode* node) { return dynamic_cast<const TScene*>(node) != nullptr; }

}  // namespace

TSceneNode::TSceneNode(TSceneNode* parent, const std::string& name) : Name(name) { SetParent(parent); }

TSceneNode::TSceneNode(const std::string& name) : Name(name) {}

TSceneNode::~TSceneNode()
{
    SetParent(nullptr);
    // Each object and child removes itself from the lists while it goes.
    while (!Attached.empty()) {
        TSceneObject* object = Attached.front();
        if (OwnsAttached)
            delete object;
        else
            object->SetNode(nullptr);  // must not keep pointing at a freed node
    }
    while (!Children.empty()) delete Children.front();
}

void TSceneNode::AssignTransform(const TSceneNode& source) { Local = source.Local; }

void TSceneNode::SetParent(TSceneNode* parent)
{
    for (const TSceneNode* node = parent; node != nullptr; node = node->Parent)
        ENGINE_ASSERT(node != this, "TSceneNode.SetParent: node would become its own ancestor");
    if (Parent != nullptr) {
        auto& siblings = Parent->Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    Parent = parent;
    if (Parent != nullptr) Parent->Children.push_back(this);
}

TSceneNode* TSceneNode::FindChild(std::string_view name, bool recursive) const
{
    for (TSceneNode* child : Children)
        if (child->Name == name) return child;
    if (recursive)
        for (TSceneNode* child : Children)
            if (TSceneNode* found = child->FindChild(name, true)) return found;
    return nullptr;
}

TVariant TSceneNode::GetParameter(const TVariant& key) const
{
    return TNodeParameters::GetParameter(Parameters.get(), key);
}

void TSceneNode::SetParameter(const TVariant& key, const TVariant& value)
{
    TNodeParameters::SetParameter(Parameters, key, value);
}

void TSceneNode::DeleteParameter(int position) { TNodeParameters::DeleteParameter(Parameters, position); }

// World transform --------------------------------------------------------------

TMat4 TSceneNode::ComputeWorldMatrix() const
{
    if (Parent == nullptr || IsScene(Parent)) return Local;
    const TMat4 parentWorld = Parent->ComputeWorldMatrix();
    TMat4 result;
    Mat4Multiply(Local, parentWorld, result);
    return result;
}

void TSceneNode::RecomputeWorld() { World = ComputeWorldMatrix(); }

void TSceneNode::UpdateWorld(bool recomputeSelf)
{
    if (recomputeSelf) RecomputeWorld();
    for (size_t i = 0; i < Attached.size(); ++i) Attached[i]->TransformChanged();
    // The scene root contributes no transform, as in ComputeWorldMatrix.
    const bool isScene = IsScene(this);
    for (size_t i = 0; i < Children.size(); ++i) {
        TSceneNode* child = Children[i];
        if (isScene)
            child->World = child->Local;
        else
            Mat4MultiplySafe(child->Local, World, child->World);
        child->UpdateWorld(false);
    }
    TransformChanged();
}

// Local transform --------------------------------------------------------------

void TSceneNode::PreMultiplyLocal(const TMat4& m)
{
    const TMat4 local = Local;
    Mat4Multiply(m, local, Local);
}

void TSceneNode::RotateLocalX(float angle)
{
    TMat4 rotation;
    Mat4Rotation(AxisX, rotation, angle);
    PreMultiplyLocal(rotation);
}

void TSceneNode::RotateLocalY(float angle)
{
    TMat4 rotation;
    Mat4Rotation(AxisY, rotation, angle);
    PreMultiplyLocal(rotation);
}

void TSceneNode::RotateLocalZ(float angle)
{
    TMat4 rotation;
    Mat4Rotation(AxisZ, rotation, angle);
    PreMultiplyLocal(rotation);
}

void TSceneNode::RotateAboutAxis(const TVec3& axis, float angle)
{
    float position[4];
    std::copy(Local.m[3], Local.m[3] + 4, position);
    Local.m[3][0] = 0;
    Local.m[3][1] = 0;
    Local.m[3][2] = 0;
    Local.m[3][3] = 1;
    TMat4 rotation;
    Mat4Rotation(axis, rotation, angle);
    const TMat4 local = Local;
    Mat4Multiply(local, rotation, Local);
    std::copy(position, position + 4, Local.m[3]);
}

void TSceneNode::RotateAboutAxisXYZ(float x, float y, float z, float angle) { RotateAboutAxis(TVec3{x, y, z}, angle); }

void TSceneNode::ScaleLocal(const TVec3& v) { PreMultiplyLocal(Mat4FromScale(v)); }

void TSceneNode::MoveAlongX(float d)
{
    for (int c = 0; c < 3; ++c) Local.m[3][c] += Local.m[0][c] * d;
}

void TSceneNode::MoveAlongY(float d)
{
    for (int c = 0; c < 3; ++c) Local.m[3][c] += Local.m[1][c] * d;
}

void TSceneNode::MoveAlongZ(float d)
{
    for (int c = 0; c < 3; ++c) Local.m[3][c] += Local.m[2][c] * d;
}

void TSceneNode::Translate(const TVec3& v) { TranslateXYZ(v.x, v.y, v.z); }

void TSceneNode::TranslateXYZ(float x, float y, float z)
{
    Local.m[3][0] += x;
    Local.m[3][1] += y;
    Local.m[3][2] += z;
}

void TSceneNode::SetOrientationYZ(const TVec3& y, const TVec3& z)
{
    TVec3 x;
    Vec3Cross(y, z, x);
    Vec3NormalizeInPlace(x);
    SetRow(Local, 0, x);
    SetRow(Local, 1, y);
    SetRow(Local, 2, z);
}

void TSceneNode::MakeUpright()
{
    TVec3 x{Local.m[0][0], Local.m[0][1], 0};
    if (Vec3IsZero(x))
        x = AxisX;
    else
        Vec3NormalizeInPlace(x);
    TVec3 y;
    Vec3Cross(AxisZ, x, y);
    SetRow(Local, 0, x);
    SetRow(Local, 1, y);
    SetRow(Local, 2, AxisZ);
}

void TSceneNode::ResetLocal() { Local = TMat4{}; }

void TSceneNode::MultiplyLocal(const TMat4& m)
{
    const TMat4 local = Local;
    Mat4MultiplySafe(local, m, Local);
}

// Conversions ------------------------------------------------------------------

TVec3 TSceneNode::LocalToParentDirection(const TVec3& v) const
{
    TVec3 out;
    Vec3TransformByMat4(v, Local, out);
    return out;
}

TVec3 TSceneNode::LocalToWorldDirection(const TVec3& v) const
{
    TVec3 out;
    Vec3TransformByMat4(v, World, out);
    return out;
}

TVec3 TSceneNode::LocalToParentPoint(const TVec3& v) const
{
    TVec4 out;
    Vec4Transform(TVec4{v.x, v.y, v.z, 1}, Local, out);
    return TVec3{out.x, out.y, out.z};
}

TVec3 TSceneNode::LocalToWorldPoint(const TVec3& v) const
{
    TVec3 out;
    Vec3TransformByMat4(v, World, out);
    Vec3AddInPlace(out, GetWorldPosition());
    return out;
}
