#include "gui/GuiButton.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "gui/FontManager.h"
#include "gui/GuiLayoutFile.h"
#include "gui/Sprite.h"

const TGuiComponentClass TGuiButton::ClassInfo{"TGuiButton",
                                               [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                   return MakeChild<TGuiButton>(parent, name);
                                               }};

namespace {

TFontRef DefaultFont() { return FontManager != nullptr ? FontManager->GetDefaultFont() : TFontRef(); }

}  // namespace

TGuiButton::TGuiButton(const std::string& name, TGuiComponent* parent) : TFrameSprite(name, parent)
{
    CaptionSprite = MakeChild<TTextSprite>(this, "", DefaultFont());
    CaptionSprite->Owner = this;
    CaptionSprite->TextAlign = taCenter;
    TGuiButton::UpdateTransform();
}

void TGuiButton::SetCaption(const std::string& text)
{
    CaptionSprite->SetText(text);
    UpdateTransform();
}

std::string TGuiButton::GetCaption() const { return CaptionSprite->GetText(); }

void TGuiButton::SetCaptionFont(const TFontRef& font)
{
    CaptionSprite->SetFont(font);
    // The caption's height follows the font.
    UpdateTransform();
}

void TGuiButton::SetCaptionColor(uint32_t color) { CaptionSprite->SetColor(color); }

void TGuiButton::SetIconListFile(const std::string& fileName)
{
    if (fileName.empty()) {
        delete IconSprite;  // leaves the children as it goes
        IconSprite = nullptr;
        return;
    }
    if (IconSprite != nullptr) {
        IconSprite->SetFilename(fileName);
        return;
    }
    IconSprite = MakeChild<TFrameSprite>(this, "", true, GetFrameTexSizeX(), GetFrameTexSizeY(), fileName);
    IconSprite->SetFrameTexSizeX(GetFrameTexSizeX());
    IconSprite->SetFrameTexSizeY(GetFrameTexSizeY());
    IconSprite->SetPosition({0, 0});
    IconSprite->SetSize(GetSize());
    IconSprite->SetActiveFrame(IconIndex);
    IconSprite->Blending = true;
    IconSprite->BlendMode = BlendTransparency;
    IconSprite->Owner = this;
}

std::string TGuiButton::GetIconListFile() const
{
    return IconSprite != nullptr ? IconSprite->GetFilename() : std::string();
}

int TGuiButton::GetIconFrameTexSize(int index) const
{
    if (IconSprite == nullptr) return -1;
    if (index == 0) return IconSprite->GetFrameTexSizeX();
    if (index == 1) return IconSprite->GetFrameTexSizeY();
    return -1;
}

void TGuiButton::SetIconFrameTexSize(int index, int value)
{
    if (IconSprite == nullptr) return;
    if (index == 0) IconSprite->SetFrameTexSizeX(value);
    if (index == 1) IconSprite->SetFrameTexSizeY(value);
}

void TGuiButton::SetIconIndex(int index)
{
    IconIndex = index;
    if (IconSprite != nullptr) IconSprite->SetActiveFrame(index);
}

void TGuiButton::UpdateTransform()
{
    TFrameSprite::UpdateTransform();
    // Also reached from the base constructors, before the caption exists.
    if (CaptionSprite == nullptr) return;
    const TVec2& size = GetSize();
    const float top = size.y / 2 - CaptionSprite->GetTextHeight() / 2;
    CaptionSprite->SetPosition({0, top});
    CaptionSprite->SetSize({size.x, size.y - top});
}

void TGuiButton::Resized()
{
    TFrameSprite::Resized();
    if (IconSprite != nullptr) IconSprite->SetSize(GetSize());
}

void TGuiButton::MouseDown(int button, TShiftState shift, int x, int y)
{
    TFrameSprite::MouseDown(button, shift, x, y);
    SetActiveFrame(PressedFrame);
}

void TGuiButton::MouseEnter(TShiftState shift, int x, int y)
{
    TFrameSprite::MouseEnter(shift, x, y);
    if (GetActiveFrame() == NormalFrame) SetActiveFrame(FocusedFrame);
}

void TGuiButton::MouseLeave(TShiftState shift, int x, int y)
{
    TFrameSprite::MouseLeave(shift, x, y);
    if (GetActiveFrame() == FocusedFrame || GetActiveFrame() == PressedFrame) SetActiveFrame(NormalFrame);
}

void TGuiButton::MouseUp(int button, TShiftState shift, int x, int y)
{
    TFrameSprite::MouseUp(button, shift, x, y);
    SetActiveFrame(FocusedFrame);
}

void TGuiButton::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TGuiButton*>(&source);
    if (other == nullptr) throw EEngineError("TGuiButton.Assign: Source must be TGuiButton");
    TFrameSprite::Assign(source);
    FocusedFrame = other->FocusedFrame;
    PressedFrame = other->PressedFrame;
    NormalFrame = other->NormalFrame;
    CaptionSprite->Assign(*other->CaptionSprite);
    SetIconIndex(other->IconIndex);
    SetIconListFile(other->GetIconListFile());
    SetIconFrameTexSize(0, other->GetIconFrameTexSize(0));
    SetIconFrameTexSize(1, other->GetIconFrameTexSize(1));
}

void TGuiButton::ReadFromXml(const TXmlElement& node)
{
    TFrameSprite::ReadFromXml(node);
    FocusedFrame = node.ChildInt("FocusedFrame");
    PressedFrame = node.ChildInt("PressedFrame");
    NormalFrame = node.ChildInt("NormalFrame");
    if (node.HasChildElement("CaptionFont")) {
        const std::string fontName = node.ChildString("CaptionFont", "");
        SetCaptionFont(fontName.empty() ? TFontRef() : GetLayoutFont(fontName));
    }
    if (node.HasChildElement("CaptionColor")) CaptionSprite->Color = ReadColor(node.Child("CaptionColor"));
    if (node.HasChildElement("Caption")) SetCaption(node.ChildString("Caption", ""));
    // The index first, so that a new icon opens on it.
    if (node.HasChildElement("IconIndex")) IconIndex = node.ChildInt("IconIndex");
    if (node.HasChildElement("IconListFile")) {
        SetIconListFile(node.ChildString("IconListFile", ""));
        const int sizeX = node.ChildInt("IconListFrameTexSizeX");
        const int sizeY = node.ChildInt("IconListFrameTexSizeY");
        SetIconFrameTexSize(0, sizeX);
        SetIconFrameTexSize(1, sizeY);
    }
    // Again now that the icon has its frames: the frame is clamped to them.
    SetIconIndex(IconIndex);
    UpdateTransform();
}

void TGuiButton::WriteToXml(const TXmlElement& node) const
{
    TFrameSprite::WriteToXml(node);
    node.AddChild("FocusedFrame").SetText(IntToStr(FocusedFrame));
    node.AddChild("PressedFrame").SetText(IntToStr(PressedFrame));
    node.AddChild("NormalFrame").SetText(IntToStr(NormalFrame));
    // The lines joined by line breaks: the reader splits them again.
    const std::vector<std::string>& lines = CaptionSprite->GetLines();
    std::string caption;
    for (size_t i = 0; i < lines.size(); ++i) caption += (i == 0 ? "" : "\r\n") + lines[i];
    if (!lines.empty()) node.AddChild("Caption").SetText(caption);
    if (CaptionSprite->GetFont()) node.AddChild("CaptionFont").SetText(CaptionSprite->GetFont()->GetName());
    WriteColorUnrounded(node, "CaptionColor", CaptionSprite->Color);
    if (IconSprite != nullptr) {
        node.AddChild("IconListFile").SetText(ExtractFileName(IconSprite->GetFilename()));
        node.AddChild("IconListFrameTexSizeX").SetText(IntToStr(IconSprite->GetFrameTexSizeX()));
        node.AddChild("IconListFrameTexSizeY").SetText(IntToStr(IconSprite->GetFrameTexSizeY()));
    }
    if (IconIndex >= 0) node.AddChild("IconIndex").SetText(IntToStr(IconIndex));
}
