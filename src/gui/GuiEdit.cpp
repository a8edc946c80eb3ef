#include "gui/GuiEdit.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "gui/FontManager.h"
#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"

#include <GL/gl.h>

#include <cmath>

const TGuiComponentClass TGuiEdit::ClassInfo{
    "TGuiEdit",
    [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* { return MakeChild<TGuiEdit>(parent, name); }};

namespace {

// The margins before they are snapped to the pixel grid, in GUI units.
constexpr float Margin = 2;

// The plane through p whose normal points along direction (unit length
// unless the direction is zero).
std::array<double, 4> PlaneThrough(const TVec2& p, const TVec2& direction)
{
    const double x = direction.x, y = direction.y;
    const double length = std::sqrt(x * x + y * y);
    const double nx = length > 0 ? x / length : x, ny = length > 0 ? y / length : y;
    return {nx, ny, 0, -(p.x * nx + p.y * ny)};
}

bool SameColor(const TVec4& color, const TVec4& other, int decimals)
{
    return RoundDecimals(color.x, decimals) == other.x && RoundDecimals(color.y, decimals) == other.y &&
           RoundDecimals(color.z, decimals) == other.z && RoundDecimals(color.w, decimals) == other.w;
}

}  // namespace

TGuiEdit::TGuiEdit(const std::string& name, TGuiComponent* parent)
    : TGuiControl(name, parent), Editor(std::make_unique<TLineEditor>())
{
    BackSprite = MakeChild<TSprite>(this, "");
    BackSprite->Owner = this;
    TextSprite = MakeChild<TTextSprite>(this, "", FontManager != nullptr ? FontManager->GetDefaultFont() : TFontRef());
    TextSprite->Owner = this;
    TextSprite->AlphaTest = true;
    TextSprite->Blending = true;
    TextSprite->SetLines({""});
    SetSizeCoord(0, 100);
    SetSizeCoord(1, 21);
    TextSprite->Color = TVec4{0, 0, 0, 1};
    FontSize = 1;
    Editor->OnChange = [this] { EditorChanged(); };
    Editor->OnKeyDown = [this](uint16_t, TShiftState) { EditorKeyDown(); };
    Editor->OnKeyPress = [this](char& key) { EditorKeyPress(key); };
}

// The sprites go with the children; the editor gives up the keyboard.
TGuiEdit::~TGuiEdit() = default;

void TGuiEdit::SetText(const std::string& text)
{
    TextSprite->SetText(text);
    Editor->SetText(text);
    Editor->SetSelStart(static_cast<int>(Editor->GetText().size()));
    Changed = true;
}

void TGuiEdit::SetFontSize(float size)
{
    FontSize = size;
    TextSprite->SetSize({size, size});
    if (const TFontRef& font = TextSprite->GetFont()) SetSizeCoord(1, font->GetLineSize() + 2 * MarginY * GetSize().y);
}

void TGuiEdit::SetBackImage(const std::string& fileName)
{
    // The background is a GUI picture like any other: no mipmaps, clamped.
    BackSprite->SetFilename(fileName);
    BackImage = fileName;
}

void TGuiEdit::Resized()
{
    TGuiControl::Resized();
    const TVec2& size = GetSize();
    BackSprite->SetSize(size);
    MarginX = SnapX(Margin);
    MarginY = SnapY(Margin);
    TextSprite->SetPosition({MarginX, MarginY});
    if (size.x != 0) MarginX /= size.x;
    if (size.y != 0) MarginY /= size.y;
}

void TGuiEdit::UpdateTransform()
{
    TGuiControl::UpdateTransform();
    TVec2 topLeft, bottomLeft, bottomRight, topRight;
    GetCorners(topLeft, bottomLeft, bottomRight, topRight);
    BottomClip = PlaneThrough(bottomRight, {topRight.x - bottomRight.x, topRight.y - bottomRight.y});
    RightClip = PlaneThrough(topRight, {topLeft.x - topRight.x, topLeft.y - topRight.y});
}

void TGuiEdit::SetFocused(bool value)
{
    TGuiControl::SetFocused(value);
    if (!value) {
        Editor->KillFocus();
        return;
    }
    Editor->SetFocus();
    Editor->SetSelStart(Editor->GetSelStart() + Editor->GetSelLength());
    Changed = true;
}

bool TGuiEdit::ClipsBottom() const { return TextSprite->GetTextHeight() * FontSize > GetSize().y; }

void TGuiEdit::UpdateCaret()
{
    if (!Changed) return;
    const std::string& text = Editor->GetText();
    CaretX = TextSprite->GetTextWidth(text.substr(0, static_cast<size_t>(Editor->GetSelStart())));
    Changed = false;
}

void TGuiEdit::EditorChanged()
{
    std::vector<std::string> lines = TextSprite->GetLines();
    if (lines.empty())
        lines.push_back(Editor->GetText());
    else
        lines.front() = Editor->GetText();
    TextSprite->SetLines(lines);
    Changed = true;
}

void TGuiEdit::EditorKeyDown()
{
    Changed = true;
    // Typing appends at a selection's end instead of replacing it.
    if (Editor->GetSelLength() > 0) Editor->SetSelStart(Editor->GetSelStart() + Editor->GetSelLength());
}

void TGuiEdit::EditorKeyPress(char& key)
{
    if (key == 8) return;  // backspace only ever makes the text shorter
    const float width = GetSize().x;
    if (TextSprite->GetTextWidth(Editor->GetText() + key) + 2 * MarginX * width >= width) key = 0;
}

void TGuiEdit::Render(bool pickMode)
{
    if (!Visible) return;
    glPushAttrib(GL_TRANSFORM_BIT | GL_ENABLE_BIT);
    // The planes are in frame coordinates, which a frame's children draw in.
    const bool inFrame = dynamic_cast<const TGuiFrame*>(GetParent()) != nullptr;
    if (!inFrame) {
        glPushMatrix();
        glLoadIdentity();
    }
    if (ClipsBottom()) {
        glClipPlane(GL_CLIP_PLANE0, BottomClip.data());
        glEnable(GL_CLIP_PLANE0);
    }
    glClipPlane(GL_CLIP_PLANE1, RightClip.data());
    glEnable(GL_CLIP_PLANE1);
    if (!inFrame) glPopMatrix();
    RenderChildren(pickMode);

    if (GetFocused() && GetSize().x != 0) {
        UpdateCaret();
        PushTransform();
        glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
        glDisable(GL_TEXTURE_2D);  // a plain line, whatever texture the text left bound
        const TVec4& color = TextSprite->Color;
        glColor4f(color.x, color.y, color.z, color.w);
        const float x = CaretX / GetSize().x + MarginX;
        glBegin(GL_LINES);
        glVertex2f(x, 1 - MarginY);
        glVertex2f(x, MarginY);
        glEnd();
        glPopAttrib();
        PopTransform();
    }
    glPopAttrib();
}

void TGuiEdit::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TGuiEdit*>(&source);
    if (other == nullptr) throw EEngineError("TGuiEdit.Assign: Source must be TGuiEdit");
    TGuiControl::Assign(source);
    BackImage = other->BackImage;
    BottomClip = other->BottomClip;
    RightClip = other->RightClip;
    TextSprite->Assign(*other->TextSprite);
    BackSprite->Assign(*other->BackSprite);
    FontSize = other->FontSize;
    Changed = other->Changed;
    MarginX = other->MarginX;
    MarginY = other->MarginY;
    CaretX = other->CaretX;
    Editor->SetText(other->Editor->GetText());
}

void TGuiEdit::ReadFromXml(const TXmlElement& node)
{
    TGuiControl::ReadFromXml(node);
    const std::string fontName = node.ChildString("FontName", "");
    TextSprite->SetFont(fontName.empty() ? TFontRef() : GetLayoutFont(fontName));
    SetFontSize(node.ChildFloat("FontSize"));
    SetText(node.ChildString("Text", ""));
    SetBackImage(node.HasChildElement("BackImage") ? node.ChildString("BackImage", "") : std::string());
    BackSprite->Color = node.HasChildElement("BackColor") ? ReadColor(node.Child("BackColor")) : TVec4{1, 1, 1, 1};
    TextSprite->Color = node.HasChildElement("TextColor") ? ReadColor(node.Child("TextColor")) : TVec4{0, 0, 0, 1};
    SetDrawShadow(node.ChildBool("DrawShadow"));
    SetShadowDistance(node.ChildFloat("ShadowDistance"));
    TextSprite->ShadowColor = ReadColor(node.Child("ShadowColor"));
}

void TGuiEdit::WriteToXml(const TXmlElement& node) const
{
    TGuiControl::WriteToXml(node);
    node.AddChild("FontName").SetText(TextSprite->GetFont() ? TextSprite->GetFont()->GetName() : std::string());
    WriteFloatElement(node, "FontSize", static_cast<float>(RoundDecimals(FontSize, 3)));
    node.AddChild("Text").SetText(Editor->GetText());
    if (!BackImage.empty()) node.AddChild("BackImage").SetText(ExtractFileName(BackImage));
    if (!SameColor(BackSprite->Color, TVec4{1, 1, 1, 1}, 1)) WriteColor(node, "BackColor", BackSprite->Color, 1);
    if (!SameColor(TextSprite->Color, TVec4{0, 0, 0, 1}, 1)) WriteColor(node, "TextColor", TextSprite->Color, 1);
    node.AddChild("DrawShadow").SetText(BoolToText(GetDrawShadow()));
    WriteFloatElement(node, "ShadowDistance", GetShadowDistance());
    // The shadow's channels as the packed colour holds them, with its alpha.
    TVec4 shadow = TextSprite->ShadowColor;
    PackedToColor(TextSprite->GetShadowColor(), shadow);
    WriteColor(node, "ShadowColor", shadow, 3);
}
