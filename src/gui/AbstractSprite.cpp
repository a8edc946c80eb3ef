#include "gui/AbstractSprite.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

const TGuiComponentClass TAbstractSprite::ClassInfo{
    "TAbstractSprite", [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
        return MakeChild<TAbstractSprite>(parent, name);
    }};

namespace {

uint32_t ChannelByte(float value)
{
    const long rounded = std::lround(static_cast<double>(value) * 255.0);
    return static_cast<uint32_t>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
}

bool IsOpaqueWhite(const TVec4& c)
{
    return RoundDecimals(c.x, 3) == 1 && RoundDecimals(c.y, 3) == 1 && RoundDecimals(c.z, 3) == 1 &&
           RoundDecimals(c.w, 3) == 1;
}

}  // namespace

uint32_t ColorToPacked(const TVec4& color)
{
    return ChannelByte(color.x) + ChannelByte(color.y) * 256u + ChannelByte(color.z) * 65536u;
}

void PackedToColor(uint32_t packed, TVec4& color)
{
    color.x = static_cast<float>(packed & 0xFF) / 255.0f;
    color.y = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    color.z = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
}

TVec4 ReadColor(const TXmlElement& element)
{
    return TVec4{element.AttrFloat("R"), element.AttrFloat("G"), element.AttrFloat("B"), element.AttrFloat("A")};
}

void WriteColor(const TXmlElement& node, const char* name, const TVec4& color, int decimals)
{
    const TXmlElement element = node.AddChild(name);
    element.SetAttr("R", RoundDecimals(color.x, decimals));
    element.SetAttr("G", RoundDecimals(color.y, decimals));
    element.SetAttr("B", RoundDecimals(color.z, decimals));
    element.SetAttr("A", RoundDecimals(color.w, decimals));
}

TAbstractSprite::TAbstractSprite(const std::string& name, TGuiComponent* parent) : TGuiControl(name, parent) {}

uint32_t TAbstractSprite::GetColor() const { return ColorToPacked(Color); }

void TAbstractSprite::SetColor(uint32_t color) { PackedToColor(color, Color); }

bool TAbstractSprite::HitTest(const TVec2& point) const { return !NoPick && TGuiControl::HitTest(point); }

void TAbstractSprite::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TAbstractSprite*>(&source);
    if (other == nullptr) throw EEngineError("TAbstractSprite.Assign: Source must be TAbstractSprite");
    TGuiControl::Assign(source);
    AlphaTest = other->AlphaTest;
    BlendMode = other->BlendMode;
    Color = other->Color;
    Blending = other->Blending;
}

void TAbstractSprite::Draw() {}

void TAbstractSprite::Render(bool pickMode)
{
    if (!Visible) return;
    PushTransform();
    if (!pickMode) {
        BeginDraw();
        Draw();
        EndDraw();
    } else if (!NoPick) {
        // Selection names are 32 bits; the object reference is what a
        // selection-mode caller would map back.
        const TGuiComponent* picked = Owner != nullptr ? Owner : this;
        glLoadName(static_cast<GLuint>(reinterpret_cast<uintptr_t>(picked)));
        Draw();
    }
    RenderChildren(pickMode);
    PopTransform();
}

void TAbstractSprite::BeginDraw()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    if (AlphaTest) glEnable(GL_ALPHA_TEST);
    if (Blending || !(Color.w >= 1.0f)) {
        glEnable(GL_BLEND);
        if (BlendMode == BlendAdditive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    glColor4f(Color.x, Color.y, Color.z, Color.w);
}

void TAbstractSprite::EndDraw() { glPopAttrib(); }

void TAbstractSprite::DrawUnitQuad() const
{
    if (const TGuiFramework* framework = GetGuiFramework()) glCallList(framework->GetQuadList());
}

void TAbstractSprite::ReadFromXml(const TXmlElement& node)
{
    TGuiControl::ReadFromXml(node);
    AlphaTest = node.HasChildElement("AlphaTest") ? node.ChildBool("AlphaTest") : false;
    Blending = node.HasChildElement("Blending") ? node.ChildBool("Blending") : false;
    Color = node.HasChildElement("Color") ? ReadColor(node.Child("Color")) : TVec4{1, 1, 1, 1};
    if (node.HasChildElement("BlendMode")) {
        const std::string mode = node.ChildString("BlendMode");
        if (mode == "additive")
            BlendMode = BlendAdditive;
        else if (mode == "transparency")
            BlendMode = BlendTransparency;
    }
}

void TAbstractSprite::WriteToXml(const TXmlElement& node) const
{
    TGuiControl::WriteToXml(node);
    if (AlphaTest) node.AddChild("AlphaTest").SetText(BoolToText(true));
    if (Blending) node.AddChild("Blending").SetText(BoolToText(true));
    if (!IsOpaqueWhite(Color)) WriteColor(node, "Color", Color, 3);
    if (BlendMode == BlendAdditive) node.AddChild("BlendMode").SetText("additive");
}
