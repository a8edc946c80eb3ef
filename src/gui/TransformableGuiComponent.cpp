#include "gui/TransformableGuiComponent.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The virtual screen width that layouts are designed for.
constexpr float ReferenceWidth = 640.0f;

// The layout writer keeps transform values to three decimals.
double Round3(float value) { return RoundDecimals(value, 3); }

void WriteVec2(const TXmlElement& node, const char* name, const TVec2& v)
{
    const TXmlElement element = node.AddChild(name);
    element.SetAttr("X", Round3(v.x));
    element.SetAttr("Y", Round3(v.y));
}

TVec2 ReadVec2(const TXmlElement& element) { return TVec2{element.AttrFloat("X"), element.AttrFloat("Y")}; }

// v x the upper 2x2 of m: a direction, without translation.
TVec2 Direction(const TMat3& m, const TVec2& v)
{
    return TVec2{v.x * m.m[0][0] + v.y * m.m[1][0], v.x * m.m[0][1] + v.y * m.m[1][1]};
}

}  // namespace

const TGuiComponentClass TTransformableGuiComponent::ClassInfo{
    "TTransformableGuiComponent", [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
        return MakeChild<TTransformableGuiComponent>(parent, name);
    }};

TTransformableGuiComponent::TTransformableGuiComponent(const std::string& name, TGuiComponent* parent)
    : TGuiComponent(name, parent)
{
    TTransformableGuiComponent::UpdateTransform();
}

void TTransformableGuiComponent::SetParent(TGuiComponent* parent)
{
    TGuiComponent::SetParent(parent);
    UpdateTransform();
}

void TTransformableGuiComponent::UpdateTransform()
{
    const float s = SinRotation, c = CosRotation;
    // (local - Pivot) rotated, plus Position.
    TMat3 local;
    local.m[0][0] = c;
    local.m[0][1] = s;
    local.m[1][0] = -s;
    local.m[1][1] = c;
    local.m[2][0] = -Pivot.x * c + Pivot.y * s + Position.x;
    local.m[2][1] = -Pivot.x * s - Pivot.y * c + Position.y;
    TMat3 parentTransform;
    if (GetParentTransform(parentTransform))
        Mat3Multiply(local, parentTransform, Transform);
    else
        Transform = local;

    GLMatrix = TMat4{};
    for (int col = 0; col < 3; ++col) {
        GLMatrix.m[0][col] = Transform.m[0][col] * Size.x;
        GLMatrix.m[1][col] = Transform.m[1][col] * Size.y;
    }
    GLMatrix.m[0][2] = 0;
    GLMatrix.m[1][2] = 0;
    GLMatrix.m[0][3] = 0;
    GLMatrix.m[1][3] = 0;
    GLMatrix.m[2][0] = 0;
    GLMatrix.m[2][1] = 0;
    GLMatrix.m[2][2] = 1;
    GLMatrix.m[2][3] = 0;
    GLMatrix.m[3][0] = Transform.m[2][0];
    GLMatrix.m[3][1] = Transform.m[2][1];
    GLMatrix.m[3][2] = 1;  // inside the GUI projection's depth range
    GLMatrix.m[3][3] = 1;
    UpdateChildTransforms();
}

void TTransformableGuiComponent::Resized() {}

void TTransformableGuiComponent::SetPosition(const TVec2& value)
{
    Position = value;
    UpdateTransform();
}

void TTransformableGuiComponent::SetPositionCoord(int index, float value)
{
    (index == 0 ? Position.x : Position.y) = value;
    UpdateTransform();
}

void TTransformableGuiComponent::SetPivot(const TVec2& value)
{
    Pivot = value;
    UpdateTransform();
}

void TTransformableGuiComponent::SetPivotCoord(int index, float value)
{
    (index == 0 ? Pivot.x : Pivot.y) = value;
    UpdateTransform();
}

void TTransformableGuiComponent::SetRotation(float degrees)
{
    Rotation = degrees;
    SinRotation = std::sin(DegreesToRadiansSingle(degrees));
    CosRotation = std::cos(DegreesToRadiansSingle(degrees));
    UpdateTransform();
}

void TTransformableGuiComponent::SetSize(const TVec2& value)
{
    Size = value;
    UpdateTransform();
    Resized();
}

void TTransformableGuiComponent::SetSizeCoord(int index, float value)
{
    (index == 0 ? Size.x : Size.y) = value;
    UpdateTransform();
    Resized();
}

TVec2 TTransformableGuiComponent::GetAbsolutePosition() const
{
    const TVec2 d = Direction(Transform, Pivot);
    return TVec2{d.x + Transform.m[2][0], d.y + Transform.m[2][1]};
}

float TTransformableGuiComponent::GetAbsolutePositionCoord(int index) const
{
    const TVec2 p = GetAbsolutePosition();
    return index == 0 ? p.x : p.y;
}

void TTransformableGuiComponent::SetAbsolutePosition(const TVec2& point)
{
    TMat3 a;
    if (GetParentTransform(a)) {
        const float dx = point.x - a.m[2][0], dy = point.y - a.m[2][1];
        // Rotated back by the transpose of the ancestor's 2x2 part.
        Position = TVec2{dx * a.m[0][0] + dy * a.m[0][1], dx * a.m[1][0] + dy * a.m[1][1]};
    } else {
        Position = point;
    }
    UpdateTransform();
}

void TTransformableGuiComponent::SetAbsolutePositionCoord(int index, float value)
{
    TVec2 p = GetAbsolutePosition();
    (index == 0 ? p.x : p.y) = value;
    SetAbsolutePosition(p);
}

bool TTransformableGuiComponent::GetParentTransform(TMat3& matrix) const
{
    for (const TGuiComponent* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        if (const auto* transformable = dynamic_cast<const TTransformableGuiComponent*>(ancestor)) {
            matrix = transformable->Transform;
            return true;
        }
    return false;
}

void TTransformableGuiComponent::UpdateChildTransforms()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* child = dynamic_cast<TTransformableGuiComponent*>(GetChild(i))) child->UpdateTransform();
}

void TTransformableGuiComponent::PushTransform() const
{
    glPushMatrix();
    glLoadMatrixf(&GLMatrix.m[0][0]);
}

void TTransformableGuiComponent::PopTransform() const { glPopMatrix(); }

void TTransformableGuiComponent::ApplyScreenAlign()
{
    const TGuiFramework* framework = GetGuiFramework();
    if (framework == nullptr) return;  // nothing to align against
    const float w = framework->Width;
    switch (ScreenAlign) {
    case saNone: return;
    case saCenter: SetPositionCoord(0, (w - ReferenceWidth) * 0.5f); return;
    case saKeep: SetPositionCoord(0, (w - ReferenceWidth) * 0.5f + Position.x); return;
    case saLeft: SetPositionCoord(0, 0); return;
    case saRight: SetPositionCoord(0, w); return;
    }
}

void TTransformableGuiComponent::GetCorners(TVec2& topLeft, TVec2& bottomLeft, TVec2& bottomRight,
                                            TVec2& topRight) const
{
    const TVec2 absolute = GetAbsolutePosition();
    const TVec2 pivot = Direction(Transform, Pivot);
    topLeft = TVec2{absolute.x - pivot.x, absolute.y - pivot.y};
    const TVec2 down = Direction(Transform, TVec2{0, Size.y});
    const TVec2 across = Direction(Transform, TVec2{Size.x, Size.y});
    const TVec2 right = Direction(Transform, TVec2{Size.x, 0});
    bottomLeft = TVec2{topLeft.x + down.x, topLeft.y + down.y};
    bottomRight = TVec2{topLeft.x + across.x, topLeft.y + across.y};
    topRight = TVec2{topLeft.x + right.x, topLeft.y + right.y};
}

bool TTransformableGuiComponent::HitTest(const TVec2& point) const
{
    TVec2 corners[4];
    GetCorners(corners[0], corners[1], corners[2], corners[3]);
    for (int i = 0; i < 4; ++i) {
        const TVec2& from = corners[i];
        const TVec2& to = corners[(i + 1) % 4];
        TLine2 line;
        Line2FromPointDir(from, TVec2{to.x - from.x, to.y - from.y}, line);
        if (!(Line2Evaluate(line, point) < 0)) return false;
    }
    return true;
}

void TTransformableGuiComponent::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TTransformableGuiComponent*>(&source);
    if (other == nullptr)
        throw EEngineError("TTransformableGuiComponent.Assign: Source must be TTransformableGuiComponent");
    TGuiComponent::Assign(source);
    Pivot = other->Pivot;
    SetRotation(other->Rotation);
    SetAbsolutePosition(other->GetAbsolutePosition());
    SetSize(other->Size);
    ScreenAlign = other->ScreenAlign;
}

void TTransformableGuiComponent::ReadFromXml(const TXmlElement& node)
{
    TGuiComponent::ReadFromXml(node);
    Pivot = node.HasChildElement("Pivot") ? ReadVec2(node.Child("Pivot")) : TVec2{0, 0};
    Position = ReadVec2(node.Child("Position"));
    SetSize(ReadVec2(node.Child("Size")));
    SetRotation(node.HasChildElement("Rotation") ? node.ChildFloat("Rotation") : 0.0f);
    ScreenAlign = saNone;
    if (node.HasChildElement("ScreenAlign")) {
        const int align = node.ChildInt("ScreenAlign");
        if (align < saNone || align > saRight) node.Fail("ScreenAlign must be 0 to 4");
        ScreenAlign = static_cast<TGuiScreenAlign>(align);
    }
    ApplyScreenAlign();
}

void TTransformableGuiComponent::WriteToXml(const TXmlElement& node) const
{
    TGuiComponent::WriteToXml(node);
    if (Round3(Pivot.x) != 0 || Round3(Pivot.y) != 0) WriteVec2(node, "Pivot", Pivot);
    WriteVec2(node, "Position", Position);
    WriteVec2(node, "Size", Size);
    if (Round3(Rotation) != 0) node.AddChild("Rotation").SetText(FloatToStr(Round3(Rotation)));
    node.AddChild("ScreenAlign").SetText(IntToStr(ScreenAlign));
}
