// A sprite that shows lines of text in a bitmap font, with an optional
// shadow, alignment in its width, word wrap and a window of visible lines.
//
// Text is drawn at the font's own size from the sprite's top-left corner
// (its matrix without the size scaling); the size only sets the wrap and
// alignment width and the pickable rectangle. The position snaps to the
// pixel grid so glyphs stay sharp. The font is shared (TFontRef).
#pragma once

#include "gui/AbstractSprite.h"
#include "gui/Font.h"

#include <string>
#include <vector>

class TTextSprite : public TAbstractSprite {
public:
    static const TGuiComponentClass ClassInfo;

    TTextSprite(const std::string& name, TGuiComponent* parent);
    // With a font, alpha test and blending on.
    TTextSprite(const std::string& name, const TFontRef& font, TGuiComponent* parent);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Draw() override;
    void Render(bool pickMode) override;
    void UpdateTransform() override;
    void Resized() override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    // Lines split at CR LF, CR or LF.
    void SetText(const std::string& text);
    // Every line followed by CR LF.
    std::string GetText() const;
    const std::vector<std::string>& GetLines() const { return Lines; }
    void SetLines(const std::vector<std::string>& lines);
    // The wrapped lines while word wrap is on, else the lines.
    const std::vector<std::string>& GetDisplayLines() const { return WordWrap ? WrappedLines : Lines; }
    int GetLineCount() const;
    // The font's width of text with UseKerning; 0 without a font.
    float GetTextWidth(const std::string& text) const;
    float GetTextHeight() const;
    uint32_t GetShadowColor() const;
    void SetShadowColor(uint32_t color);
    void SetWordWrap(bool value);
    bool GetWordWrap() const { return WordWrap; }
    void SetFont(const TFontRef& font) { Font = font; }
    const TFontRef& GetFont() const { return Font; }
    // Rebuilds the wrapped lines for the current width.
    void WrapLines();

    bool SnapToPixels = true;
    bool Localize = false;  // the first line is a translation symbol
    float ShadowDistance = 1;
    float LineSize = 0;  // 0: the font's line size
    bool DrawShadow = false;
    bool UseKerning = false;
    TGuiTextAlign TextAlign = taLeft;
    TVec4 ShadowColor{0, 0, 0, 0.5f};
    int FirstVisibleLine = -1;
    int CountVisibleLines = -1;

private:
    // The sprite's width: the length of the matrix's first row.
    float Width() const;

    bool PickDrawing = false;
    TFontRef Font;
    std::vector<std::string> WrappedLines;  // kept only while WordWrap is on
    std::vector<std::string> Lines;
    bool WordWrap = false;
};
