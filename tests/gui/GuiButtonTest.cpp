#include "gui/GuiButton.h"

#include "GuiTestRig.h"
#include "gui/BitmapFont.h"
#include "gui/Sprite.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

using namespace GuiTest;

namespace {

constexpr uint32_t Blue = 0x0000FFFFu, Green = 0x00FF00FFu, Red = 0xFF0000FFu;

// Three frames of 64 x 32 stacked: blue (normal), green (focused), red (pressed).
std::string StatePicture(const TTempFolder& folder)
{
    const std::string name = folder.Root + "states.tga";
    WritePicture(name, 64, 128, [](int, int y) { return y < 32 ? Blue : (y < 64 ? Green : (y < 96 ? Red : 0u)); });
    return name;
}

TFontRef CaptionFont()
{
    TFontParameters parameters;
    parameters.Name = "caption";
    parameters.FontName = "DejaVu Sans";
    parameters.Size = 16;
    return MakeBitmapFont(parameters);
}

}  // namespace

TEST(TGuiButton, MouseOperationsSwitchTheStateFrames)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    TGuiButton button("button", nullptr);
    button.SetFrameTexSizeX(64);
    button.SetFrameTexSizeY(32);
    button.SetFilename(StatePicture(folder));
    ASSERT_EQ(button.GetFrameCount(), 4);
    button.NormalFrame = 0;
    button.FocusedFrame = 1;
    button.PressedFrame = 2;
    enum TOperation { Down, Enter, Leave, Up };
    struct TCase {
        int From;
        TOperation Operation;
        int To;
    };
    const TCase cases[] = {
        {0, Down, 2},  {1, Down, 2},  {0, Enter, 1}, {2, Enter, 2}, {1, Leave, 0},
        {2, Leave, 0}, {3, Leave, 3}, {2, Up, 1},    {0, Up, 1},
    };
    int handled = 0;
    button.OnMouseDown = [&](TGuiControl*, int, TShiftState, int, int) { ++handled; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " op " << c.Operation);
        button.SetActiveFrame(c.From);
        switch (c.Operation) {
        case Down: button.MouseDown(1, 0, 0, 0); break;
        case Enter: button.MouseEnter(0, 0, 0); break;
        case Leave: button.MouseLeave(0, 0, 0); break;
        case Up: button.MouseUp(1, 0, 0, 0); break;
        }
        EXPECT_EQ(button.GetActiveFrame(), c.To);
    }
    EXPECT_EQ(handled, 2);  // the handlers still run
}

// The state frame as the background, the caption centred both ways.
TEST(TGuiButton, DrawsItsStateFrameWithTheCaptionCentred)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    const TFontRef font = CaptionFont();
    auto* button = MakeChild<TGuiButton>(rig.F().GetActiveFrame(), "button");
    button->SetFrameTexSizeX(64);
    button->SetFrameTexSizeY(32);
    button->SetFilename(StatePicture(folder));
    button->SetPosition({100, 100});
    button->SetSize({200, 60});
    button->SetCaptionFont(font);
    button->SetCaption("Regatta");
    button->SetCaptionColor(0xFFFFFF);
    button->SetActiveFrame(1);
    EXPECT_EQ(button->GetCaption(), "Regatta\r\n");
    // Laid out as wide as the button, the text's middle on the button's.
    const TTextSprite* caption = button->GetCaptionSprite();
    EXPECT_EQ(caption->TextAlign, taCenter);
    EXPECT_FLOAT_EQ(caption->GetPosition().y, 30 - font->GetLineSize() / 2);
    EXPECT_FLOAT_EQ(caption->GetSize().x, 200);

    rig.ClearScreen();
    rig.F().Render();
    const auto image = rig.Grab();
    const TRgb corner = PixelAt(*image, 104, 104);
    EXPECT_TRUE(corner.G > 200 && corner.R < 40 && corner.B < 40);  // the focused frame
    auto white = [&](int x, int y) {
        const TRgb c = PixelAt(*image, x, y);
        return c.R > 200 && c.B > 200;
    };
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 300; ++x)
            if (white(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, 200, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 130, 5);
}

TEST(TGuiButton, TheIconFollowsItsPictureAndIsFreedWithTheButton)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    const std::string icons = StatePicture(folder);
    auto* button = MakeChild<TGuiButton>(rig.F().GetActiveFrame(), "button");
    button->SetFrameTexSizeX(64);
    button->SetFrameTexSizeY(32);
    button->SetSize({80, 40});
    EXPECT_EQ(button->GetIconFrameTexSize(0), -1);
    EXPECT_EQ(button->GetIconFrameTexSize(1), -1);
    EXPECT_EQ(button->GetIconListFile(), "");
    button->SetIconFrameTexSize(0, 5);      // nothing without an icon
    ASSERT_EQ(button->GetChildCount(), 1);  // the caption

    button->SetIconIndex(2);
    button->SetIconListFile(icons);
    TFrameSprite* icon = button->GetIconSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Owner, button);
    EXPECT_EQ(button->GetChildCount(), 2);
    EXPECT_EQ(button->GetIconListFile(), icons);
    EXPECT_EQ(button->GetIconFrameTexSize(0), 64);  // the button's own frame size
    EXPECT_EQ(button->GetIconFrameTexSize(1), 32);
    EXPECT_EQ(button->GetIconFrameTexSize(2), -1);
    EXPECT_EQ(icon->GetActiveFrame(), 2);
    EXPECT_EQ(icon->GetSize().x, 80);
    button->SetSize({120, 50});
    EXPECT_EQ(icon->GetSize().x, 120);  // resized with the button
    button->SetIconFrameTexSize(1, 64);
    EXPECT_EQ(icon->GetFrameCount(), 2);

    button->SetIconListFile("");
    EXPECT_EQ(button->GetIconSprite(), nullptr);
    EXPECT_EQ(button->GetChildCount(), 1);
    button->SetIconListFile(icons);
    // The caption and the icon go with the frame, once each.
    rig.F().Clear();

    TGuiButton other("other", nullptr);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { other.Assign(TSprite("sprite", nullptr)); }),
              "TGuiButton.Assign: Source must be TGuiButton");
}
