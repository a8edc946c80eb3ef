#include "gui/BitmapFont.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/TextEncoding.h"
#include "core/XmlBinding.h"
#include "gui/FontFaces.h"
#include "gui/FontManager.h"
#include "gui/GuiFramework.h"
#include "gui/GuiTextures.h"
#include "platform/MessageBox.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Points to pixels, as the window system's screen resolution.
constexpr FT_UInt ScreenDpi = 96;

std::string AllByteCodes()
{
    std::string codes(256, '\0');
    for (int i = 0; i < 256; ++i) codes[static_cast<size_t>(i)] = static_cast<char>(i);
    return codes;
}

void ReadViewport(int& width, int& height)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

// Frees the face however the build ends.
struct TFaceHolder {
    FT_Face Face = nullptr;
    ~TFaceHolder()
    {
        if (Face != nullptr) FT_Done_Face(Face);
    }
};

}  // namespace

TFontRef MakeBitmapFont(const TFontParameters& parameters) { return std::make_shared<TBitmapFont>(parameters); }

TBitmapFont::TBitmapFont(const TFontParameters& parameters) : Parameters(parameters)
{
    Parameters.CharSet.clear();
    try {
        if (!Parameters.XMLFilename.empty())
            BuildFromDescription();
        else
            BuildFromFace();
    } catch (...) {
        if (ListBase != 0) glDeleteLists(ListBase, 256);
        throw;
    }
}

TBitmapFont::~TBitmapFont()
{
    if (FontManager != nullptr) FontManager->RemoveFont(this);
    Texture.Reset();
    if (ListBase != 0) glDeleteLists(ListBase, 256);
}

int TBitmapFont::GetTextureSize(int cellWidth, int cellHeight, int glyphCount)
{
    const int64_t needed = int64_t(cellWidth) * cellHeight * glyphCount;
    int64_t s = 1;
    while (s * (s - s % cellWidth - s % cellHeight) < needed) s *= 2;
    return static_cast<int>(s);
}

void TBitmapFont::BuildFromFace()
{
    const TGuiFramework* framework = GetGuiFramework();
    if (framework == nullptr) throw EEngineError("TBitmapFont.Create: no current GUI framework");
    int viewportWidth = 0, viewportHeight = 0;
    ReadViewport(viewportWidth, viewportHeight);

    if (Parameters.Size < 1 || Parameters.Size > MaxFontSize)
        throw EEngineError(Format("TBitmapFont.Create: font %s: size %d is not in 1..%d", Parameters.Name.c_str(),
                                  Parameters.Size, MaxFontSize));
    // A large window over a small layout scales the size up; the cells and
    // the texture grow with its square, so the scaled size is bounded too.
    const double scale = static_cast<double>(viewportHeight) / (static_cast<double>(framework->Height) * 4.0 / 3.0);
    const double raster = std::nearbyint(Parameters.Size * scale);
    if (!(raster <= MaxRasterSize))
        throw EEngineError(Format("TBitmapFont.Create: font %s: size %d scales to more than %d pixels",
                                  Parameters.Name.c_str(), Parameters.Size, MaxRasterSize));
    RasterSize = raster > 0 ? static_cast<int>(raster) : 0;
    TFaceHolder holder;
    OpenFace(holder.Face);
    const FT_Face face = holder.Face;

    CharSet = AllByteCodes();
    GlyphCount = 256;
    TRenderedGlyphs rendered;
    RenderGlyphs(face, rendered);

    const int textHeight = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    CellWidth = *std::max_element(rendered.PixelWidths.begin(), rendered.PixelWidths.end()) + 2;
    CellHeight = std::abs(textHeight) + 2;
    const int side = GetTextureSize(CellWidth, CellHeight, GlyphCount);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && side > maxSize)
        ShowMessageBox("error", "TBitmapFont.GetTextureSize: Font Texture Size > GL_MAX_TEXTURE_SIZE! ");
    TextureWidth = side;
    TextureHeight = side;

    const std::vector<uint8_t> bitmap = DrawCells(face, rendered);
    ReadKerning(face, rendered.GlyphIndex);

    CharSizeX = viewportWidth != 0 ? framework->Width / static_cast<float>(viewportWidth) * CellWidth
                                   : static_cast<float>(CellWidth);
    CharSizeY = viewportHeight != 0 ? framework->Height / static_cast<float>(viewportHeight) * CellHeight
                                    : static_cast<float>(CellHeight);
    BuildGlyphLists(rendered.PixelWidths);
    UploadCells(bitmap);
}

void TBitmapFont::OpenFace(FT_FaceRec_*& face) const
{
    const bool bold = (Parameters.Style & fsBold) != 0;
    const bool italic = (Parameters.Style & fsItalic) != 0;
    const std::string fileName = FindFontFile(Parameters.FontName, bold, italic,
                                              FontManager != nullptr ? &FontManager->GetPrivateFaces() : nullptr);
    if (FT_New_Face(FreeTypeLibrary(), fileName.c_str(), 0, &face) != 0)
        throw EEngineError(Format("TBitmapFont.Create: can't read font file %s", fileName.c_str()));
    if (FT_Set_Char_Size(face, 0, std::max(RasterSize, 1) * 64, ScreenDpi, ScreenDpi) != 0)
        throw EEngineError(Format("TBitmapFont.Create: can't size font %s", fileName.c_str()));
}

void TBitmapFont::RenderGlyphs(FT_FaceRec_* face, TRenderedGlyphs& rendered)
{
    // Pixel widths: ink width + 2 for outline glyphs, the advance otherwise.
    rendered.Glyphs.assign(256, {});
    rendered.PixelWidths.assign(256, 0);
    rendered.GlyphIndex.assign(256, 0);
    for (int c = 0; c < 256; ++c) {
        unsigned& index = rendered.GlyphIndex[c];
        index = FT_Get_Char_Index(face, Win1252ToCodePoint(static_cast<unsigned char>(c)));
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        TRenderedGlyph& glyph = rendered.Glyphs[c];
        glyph.Left = slot->bitmap_left;
        glyph.Top = slot->bitmap_top;
        glyph.Width = static_cast<int>(slot->bitmap.width);
        glyph.Rows = static_cast<int>(slot->bitmap.rows);
        glyph.Pixels.resize(size_t(glyph.Width) * size_t(glyph.Rows));
        for (int y = 0; y < glyph.Rows; ++y)
            for (int x = 0; x < glyph.Width; ++x)
                glyph.Pixels[size_t(y) * glyph.Width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        glyph.HasMetrics = c != 32 && index != 0 && glyph.Width > 0;
        rendered.PixelWidths[c] = glyph.HasMetrics ? glyph.Width + 2 : static_cast<int>((slot->advance.x + 32) >> 6);
    }
}

std::vector<uint8_t> TBitmapFont::DrawCells(FT_FaceRec_* face, const TRenderedGlyphs& rendered) const
{
    // White on black, top row first; each glyph's ink one pixel inside its cell.
    const int side = TextureWidth;
    std::vector<uint8_t> bitmap(size_t(side) * size_t(side), 0);
    const int columns = side / CellWidth;
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int underlineTop =
        ascent - static_cast<int>(FT_MulFix(face->underline_position, face->size->metrics.y_scale) >> 6);
    const int lineThickness =
        std::max(1, static_cast<int>(FT_MulFix(face->underline_thickness, face->size->metrics.y_scale) >> 6));
    const int strikeTop = ascent - static_cast<int>(face->size->metrics.y_ppem) * 3 / 10;
    for (int i = 0; i < GlyphCount; ++i) {
        const TRenderedGlyph& glyph = rendered.Glyphs[static_cast<size_t>(i)];
        const int cellX = (i % columns) * CellWidth, cellY = (i / columns) * CellHeight;
        const int x0 = cellX + 1 - (glyph.HasMetrics ? glyph.Left : 0) + glyph.Left;
        const int y0 = cellY + 1 + ascent - glyph.Top;
        for (int y = 0; y < glyph.Rows; ++y) {
            const int py = y0 + y;
            if (py < cellY || py >= cellY + CellHeight) continue;
            for (int x = 0; x < glyph.Width; ++x) {
                const int px = x0 + x;
                if (px < cellX || px >= cellX + CellWidth) continue;
                uint8_t& target = bitmap[size_t(py) * side + px];
                target = std::max(target, glyph.Pixels[size_t(y) * glyph.Width + x]);
            }
        }
        // Underline and strike-out run under the whole advance, as the
        // window system draws them.
        for (const auto& [flag, top] : {std::pair<uint8_t, int>{fsUnderline, underlineTop}, {fsStrikeOut, strikeTop}}) {
            if ((Parameters.Style & flag) == 0) continue;
            for (int y = top; y < top + lineThickness; ++y) {
                const int py = cellY + 1 + y;
                if (py < cellY || py >= cellY + CellHeight) continue;
                for (int x = 0; x < rendered.PixelWidths[static_cast<size_t>(i)]; ++x)
                    if (cellX + x < cellX + CellWidth) bitmap[size_t(py) * side + cellX + x] = 255;
            }
        }
    }
    return bitmap;
}

void TBitmapFont::ReadKerning(FT_FaceRec_* face, const std::vector<unsigned>& glyphIndex)
{
    // Kerning pairs in pixels, for codes that have glyphs.
    Kerning.assign(256 * 256, 0);
    HasKerning = false;
    if (!FT_HAS_KERNING(face)) return;
    for (int a = 0; a < 256; ++a) {
        if (glyphIndex[a] == 0) continue;
        for (int b = 0; b < 256; ++b) {
            if (glyphIndex[b] == 0) continue;
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, glyphIndex[a], glyphIndex[b], FT_KERNING_DEFAULT, &delta) != 0) continue;
            const int amount = static_cast<int>(delta.x >> 6);
            if (amount == 0) continue;
            Kerning[size_t(a) * 256 + b] = static_cast<int16_t>(amount);
            HasKerning = true;
        }
    }
}

void TBitmapFont::UploadCells(const std::vector<uint8_t>& bitmap)
{
    const int side = TextureWidth;
    TImageFileData image;
    image.Format = ImageFormatAlpha;
    image.Width = side;
    image.Height = side;
    image.Pixels.resize(bitmap.size());
    for (int y = 0; y < side; ++y)  // images are stored bottom-up
        std::copy_n(bitmap.begin() + ptrdiff_t(y) * side, side, image.Pixels.begin() + ptrdiff_t(side - 1 - y) * side);
    image.Mipmap = false;
    image.CompressionDisabled = true;
    image.ResizingSuppressed = true;
    image.Anisotropy = 0;
    CreateTexture(image);
}

void TBitmapFont::BuildFromDescription()
{
    const std::unique_ptr<TXmlDocument> document = TXmlDocument::LoadFile(Parameters.XMLFilename);
    const TXmlElement root = document->Root("BitmapFont");
    const std::string charSet = root.ChildString("CharSet", "");
    CharSizeX = root.ChildFloat("CharSizeX");
    CharSizeY = root.ChildFloat("CharSizeY");
    CellWidth = root.ChildInt("CharImgSizeX");
    CellHeight = root.ChildInt("CharImgSizeY");
    if (CellWidth < 1 || CellHeight < 1 || CellWidth > MaxCellSize || CellHeight > MaxCellSize)
        root.Fail(Format("CharImgSizeX and CharImgSizeY must be in 1..%d", MaxCellSize));
    const std::string imageName = root.Child("Image").AttrString("Filename");

    const std::string imagePath = FindDataFile(imageName);
    std::unique_ptr<TImageFileData> image = LoadImageFile(imagePath);
    image->Mipmap = false;
    image->CompressionDisabled = true;
    image->ResizingSuppressed = true;
    image->Anisotropy = 4;
    if (image->Format == ImageFormatLuminance) image->Format = ImageFormatAlpha;
    TextureWidth = image->Width;
    TextureHeight = image->Height;

    CharSet = charSet.empty() ? AllByteCodes() : charSet;
    GlyphCount = static_cast<int>(CharSet.size());

    // Width of a glyph: the rightmost inked column of its cell.
    const int columns = std::max(1, TextureWidth / CellWidth);
    const int bytes = image->BytesPerPixel();
    std::vector<int> pixelWidths(static_cast<size_t>(GlyphCount), 0);
    for (int i = 0; i < GlyphCount; ++i) {
        if (bytes != 1 && bytes != 4) {
            pixelWidths[static_cast<size_t>(i)] = static_cast<int>(std::lround(CharSizeX));
            continue;
        }
        const int cellX = (i % columns) * CellWidth, cellY = (i / columns) * CellHeight;
        int width = -1;
        for (int y = 0; y < CellHeight; ++y) {
            const int row = TextureHeight - (cellY + y) - 1;
            if (row < 0 || row >= TextureHeight) continue;
            for (int x = 0; x < CellWidth && cellX + x < TextureWidth; ++x) {
                const uint8_t* pixel = &image->Pixels[(size_t(row) * TextureWidth + cellX + x) * bytes];
                const uint8_t value = bytes == 1 ? pixel[0] : pixel[3];
                if (value != 0) width = std::max(width, x);
            }
        }
        pixelWidths[static_cast<size_t>(i)] = width < 0 ? CellWidth : width;
    }
    HasKerning = false;
    Kerning.assign(256 * 256, 0);
    BuildGlyphLists(pixelWidths);
    CreateTexture(*image);
}

void TBitmapFont::BuildGlyphLists(const std::vector<int>& pixelWidths)
{
    CharWidths.fill(0);
    ListBase = glGenLists(256);
    const int columns = std::max(1, TextureWidth / CellWidth);
    const float textureWidth = static_cast<float>(TextureWidth), textureHeight = static_cast<float>(TextureHeight);
    for (int i = 0; i < GlyphCount; ++i) {
        const unsigned char code = static_cast<unsigned char>(CharSet[static_cast<size_t>(i)]);
        const int w = pixelWidths[static_cast<size_t>(i)];
        const int a = i % columns, b = i / columns;
        CharWidths[code] = static_cast<float>(w) * CharSizeX / static_cast<float>(CellWidth);
        if (ListBase == 0) continue;  // no context: measuring only
        const float s0 = static_cast<float>(a * CellWidth) / textureWidth;
        const float s1 = s0 + static_cast<float>(w) / textureWidth;
        const float t0 = 1.0f - static_cast<float>((b + 1) * CellHeight) / textureHeight;
        const float t1 = 1.0f - static_cast<float>(b * CellHeight) / textureHeight;
        glNewList(ListBase + code, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(s0, t0);
        glVertex2f(0, CharSizeY);
        glTexCoord2f(s1, t0);
        glVertex2f(CharWidths[code], CharSizeY);
        glTexCoord2f(s1, t1);
        glVertex2f(CharWidths[code], 0);
        glTexCoord2f(s0, t1);
        glVertex2f(0, 0);
        glEnd();
        glTranslatef(CharWidths[code], 0, 0);
        glEndList();
    }
}

void TBitmapFont::CreateTexture(const TImageFileData& image)
{
    Texture = GuiTextureManager().CreateTextureFromImage(image);
}

float TBitmapFont::GetTextWidth(const std::string& text, bool useKerning) const
{
    float width = 0;
    for (char c : text) width += CharWidths[static_cast<unsigned char>(c)];
    if (useKerning && HasKerning && text.size() >= 2)
        for (size_t i = 0; i + 1 < text.size(); ++i)
            width += GetKerning(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
    return width;
}

void TBitmapFont::CallGlyphs(const std::string& text, bool useKerning) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (!(useKerning && HasKerning && n >= 2)) {
        glCallLists(static_cast<GLsizei>(n), GL_UNSIGNED_BYTE, bytes);
        return;
    }
    size_t start = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const int amount = GetKerning(bytes[i], bytes[i + 1]);
        if (amount == 0) continue;
        glCallLists(static_cast<GLsizei>(i + 1 - start), GL_UNSIGNED_BYTE, bytes + start);
        glTranslatef(SnapX(static_cast<float>(amount)), 0, 0);
        start = i + 1;
    }
    glCallLists(static_cast<GLsizei>(n - start), GL_UNSIGNED_BYTE, bytes + start);
}

void TBitmapFont::DrawText(const std::string& text, bool useKerning) const
{
    if (text.empty()) return;
    glPushAttrib(GL_LIST_BIT);
    if (Texture) Texture->Bind();
    glListBase(ListBase);
    glPushMatrix();
    CallGlyphs(text, useKerning);
    glPopMatrix();
    glPopAttrib();
}

void TBitmapFont::DrawTextAligned(const std::vector<std::string>& lines, int firstLine, int lastLine, float lineSize,
                                  float width, TGuiTextAlign align, bool useKerning) const
{
    const int count = static_cast<int>(lines.size());
    const int first = std::max(firstLine, 0);
    const int last = lastLine >= 0 && lastLine < count ? lastLine : count - 1;
    if (count == 0 || last < first) return;
    if (lineSize == 0) lineSize = CharSizeY;
    glPushAttrib(GL_LIST_BIT);
    if (Texture) Texture->Bind();
    glListBase(ListBase);
    for (int i = first; i <= last; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        float offset = 0;
        if (align == taRight)
            offset = width - GetTextWidth(line, useKerning);
        else if (align == taCenter)
            offset = (width - GetTextWidth(line, useKerning)) * 0.5f;
        glPushMatrix();
        glTranslatef(SnapX(offset), SnapY(static_cast<float>(i - first) * lineSize), 0);
        if (!line.empty()) CallGlyphs(line, useKerning);
        glPopMatrix();
    }
    glPopAttrib();
}
