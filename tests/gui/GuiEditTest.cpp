#include "gui/GuiEdit.h"

#include "GuiTestRig.h"
#include "gui/BitmapFont.h"
#include "gui/GuiFrame.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GuiTest;

namespace {

TFontRef LabelFont()
{
    TFontParameters parameters;
    parameters.Name = "label";
    parameters.FontName = "DejaVu Sans";
    parameters.Size = 12;
    return MakeBitmapFont(parameters);
}

// One key as the main window delivers it to the focused editor.
void Press(TLineEditor& editor, uint16_t key, const char* text)
{
    TPlatformEvent down;
    down.Kind = TPlatformEventKind::Key;
    down.KeyMessage.Message = WM_KEYDOWN;
    down.KeyMessage.WParam = key;
    editor.HandleEvent(down);
    if (text != nullptr) {
        TPlatformEvent typed;
        typed.Kind = TPlatformEventKind::Text;
        std::strncpy(typed.Text, text, sizeof typed.Text - 1);
        editor.HandleEvent(typed);
    }
}

int CountRed(const TImageFileData& image, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TRgb c = PixelAt(image, x, y);
            if (c.R > 150 && c.G < 90) ++count;
        }
    return count;
}

}  // namespace

TEST(TGuiEdit, ANewEditIs100By21WithItsTextTwoSnappedUnitsInside)
{
    struct TCase {
        int WindowWidth, WindowHeight;
        float Margin;  // 2 units on the pixel grid
    };
    // One pixel per unit, then 1.75 pixels per unit: 3.5 pixels round to 4.
    const TCase cases[] = {{640, 480, 2.0f}, {1120, 840, 4 / 1.75f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.WindowWidth);
        TGuiRig rig(c.WindowWidth, c.WindowHeight);
        TGuiEdit edit("edit", rig.F().GetActiveFrame());
        edit.SetPosition({30, 40});
        EXPECT_EQ(edit.GetSize().x, 100);
        EXPECT_EQ(edit.GetSize().y, 21);
        EXPECT_EQ(edit.GetBackSprite()->GetSize().x, 100);
        EXPECT_EQ(edit.GetBackSprite()->GetSize().y, 21);
        // (The text sprite then snaps its own drawing position as well.)
        const TVec2 text = edit.GetTextSprite()->GetPosition();
        EXPECT_NEAR(text.x, c.Margin, 1e-4);
        EXPECT_NEAR(text.y, c.Margin, 1e-4);
        EXPECT_NEAR(edit.GetMarginX() * 100, c.Margin, 1e-4);
        EXPECT_NEAR(edit.GetMarginY() * 21, c.Margin, 1e-4);
        EXPECT_EQ(edit.GetText(), "");
        EXPECT_EQ(edit.GetTextSprite()->GetLines(), std::vector<std::string>{""});
        EXPECT_EQ(edit.GetFontSize(), 1);
    }
}

TEST(TGuiEdit, AKeyThatWouldReachTheMarginsIsRefusedBackspaceIsNot)
{
    TGuiRig rig;
    const TFontRef font = LabelFont();
    const float full = font->GetTextWidth("abcd", false);
    struct TCase {
        const char* Name;
        float Width;  // of the edit; the margins take 2 x 2 units
        const char* Start;
        uint16_t Key;
        const char* Typed;
        const char* Text;
    };
    const TCase cases[] = {
        {"fits", full + 4 + 0.5f, "abc", 'D', "d", "abcd"},
        // One pixel per unit: the widths are whole units, the sum exact.
        {"would reach the right margin", full + 4, "abc", 'D', "d", "abc"},
        {"would pass it", full + 3.5f, "abc", 'D', "d", "abc"},
        {"backspace in a full box", full + 4, "abcd", VK_BACK, nullptr, "abc"},
        {"backspace in an overfull box", 3, "abcd", VK_BACK, nullptr, "abc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGuiEdit edit("edit", nullptr);
        edit.GetTextSprite()->SetFont(font);
        edit.SetSizeCoord(0, c.Width);
        edit.SetText(c.Start);
        Press(edit.GetEditor(), c.Key, c.Typed);
        EXPECT_EQ(edit.GetText(), c.Text);
        EXPECT_EQ(edit.GetTextSprite()->GetLines(), std::vector<std::string>{c.Text});
    }
}

TEST(TGuiEdit, TypingOverASelectionAppendsAtItsEnd)
{
    TGuiRig rig;
    TGuiEdit edit("edit", nullptr);
    edit.SetSizeCoord(0, 300);
    edit.SetText("sail");
    EXPECT_EQ(edit.GetEditor().GetSelStart(), 4);  // SetText puts the caret at the end
    edit.GetEditor().SetSelStart(1);
    edit.GetEditor().SetSelLength(2);
    Press(edit.GetEditor(), 'X', "x");
    EXPECT_EQ(edit.GetText(), "saixl");
    EXPECT_EQ(edit.GetEditor().GetSelStart(), 4);
    EXPECT_TRUE(edit.GetChanged());
    // Measuring the caret clears the flag.
    edit.UpdateCaret();
    EXPECT_FALSE(edit.GetChanged());
    EXPECT_FLOAT_EQ(edit.GetCaretX(), edit.GetTextSprite()->GetTextWidth("saix"));
}

TEST(TGuiEdit, FocusGivesTheEditorTheKeyboardWithTheCaretAtTheSelectionsEnd)
{
    TGuiRig rig;
    std::vector<TLineEditor*> heard;
    SetKeyboardFocusHook([&](TLineEditor* editor) { heard.push_back(editor); });
    {
        auto* edit = MakeChild<TGuiEdit>(rig.F().GetActiveFrame(), "edit");
        edit->SetText("tern");
        edit->GetEditor().SetSelStart(0);
        edit->GetEditor().SetSelLength(2);
        edit->UpdateCaret();
        rig.F().SetFocusedControl(edit);
        EXPECT_TRUE(edit->GetFocused());
        EXPECT_EQ(GetKeyboardFocus(), &edit->GetEditor());
        EXPECT_EQ(edit->GetEditor().GetSelStart(), 2);
        EXPECT_EQ(edit->GetEditor().GetSelLength(), 0);
        EXPECT_TRUE(edit->GetChanged());
        rig.F().SetFocusedControl(nullptr);
        EXPECT_EQ(GetKeyboardFocus(), nullptr);
        rig.F().SetFocusedControl(edit);
        delete edit;  // freed while focused
    }
    EXPECT_EQ(GetKeyboardFocus(), nullptr);
    EXPECT_EQ(rig.F().GetFocusedControl(), nullptr);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1], nullptr);
    EXPECT_EQ(heard[3], nullptr);
    SetKeyboardFocusHook(nullptr);
}

TEST(TGuiEdit, TheBottomPlaneClipsOnlyTextHigherThanTheBox)
{
    TGuiRig rig;
    const TFontRef font = LabelFont();
    const float line = font->GetLineSize();
    struct TCase {
        const char* Name;
        float FontSize;
        float Height;  // 0: the height SetFontSize gives
        bool Clips;
    };
    const TCase cases[] = {
        {"one line in a new edit", 1, 21, false},
        {"one line fitted by the font size", 1, 0, false},
        {"a larger size in the fitted height", 1.5f, 0, true},
        {"a box lower than the line", 1, line - 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGuiEdit edit("edit", nullptr);
        edit.GetTextSprite()->SetFont(font);
        edit.SetFontSize(c.FontSize);
        if (c.Height > 0) edit.SetSizeCoord(1, c.Height);
        if (c.Height == 0) EXPECT_NEAR(edit.GetSize().y, line + 4, 1e-4);
        EXPECT_EQ(edit.ClipsBottom(), c.Clips);
    }

    // The planes keep what lies above the bottom and left of the right edge.
    TGuiEdit edit("edit", nullptr);
    edit.SetPosition({10, 20});
    const std::array<double, 4> bottom{0, -1, 0, 41}, right{-1, 0, 0, 110};
    EXPECT_EQ(edit.GetBottomClip(), bottom);
    EXPECT_EQ(edit.GetRightClip(), right);
}

// Red text on a dark box: the text is cut at the box's right edge, and the
// focused edit draws its caret after the first character.
TEST(TGuiEdit, DrawsTheTextClippedToTheBoxAndTheCaretWhileFocused)
{
    TGuiRig rig;
    const TFontRef font = LabelFont();
    auto* edit = MakeChild<TGuiEdit>(rig.F().GetActiveFrame(), "edit");
    edit->GetTextSprite()->SetFont(font);
    edit->SetPosition({100, 100});
    edit->SetSize({60, 21});
    edit->GetBackSprite()->Color = TVec4{0, 0, 0.5f, 1};
    edit->GetTextSprite()->Color = TVec4{1, 0, 0, 1};
    edit->SetText("H         HHHHHHHH");  // wider than the box

    rig.ClearScreen();
    rig.F().Render();
    const auto unfocused = rig.Grab();
    const TRgb back = PixelAt(*unfocused, 157, 118);
    EXPECT_TRUE(back.B > 100 && back.R < 50) << int(back.R) << " " << int(back.B);
    EXPECT_GT(CountRed(*unfocused, 102, 100, 160, 121), 50);
    EXPECT_EQ(CountRed(*unfocused, 160, 95, 300, 125), 0);

    edit->GetEditor().SetSelStart(1);
    edit->SetFocused(true);
    rig.ClearScreen();
    rig.F().Render();
    const auto focused = rig.Grab();
    const int caret = static_cast<int>(100 + 2 + font->GetTextWidth("H", false));
    EXPECT_GE(CountRed(*focused, caret - 1, 103, caret + 2, 118),
              CountRed(*unfocused, caret - 1, 103, caret + 2, 118) + 10);
    EXPECT_EQ(CountRed(*focused, 160, 95, 300, 125), 0);
    edit->SetFocused(false);
}

TEST(TGuiEdit, InternalSpritesAreFreedOnceWithTheEdit)
{
    TGuiRig rig;
    auto* edit = MakeChild<TGuiEdit>(rig.F().GetActiveFrame(), "edit");
    ASSERT_EQ(edit->GetChildCount(), 2);
    EXPECT_EQ(edit->GetChild(0), edit->GetBackSprite());
    EXPECT_EQ(edit->GetChild(1), edit->GetTextSprite());
    EXPECT_EQ(edit->GetBackSprite()->Owner, edit);
    EXPECT_EQ(edit->GetTextSprite()->Owner, edit);
    // A child of the user's and the internal ones all go with the frame.
    MakeChild<TSprite>(edit, "user");
    rig.F().Clear();
    EXPECT_EQ(rig.F().GetFrameCount(), 0);

    TGuiEdit other("other", nullptr);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { other.Assign(TSprite("sprite", nullptr)); }),
              "TGuiEdit.Assign: Source must be TGuiEdit");
}
