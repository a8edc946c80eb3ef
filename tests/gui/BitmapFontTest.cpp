#include "gui/BitmapFont.h"

#include "GuiTestRig.h"
#include "core/EngineError.h"
#include "gui/FontFaces.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <GL/gl.h>

#include <fstream>
#include <functional>

using namespace GuiTest;

namespace {

TFontParameters FaceParameters(const std::string& face, int size, uint8_t style = 0)
{
    TFontParameters parameters;
    parameters.Name = "test";
    parameters.FontName = face;
    parameters.Size = size;
    parameters.Style = style;
    parameters.CharSet = "abc";  // never takes effect
    return parameters;
}

// What FreeType itself says about a DejaVu face at a point size, 96 dpi.
struct TFaceFacts {
    int TextHeight = 0;  // ascender - descender, pixels
    int InkWidthA = 0;   // black-box width of "A"
    int SpaceAdvance = 0;
    int KerningAV = 0;  // pixels

    TFaceFacts(const std::string& file, int points)
    {
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(FreeTypeLibrary(), file.c_str(), 0, &face), 0);
        FT_Set_Char_Size(face, 0, points * 64, 96, 96);
        TextHeight = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        const FT_UInt a = FT_Get_Char_Index(face, 'A'), v = FT_Get_Char_Index(face, 'V');
        FT_Load_Glyph(face, a, FT_LOAD_RENDER);
        InkWidthA = static_cast<int>(face->glyph->bitmap.width);
        FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_RENDER);
        SpaceAdvance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        FT_Vector kerning{0, 0};
        FT_Get_Kerning(face, a, v, FT_KERNING_DEFAULT, &kerning);
        KerningAV = static_cast<int>(kerning.x >> 6);
        FT_Done_Face(face);
    }
};

// Draws in the framework's projection with the GUI's texturing and blending.
void DrawInGui(TGuiRig& rig, const std::function<void()>& draw)
{
    rig.ClearScreen();
    rig.F().BeginOrtho();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    draw();
    glPopAttrib();
    rig.F().EndOrtho();
}

// The text with the first occurrence of from replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace

TEST(TBitmapFont, TextureSideIsTheSmallestPowerOfTwoHoldingAllCells)
{
    const struct {
        int CellWidth, CellHeight, Glyphs, Side;
    } cases[] = {
        {1, 1, 1, 1}, {8, 8, 256, 128}, {10, 10, 256, 256}, {16, 16, 256, 256}, {17, 16, 256, 512}, {3, 5, 2, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBitmapFont::GetTextureSize(c.CellWidth, c.CellHeight, c.Glyphs), c.Side)
            << c.CellWidth << "x" << c.CellHeight;
}

TEST(TBitmapFont, RasterisedMetricsComeFromTheFaceAtTheScaledSize)
{
    // 768 pixels for 480 units: size 12 becomes 12 x 768 / 640 = 14.4 -> 14 points.
    TGuiRig rig(1024, 768, 640, 480);
    TBitmapFont font(FaceParameters("DejaVu Sans", 12));
    EXPECT_EQ(font.GetRasterSize(), 14);
    EXPECT_EQ(font.GetParameters().CharSet, "");
    EXPECT_EQ(font.GetCharSet().size(), 256u);

    const TFaceFacts facts(std::string(SystemFontFolder) + "/DejaVuSans.ttf", 14);
    EXPECT_EQ(font.GetCellHeight(), facts.TextHeight + 2);
    const float unitsPerPixel = 640.0f / 1024.0f;
    EXPECT_FLOAT_EQ(font.GetCharSizeX(), unitsPerPixel * font.GetCellWidth());
    EXPECT_FLOAT_EQ(font.GetLineSize(), 480.0f / 768.0f * font.GetCellHeight());
    // Ink width + 2 for a glyph, the advance for the space.
    EXPECT_FLOAT_EQ(font.GetCharWidth('A'), (facts.InkWidthA + 2) * unitsPerPixel);
    EXPECT_FLOAT_EQ(font.GetCharWidth(' '), facts.SpaceAdvance * unitsPerPixel);
    EXPECT_GT(font.GetCharWidth(0xE9), 0.0f);  // Windows-1252 e acute has its glyph
    EXPECT_EQ(font.GetTextureWidth(), TBitmapFont::GetTextureSize(font.GetCellWidth(), font.GetCellHeight(), 256));

    ASSERT_TRUE(font.GetHasKerning());
    ASSERT_NE(facts.KerningAV, 0);
    EXPECT_EQ(font.GetKerning('A', 'V'), facts.KerningAV);
    // Measuring adds the pair's amount (as GUI units) and does not snap.
    const float plain = font.GetCharWidth('A') + font.GetCharWidth('V');
    EXPECT_FLOAT_EQ(font.GetTextWidth("AV", false), plain);
    EXPECT_FLOAT_EQ(font.GetTextWidth("AV", true), plain + facts.KerningAV);
    EXPECT_FLOAT_EQ(font.GetTextWidth("", true), 0);

    // A bold face is another file with wider glyphs.
    TBitmapFont bold(FaceParameters("DejaVu Sans", 12, fsBold));
    EXPECT_GT(bold.GetCharWidth('W'), font.GetCharWidth('W'));
}

TEST(TBitmapFont, SizesBeyondTheBoundsAreRefusedBeforeAnyCellIsMade)
{
    // 40000000 once overflowed, 1000 took 1 GiB of cells; a layout of 10
    // units drawn on 768 pixels scales 12 to 691 pixels.
    struct TCase {
        int GuiHeight;
        int Size;
        const char* Error;
    };
    for (const TCase& c : {TCase{480, 40000000, "font test: size 40000000 is not in 1..256"},
                           TCase{480, 2147483647, "font test: size 2147483647 is not in 1..256"},
                           TCase{480, 1000, "font test: size 1000 is not in 1..256"},
                           TCase{480, 0, "font test: size 0 is not in 1..256"},
                           TCase{10, 12, "font test: size 12 scales to more than 512 pixels"}}) {
        SCOPED_TRACE(c.Size);
        TGuiRig rig(1024, 768, 640, c.GuiHeight);
        EXPECT_EQ(ErrorOf([&] { TBitmapFont font(FaceParameters("DejaVu Sans", c.Size)); }),
                  std::string("TBitmapFont.Create: ") + c.Error);
    }
    TGuiRig rig(1024, 768, 640, 480);
    TBitmapFont largest(FaceParameters("DejaVu Sans", 256));
    EXPECT_LE(largest.GetCellHeight(), 2 * TBitmapFont::MaxRasterSize);
}

TEST(TBitmapFont, KerningMovesTheDrawnPenBySnappedRuns)
{
    TGuiRig rig;  // one pixel per unit
    TBitmapFont font(FaceParameters("DejaVu Sans", 24));
    const int kerning = font.GetKerning('T', 'o');
    ASSERT_LT(kerning, 0);

    DrawInGui(rig, [&] { font.DrawText("To", false); });
    const int plainRight = RightmostInk(*rig.Grab(), 0, 60);
    DrawInGui(rig, [&] { font.DrawText("To", true); });
    const int kernedRight = RightmostInk(*rig.Grab(), 0, 60);
    ASSERT_GT(plainRight, 0);
    EXPECT_EQ(kernedRight - plainRight, kerning);
    // The pen movement does not leak: a second text starts where the first did.
    DrawInGui(rig, [&] {
        font.DrawText("To", true);
        font.DrawText("", true);
    });
    EXPECT_EQ(RightmostInk(*rig.Grab(), 0, 60), kernedRight);
}

TEST(TBitmapFont, AlignedTextDrawsTheLinesOfItsRange)
{
    TGuiRig rig;
    TBitmapFont font(FaceParameters("DejaVu Sans", 24));
    const int lineSize = static_cast<int>(font.GetLineSize());
    const int wide = static_cast<int>(font.GetTextWidth("WWWW", false));
    const std::vector<std::string> lines = {"WWWW", "i", "WW"};

    // From line 1 on: line 1 at y = 0.
    DrawInGui(rig, [&] { font.DrawTextAligned(lines, 1, -1, 0, 0, taLeft, false); });
    auto image = rig.Grab();
    EXPECT_LE(RightmostInk(*image, 0, lineSize), static_cast<int>(font.GetCharWidth('i')) + 1);
    const int secondRight = RightmostInk(*image, lineSize, 2 * lineSize);
    EXPECT_GT(secondRight, static_cast<int>(font.GetCharWidth('W')));
    EXPECT_LT(secondRight, wide / 2 + 2);
    EXPECT_FALSE(AnyInk(*image, 0, 2 * lineSize, 640, 480));

    // A last line beyond the end means the last line; a range of one line,
    // a line size of its own and right alignment in a width of 300.
    DrawInGui(rig, [&] { font.DrawTextAligned(lines, 2, 99, 100, 300, taRight, false); });
    image = rig.Grab();
    EXPECT_TRUE(AnyInk(*image, 0, 0, 640, lineSize));
    EXPECT_NEAR(RightmostInk(*image, 0, lineSize), 300, 2);
    DrawInGui(rig, [&] { font.DrawTextAligned(lines, 0, 2, 100, 300, taCenter, false); });
    image = rig.Grab();
    EXPECT_NEAR(LeftmostInk(*image, 0, lineSize), (300 - wide) / 2, 2);
    EXPECT_TRUE(AnyInk(*image, 0, 200, 640, 200 + lineSize));  // line 2 is 2 x 100 below
    EXPECT_FALSE(AnyInk(*image, 0, lineSize, 640, 100));

    DrawInGui(rig, [&] { font.DrawTextAligned(lines, 2, 1, 0, 0, taLeft, false); });  // last before first
    EXPECT_FALSE(AnyInk(*rig.Grab(), 0, 0, 640, 480));
}

TEST(TBitmapFont, DescriptionFilesGiveWidthsFromThePicture)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    // Cells of 8 x 8: "a" inked in columns 0-4, "b" empty, "c" in column 7.
    WritePicture(folder.Root + "glyphs.tga", 32, 8, [](int x, int) -> uint32_t {
        const int cell = x / 8, column = x % 8;
        const bool ink = (cell == 0 && column <= 4) || (cell == 2 && column == 7);
        return ink ? 0xFFFFFFFFu : 0xFFFFFF00u;
    });
    std::ofstream(folder.Root + "font.xml")
        << "<BitmapFont Name='tiny'><Image Filename='" << folder.Root + "glyphs.tga"
        << "' DisableCompression='True'/><CharSet>abc</CharSet><CharSizeX>16</CharSizeX><CharSizeY>20</CharSizeY>"
           "<CharImgSizeX>8</CharImgSizeX><CharImgSizeY>8</CharImgSizeY><Spacing>0</Spacing><LineSize>0</LineSize>"
           "</BitmapFont>";
    TFontParameters parameters;
    parameters.Name = "tiny";
    parameters.XMLFilename = folder.Root + "font.xml";
    TBitmapFont font(parameters);
    EXPECT_EQ(font.GetCharSet(), "abc");
    EXPECT_FLOAT_EQ(font.GetLineSize(), 20);
    EXPECT_FLOAT_EQ(font.GetCharWidth('a'), 4 * 2.0f);  // the rightmost inked offset
    EXPECT_FLOAT_EQ(font.GetCharWidth('b'), 8 * 2.0f);  // no ink: the whole cell
    EXPECT_FLOAT_EQ(font.GetCharWidth('c'), 7 * 2.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('d'), 0);  // not in the set
    EXPECT_FLOAT_EQ(font.GetTextWidth("abcd", true), 8 + 16 + 14);
    EXPECT_FALSE(font.GetHasKerning());
    DrawInGui(rig, [&] { font.DrawText("dd", false); });  // draws nothing
    EXPECT_FALSE(AnyInk(*rig.Grab(), 0, 0, 640, 480));

    parameters.XMLFilename = folder.Root + "missing.xml";
    EXPECT_THROW(TBitmapFont{parameters}, std::runtime_error);
}

TEST(TBitmapFont, BrokenDescriptionsFailNamingTheFile)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    WritePicture(folder.Root + "glyphs.tga", 32, 8, [](int, int) { return 0xFFFFFFFFu; });
    // The first 30 bytes of a good picture: a header that promises more.
    const std::string picture = folder.Read("glyphs.tga");
    folder.Write("short.tga", picture.substr(0, 30));
    const auto description = [&](const std::string& image, const std::string& cellWidth) {
        return "<BitmapFont Name='tiny'><Image Filename='" + folder.Root + image +
               "'/><CharSet>abc</CharSet><CharSizeX>16</CharSizeX><CharSizeY>20</CharSizeY><CharImgSizeX>" + cellWidth +
               "</CharImgSizeX><CharImgSizeY>8</CharImgSizeY></BitmapFont>";
    };
    struct TCase {
        const char* Name;
        std::string Text;
        std::string NamedFile;  // the file the message must name
        std::string Error;      // a part of the message
    };
    const TCase cases[] = {
        {"truncated description", description("glyphs.tga", "8").substr(0, 60), "font.xml", "XML error"},
        {"another root element", "<Font/>", "font.xml", "expected <BitmapFont>"},
        {"no cell size", description("glyphs.tga", "0"), "font.xml", "CharImgSizeX and CharImgSizeY must be in 1..256"},
        // A cell this tall once scanned its picture for minutes.
        {"huge cell height", Replaced(description("glyphs.tga", "8"), "<CharImgSizeY>8", "<CharImgSizeY>2147483647"),
         "font.xml", "CharImgSizeX and CharImgSizeY must be in 1..256"},
        {"huge cell width", description("glyphs.tga", "257"), "font.xml", "must be in 1..256"},
        {"truncated picture", description("short.tga", "8"), "short.tga", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        folder.Write("font.xml", c.Text);
        TFontParameters parameters;
        parameters.Name = "tiny";
        parameters.XMLFilename = folder.Root + "font.xml";
        const std::string error = ErrorOf([&] { TBitmapFont font(parameters); });
        EXPECT_NE(error.find(folder.Root + c.NamedFile), std::string::npos) << error;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}
