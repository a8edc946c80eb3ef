// A GUI control that draws itself in the unit square that its GLMatrix maps
// onto its rectangle, with a colour, optional alpha test and blending.
//
// Render loads the sprite's matrix, runs BeginDraw, Draw, EndDraw, then the
// children (which draw over it), and restores the matrix. Draw is the one
// operation the concrete classes supply; here it draws nothing.
#pragma once

#include "core/VectorMath.h"
#include "gui/GuiControl.h"

#include <cstdint>

enum : uint8_t { BlendTransparency = 0, BlendAdditive = 1 };

class TAbstractSprite : public TGuiControl {
public:
    static const TGuiComponentClass ClassInfo;

    TAbstractSprite(const std::string& name, TGuiComponent* parent);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    bool HitTest(const TVec2& point) const override;
    void Assign(const TGuiComponent& source) override;
    void Render(bool pickMode) override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    virtual void Draw();

    float GetAlpha() const { return Color.w; }
    void SetAlpha(float alpha) { Color.w = alpha; }
    // R + G * 256 + B * 65536, each channel rounded from 0..1 to 0..255.
    uint32_t GetColor() const;
    // R, G and B from a packed colour; alpha stays.
    void SetColor(uint32_t color);

    // Pushes the colour-buffer and current-colour groups and sets alpha test,
    // blending and the colour; EndDraw pops them.
    void BeginDraw();
    void EndDraw();
    // The current framework's unit quad.
    void DrawUnitQuad() const;

    bool NoPick = false;  // left out of hit tests and pick drawing
    bool AlphaTest = false;
    bool Blending = false;
    TVec4 Color{1, 1, 1, 1};  // RGBA 0..1
    uint8_t BlendMode = BlendTransparency;
};

// Packs RGB of a 0..1 colour as R + G * 256 + B * 65536; PackedToColor sets
// x, y, z of the colour from one and leaves w.
uint32_t ColorToPacked(const TVec4& color);
void PackedToColor(uint32_t packed, TVec4& color);
// Reads the R, G, B, A attributes of a colour element; WriteColor writes
// them rounded to the given number of decimals.
TVec4 ReadColor(const TXmlElement& element);
void WriteColor(const TXmlElement& node, const char* name, const TVec4& color, int decimals);
