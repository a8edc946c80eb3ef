// A button: a frame sprite whose frames show its states (normal, focused,
// pressed), with a caption centred both ways and an optional icon drawn
// over it from a picture of icon frames.
//
// The caption and the icon are children that the button makes for itself
// (Owner the button): they are drawn after it, never written to layout
// files, and freed with the button's children, once. Callers may use them
// through the getters but must not free them. The state frames change only
// through SetActiveFrame, and through the mouse operations for a caller that
// feeds the mouse (nothing in the program does).
#pragma once

#include "gui/FrameSprite.h"
#include "gui/TextSprite.h"

#include <string>

class TGuiButton : public TFrameSprite {
public:
    static const TGuiComponentClass ClassInfo;

    // The caption in the font manager's default font.
    TGuiButton(const std::string& name, TGuiComponent* parent);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    // Lays out the caption: as wide as the button, its text centred on the
    // button's middle.
    void UpdateTransform() override;
    void Resized() override;
    void MouseDown(int button, TShiftState shift, int x, int y) override;
    void MouseEnter(TShiftState shift, int x, int y) override;
    void MouseLeave(TShiftState shift, int x, int y) override;
    void MouseUp(int button, TShiftState shift, int x, int y) override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    void SetCaption(const std::string& text);
    // The caption's text: every line followed by CR LF.
    std::string GetCaption() const;
    void SetCaptionFont(const TFontRef& font);
    // R, G, B from a packed colour; alpha stays.
    void SetCaptionColor(uint32_t color);
    // Empty frees the icon; otherwise the icon shows frames of that picture,
    // sized like the button's own frames until SetIconFrameTexSize.
    void SetIconListFile(const std::string& fileName);
    // The icon's picture, or "" without an icon.
    std::string GetIconListFile() const;
    // Index 0: frame width, 1: frame height; -1 for another index or without
    // an icon.
    int GetIconFrameTexSize(int index) const;
    // Nothing for another index or without an icon.
    void SetIconFrameTexSize(int index, int value);
    void SetIconIndex(int index);
    int GetIconIndex() const { return IconIndex; }

    TTextSprite* GetCaptionSprite() const { return CaptionSprite; }
    TFrameSprite* GetIconSprite() const { return IconSprite; }

    int FocusedFrame = 0;
    int PressedFrame = 0;
    int NormalFrame = 0;

private:
    TTextSprite* CaptionSprite = nullptr;  // a child, owned through the children
    TFrameSprite* IconSprite = nullptr;    // a child, or nullptr
    int IconIndex = -1;                    // below 0: not written to layouts
};
