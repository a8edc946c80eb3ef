// The font interface that GUI text draws through, and the parameters a font
// is made from.
//
// Fonts are shared, reference-counted objects: a TFontRef keeps its font
// alive, and the font leaves the font manager's registry when the last
// reference goes. Text is Windows-1252 bytes; sizes are GUI units of the
// framework that was current when the font was made.
#pragma once

#include "gui/GuiComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Style bits of TFontParameters::Style.
constexpr uint8_t fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

struct TFontParameters {
    std::string XMLFilename;  // full path of a bitmap-font description file; empty: rasterise FontName
    std::string Name;         // the registry name
    std::string CharSet;
    std::string FontName;  // face name
    int Size = 0;          // points at the 480-unit reference screen
    uint8_t Style = 0;     // fsBold | fsItalic | fsUnderline | fsStrikeOut
};

class IFont {
public:
    virtual ~IFont() = default;

    // Draws from the pen position (the line's top left) without moving the
    // caller's matrix; nothing for an empty text.
    virtual void DrawText(const std::string& text, bool useKerning) const = 0;
    // Lines firstLine..lastLine (clamped; a lastLine outside the list means
    // the last line), each lineSize below the previous one (0: the font's
    // line size), aligned in a box of the given width.
    virtual void DrawTextAligned(const std::vector<std::string>& lines, int firstLine, int lastLine, float lineSize,
                                 float width, TGuiTextAlign align, bool useKerning) const = 0;
    // GUI units, unsnapped.
    virtual float GetTextWidth(const std::string& text, bool useKerning) const = 0;
    virtual float GetLineSize() const = 0;
    virtual std::string GetName() const = 0;
    // The character codes in texture order.
    virtual std::string GetCharSet() const = 0;
    virtual TFontParameters GetParameters() const = 0;
};

using TFontRef = std::shared_ptr<IFont>;
