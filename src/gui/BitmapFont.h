// A bitmap font: one texture with a grid of glyph cells, one display list
// per character code that draws the glyph's quad and moves the pen, the pen
// advances and, for rasterised fonts, a kerning table.
//
// A font is made either by rasterising a face through FreeType (XMLFilename
// empty) at a size that matches the screen of the current framework, or from
// a bitmap-font description file with a prepared picture. It is shared
// through TFontRef (make it with MakeBitmapFont or the font manager) and
// leaves the font manager's registry when it is freed. Creation needs the GL
// context, the engine's texture manager and, for rasterised fonts, a current
// GUI framework.
#pragma once

#include "gui/Font.h"
#include "render/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImageFileData;
struct FT_FaceRec_;

class TBitmapFont : public IFont {
public:
    // Bounds on what a layout or a description may ask for: beyond them the
    // cells and the texture would take more memory than a machine holds.
    static constexpr int MaxFontSize = 256;    // Size of a rasterised font
    static constexpr int MaxRasterSize = 512;  // that size scaled to the window
    static constexpr int MaxCellSize = 256;    // CharImgSizeX and CharImgSizeY

    // Copies the parameters without their CharSet (a character set given
    // there never takes effect), then builds the font.
    explicit TBitmapFont(const TFontParameters& parameters);
    ~TBitmapFont() override;
    TBitmapFont(const TBitmapFont&) = delete;
    TBitmapFont& operator=(const TBitmapFont&) = delete;

    void DrawText(const std::string& text, bool useKerning) const override;
    void DrawTextAligned(const std::vector<std::string>& lines, int firstLine, int lastLine, float lineSize,
                         float width, TGuiTextAlign align, bool useKerning) const override;
    float GetTextWidth(const std::string& text, bool useKerning) const override;
    float GetLineSize() const override { return CharSizeY; }
    std::string GetName() const override { return Parameters.Name; }
    std::string GetCharSet() const override { return CharSet; }
    TFontParameters GetParameters() const override { return Parameters; }

    // The smallest power of two S with S * (S - S mod cellWidth - S mod
    // cellHeight) >= cellWidth * cellHeight * glyphCount.
    static int GetTextureSize(int cellWidth, int cellHeight, int glyphCount);

    bool GetHasKerning() const { return HasKerning; }
    int GetKerning(unsigned char first, unsigned char second) const { return Kerning[first * 256 + second]; }
    float GetCharWidth(unsigned char code) const { return CharWidths[code]; }
    int GetCellWidth() const { return CellWidth; }
    int GetCellHeight() const { return CellHeight; }
    int GetTextureWidth() const { return TextureWidth; }
    int GetTextureHeight() const { return TextureHeight; }
    float GetCharSizeX() const { return CharSizeX; }
    float GetCharSizeY() const { return CharSizeY; }
    // The point size the face was rasterised at (0 for description files).
    int GetRasterSize() const { return RasterSize; }
    const TTextureRef& GetTexture() const { return Texture; }

private:
    // One rendered glyph, kept between measuring and drawing.
    struct TRenderedGlyph {
        bool HasMetrics = false;  // an outline glyph with ink
        int Left = 0;             // origin to the ink's left edge
        int Top = 0;              // baseline to the ink's top edge
        int Width = 0, Rows = 0;
        std::vector<uint8_t> Pixels;  // Width x Rows grey levels, top row first
    };
    // The 256 codes as the face renders them.
    struct TRenderedGlyphs {
        std::vector<TRenderedGlyph> Glyphs;
        std::vector<int> PixelWidths;
        std::vector<unsigned> GlyphIndex;  // 0 where the face has no glyph
    };

    // The stages of rasterising a face, in order: open and size the face,
    // render every code, draw the cells into one bitmap, read the kerning
    // pairs, upload the bitmap as the texture.
    void BuildFromFace();
    void OpenFace(FT_FaceRec_*& face) const;
    static void RenderGlyphs(FT_FaceRec_* face, TRenderedGlyphs& rendered);
    std::vector<uint8_t> DrawCells(FT_FaceRec_* face, const TRenderedGlyphs& rendered) const;
    void ReadKerning(FT_FaceRec_* face, const std::vector<unsigned>& glyphIndex);
    void UploadCells(const std::vector<uint8_t>& bitmap);
    void BuildFromDescription();
    // CharWidths and the 256 glyph lists from the pixel widths per glyph.
    void BuildGlyphLists(const std::vector<int>& pixelWidths);
    void CreateTexture(const TImageFileData& image);
    // The glyph calls for text, in runs split at kerned pairs.
    void CallGlyphs(const std::string& text, bool useKerning) const;

    bool HasKerning = false;
    std::vector<int16_t> Kerning;  // 256 x 256, [first * 256 + second]
    TTextureRef Texture;
    std::array<float, 256> CharWidths{};  // pen advance in GUI units
    int GlyphCount = 0;
    unsigned ListBase = 0;
    int TextureWidth = 0, TextureHeight = 0;
    int CellWidth = 0, CellHeight = 0;
    float CharSizeX = 0, CharSizeY = 0;  // one cell in GUI units
    std::string CharSet;                 // glyph i shows code CharSet[i]
    TFontParameters Parameters;
    int RasterSize = 0;
};

// A new font as a shared reference.
TFontRef MakeBitmapFont(const TFontParameters& parameters);
