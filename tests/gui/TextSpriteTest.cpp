#include "gui/TextSprite.h"

#include "GuiTestRig.h"
#include "gui/BitmapFont.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace GuiTest;

namespace {

// A description-file font whose letters, blank and separators are all 8
// units wide (every cell inked to its last column); CR and LF are not in its
// set, so they measure 0.
TFontRef EvenFont(const TTempFolder& folder)
{
    WritePicture(folder.Root + "even.tga", 64, 64, [](int, int) -> uint32_t { return 0xFFFFFFFFu; });
    std::ofstream(folder.Root + "even.xml")
        << "<BitmapFont><Image Filename='" << folder.Root + "even.tga"
        << "'/><CharSet>abcdefghijklmnopqrstuvwxyz ,.!-</CharSet><CharSizeX>9</CharSizeX><CharSizeY>10</CharSizeY>"
           "<CharImgSizeX>9</CharImgSizeX><CharImgSizeY>9</CharImgSizeY></BitmapFont>";
    TFontParameters parameters;
    parameters.Name = "even";
    parameters.XMLFilename = folder.Root + "even.xml";
    return MakeBitmapFont(parameters);
}

}  // namespace

TEST(TTextSprite, TextSplitsAtEveryKindOfLineBreak)
{
    TTextSprite sprite("t", nullptr);
    sprite.SetText("a\r\nb");
    EXPECT_EQ(sprite.GetLines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sprite.GetText(), "a\r\nb\r\n");
    sprite.SetText("one\rtwo\n\nfour\r\n");
    EXPECT_EQ(sprite.GetLines(), (std::vector<std::string>{"one", "two", "", "four"}));
    sprite.SetText("");
    EXPECT_EQ(sprite.GetLineCount(), 0);
    EXPECT_FLOAT_EQ(sprite.GetTextHeight(), 0);  // no font
    sprite.SetShadowColor(0x0080FF);
    EXPECT_EQ(sprite.GetShadowColor(), 0x0080FFu);
    EXPECT_FLOAT_EQ(sprite.ShadowColor.w, 0.5f);  // alpha kept
}

TEST(TTextSprite, WordWrapBreaksAtSeparatorsWithinTheWidth)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    const TFontRef font = EvenFont(folder);
    ASSERT_FLOAT_EQ(font->GetTextWidth("ab ", false), 24);
    ASSERT_FLOAT_EQ(font->GetTextWidth("\r\n", false), 0);

    const struct {
        const char* Text;
        float Width;
        std::vector<std::string> Expected;
    } cases[] = {
        {"ab cd", 30, {"ab", "cd"}},              // the second word goes down, without the blank
        {"ab cd", 40, {"ab cd"}},                 // exactly to the end of the line
        {"a xxxxx b", 20, {"a xxxxx", "b"}},      // an over-wide token stays and breaks after itself
        {"\r\n", 30, {""}},                       // an empty line stays one line
        {"ab,cd ef", 40, {"ab,", "cd ef"}},       // "," breaks like a blank
        {"ab.cd ef", 40, {"ab.cd", "ef"}},        // "." does not
        {"ab\r\n\r\ncd", 100, {"ab", "", "cd"}},  // every line wraps on its own
        {"word", 0, {"word"}},
    };
    for (const auto& c : cases) {
        TTextSprite sprite("t", font, nullptr);
        sprite.SetSize({c.Width, 50});
        sprite.SetText(c.Text);
        sprite.SetWordWrap(true);
        EXPECT_EQ(sprite.GetDisplayLines(), c.Expected) << c.Text << " in " << c.Width;
    }

    // The wrapped lines follow the text and the size; switching off drops them.
    TTextSprite sprite("t", font, nullptr);
    sprite.SetSize({30, 50});
    sprite.SetWordWrap(true);
    sprite.SetText("ab cd ef");
    EXPECT_EQ(sprite.GetLineCount(), 3);
    EXPECT_FLOAT_EQ(sprite.GetTextHeight(), 30);
    sprite.SetSizeCoord(0, 100);
    EXPECT_EQ(sprite.GetLineCount(), 1);
    sprite.SetWordWrap(false);
    EXPECT_EQ(sprite.GetDisplayLines(), (std::vector<std::string>{"ab cd ef"}));
}
