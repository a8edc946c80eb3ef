// The window base and its controls over window sprites built in the test:
// focus navigation, the looks of focus and enabled state, the glows, the
// value controls' formulas and the assertion texts.
#include "ui/GeneralWindow.h"

#include "WindowTestRig.h"
#include "core/ImageFileData.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "platform/KeyCodes.h"
#include "support/ErrorOf.h"
#include "ui/WindowControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WindowTest;
using testing::StartsWith;

namespace {

constexpr TVec2 ButtonSize{100, 30};

// A window sprite "Win" in the frame with one component per name: "L..." a
// text sprite, "S..." the arrows of a scroll control, "V..." a volume bar,
// anything else a button (frames: normal 0, focused 1, pressed 2) with its
// caption "<name>Capt" and background "<name>BG".
TSprite* MakeWindowSprite(TGuiComponent& frame, const std::vector<std::string>& names)
{
    auto* sprite = MakeChild<TSprite>(&frame, "Win");
    sprite->SetSize({400, 300});
    float y = 10;
    const auto button = [&](const std::string& name) {
        auto* made = MakeChild<TGuiButton>(sprite, name);
        made->SetFrameTexSizeX(256);
        made->SetFrameTexSizeY(64);
        made->SetFilename("WindowButtons.tga");
        made->NormalFrame = 0;
        made->FocusedFrame = 1;
        made->PressedFrame = 2;
        made->SetSize(ButtonSize);
        made->SetPivot({ButtonSize.x / 2, ButtonSize.y / 2});
        made->SetPosition({200, y});
        y += 40;
        return made;
    };
    for (const std::string& name : names) {
        if (name[0] == 'L') {
            MakeChild<TTextSprite>(sprite, name);
        } else if (name[0] == 'S') {
            button(name + "_Left");
            button(name + "_Right");
        } else if (name[0] == 'V') {
            MakeChild<TFrameSprite>(sprite, name + "_bar");
        } else {
            TGuiButton* made = button(name);
            MakeChild<TTextSprite>(made, name + "Capt");
            MakeChild<TSprite>(sprite, name + "BG");
        }
    }
    return sprite;
}

class TGeneralWindowTest : public testing::Test {
protected:
    // The window over "Win" with one control per name (labels for "L...").
    TGeneralWindow& Open(const std::vector<std::string>& names)
    {
        MakeWindowSprite(Rig.Frame(), names);
        Window = std::make_unique<TGeneralWindow>("Win", false, "");
        for (const std::string& name : names) Window->AddControl(name, name[0] == 'L' ? ControlLabel : ControlButton);
        return *Window;
    }

    TButtonControl& Button(const std::string& name) const
    {
        return dynamic_cast<TButtonControl&>(*Window->FindControl(name));
    }

    TWindowRig Rig;
    std::unique_ptr<TGeneralWindow> Window;
};

}  // namespace

// Focus order B0 L1 B2 B3 B4; the label is never enabled.
TEST_F(TGeneralWindowTest, NavigationSkipsDisabledControlsAndNeverWraps)
{
    struct TCase {
        const char* What;
        std::vector<bool> Enabled;  // B0, B2, B3, B4
        int From;
        int32_t Code;
        int To;
    };
    const TCase cases[] = {
        {"next over the label and a disabled button", {true, false, true, true}, 0, CodeNext, 3},
        {"previous over a disabled button and the label", {true, false, true, true}, 3, CodePrevious, 0},
        {"next from the last control", {true, true, true, true}, 4, CodeNext, 4},
        {"next with only disabled controls after", {true, true, true, false}, 3, CodeNext, 3},
        {"previous from the first control", {true, true, true, true}, 0, CodePrevious, 0},
        {"previous with only disabled controls before", {false, true, true, true}, 2, CodePrevious, 2},
        {"select moves nothing", {true, true, true, true}, 0, CodeSelect, 0},
        {"no focus", {true, true, true, true}, -1, CodeNext, -1},
    };
    TGeneralWindow& window = Open({"B0", "L1", "B2", "B3", "B4"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const char* buttons[] = {"B0", "B2", "B3", "B4"};
        for (int i = 0; i < 4; ++i) window.FindControl(buttons[i])->SetEnabled(c.Enabled[size_t(i)]);
        window.SetFocusedControl(c.From < 0 ? nullptr : window.GetControl(c.From));
        Rig.Sounds->Played.clear();

        window.HandleInput(Key(c.Code), InputEventDown);

        EXPECT_EQ(window.GetFocusedIndex(), c.To);
        const bool moved = c.To != c.From;
        EXPECT_EQ(Rig.Sounds->Played, moved ? std::vector<std::string>{"interface1"} : std::vector<std::string>{});
        for (int i = 0; i < window.ControlCount(); ++i) EXPECT_EQ(window.GetControl(i)->IsFocused(), i == c.To) << i;
    }
}

TEST_F(TGeneralWindowTest, AWindowWithoutControlsIgnoresTheKeys)
{
    MakeWindowSprite(Rig.Frame(), {});
    TGeneralWindow window("Win", false, "");
    window.HandleInput(Key(CodeNext), InputEventDown);
    window.HandleInput(Key(CodePrevious), InputEventUp);
    EXPECT_EQ(window.GetFocusedIndex(), -1);
    EXPECT_TRUE(Rig.Sounds->Played.empty());
    EXPECT_EQ(window.FocusedControl(), nullptr);
}

TEST_F(TGeneralWindowTest, FocusFirstEnabledKeepsAnEnabledFocusAndFailsWithoutOne)
{
    TGeneralWindow& window = Open({"B0", "B1", "B2", "B3"});
    window.EnableAllControls();
    window.SetFocusedControl(window.GetControl(2));
    window.FocusFirstEnabled();
    EXPECT_EQ(window.GetFocusedIndex(), 2);

    // From a disabled focus on to the next enabled one, else back to the first.
    window.GetControl(2)->SetEnabled(false);
    window.FocusFirstEnabled();
    EXPECT_EQ(window.GetFocusedIndex(), 3);
    window.GetControl(3)->SetEnabled(false);
    window.FocusFirstEnabled();
    EXPECT_EQ(window.GetFocusedIndex(), 0);
    EXPECT_EQ(window.FirstEnabledControl(), window.GetControl(0));
    EXPECT_EQ(window.LastEnabledControl(), window.GetControl(1));

    for (int i = 0; i < window.ControlCount(); ++i) window.GetControl(i)->SetEnabled(false);
    EXPECT_THAT(ErrorOf<EAssertionFailed>([&] { window.FocusFirstEnabled(); }),
                StartsWith("GeneralWindow: No enabled control found ("));
    EXPECT_EQ(window.FirstEnabledControl(), nullptr);
}

TEST_F(TGeneralWindowTest, ALabelNeverTakesTheFocusEvenAfterEnableAllControls)
{
    TGeneralWindow& window = Open({"L0", "B1", "L2"});
    window.EnableAllControls();
    EXPECT_FALSE(window.GetControl(0)->IsEnabled());
    window.FocusFirstEnabled();
    EXPECT_EQ(window.GetFocusedIndex(), 1);
    window.HandleInput(Key(CodePrevious), InputEventDown);
    window.HandleInput(Key(CodeNext), InputEventDown);
    EXPECT_EQ(window.GetFocusedIndex(), 1);
    EXPECT_TRUE(Rig.Sounds->Played.empty());
}

TEST_F(TGeneralWindowTest, AButtonShowsFocusByFrameSizeCaptionAndBackground)
{
    TGeneralWindow& window = Open({"B0"});
    TButtonControl& button = Button("B0");
    ASSERT_NE(button.Caption, nullptr);
    ASSERT_NE(button.Background, nullptr);
    EXPECT_EQ(button.Caption->Name, "B0Capt");
    EXPECT_FLOAT_EQ(button.BaseSize.x, ButtonSize.x);
    button.SetEnabled(true);

    window.SetFocusedControl(&button);
    EXPECT_EQ(button.Button->GetActiveFrame(), 1);
    EXPECT_FLOAT_EQ(button.Button->GetSize().x, 110);
    EXPECT_FLOAT_EQ(button.Button->GetSize().y, 33);
    EXPECT_FLOAT_EQ(button.Button->GetPivot().x, 55);
    EXPECT_FLOAT_EQ(button.Button->GetPivot().y, 16.5f);
    EXPECT_FLOAT_EQ(button.Caption->Color.z, CaptionFocusedColor.z);
    EXPECT_EQ(button.Background->BlendMode, BlendAdditive);

    window.SetFocusedControl(nullptr);
    EXPECT_EQ(window.GetFocusedIndex(), -1);
    EXPECT_EQ(button.Button->GetActiveFrame(), 0);
    EXPECT_FLOAT_EQ(button.Button->GetSize().x, 100);
    EXPECT_FLOAT_EQ(button.Button->GetPivot().x, 50);
    EXPECT_FLOAT_EQ(button.Caption->Color.y, 0.98f);
    EXPECT_FLOAT_EQ(button.Caption->Color.z, 0.68f);
    EXPECT_EQ(button.Background->BlendMode, BlendTransparency);

    // Without the grow flag the size stays.
    button.Grow = false;
    button.SetFocused(true);
    EXPECT_FLOAT_EQ(button.Button->GetSize().x, 100);
}

TEST_F(TGeneralWindowTest, ADisabledButtonKeepsItsFocusedLookOnlyWithKeepLook)
{
    TGeneralWindow& window = Open({"B0", "B1"});
    window.EnableAllControls();
    TButtonControl& kept = Button("B0");
    kept.KeepLookWhenDisabled = true;
    window.SetFocusedControl(&kept);
    kept.SetEnabled(false);
    // The frame after the pressed one, still grown.
    EXPECT_EQ(kept.Button->GetActiveFrame(), 3);
    EXPECT_TRUE(kept.IsFocused());
    EXPECT_FLOAT_EQ(kept.Button->GetSize().x, 110);
    // Enabled again, the stored focus flag decides the look.
    kept.SetEnabled(true);
    EXPECT_EQ(kept.Button->GetActiveFrame(), 1);

    TButtonControl& dropped = Button("B1");
    window.SetFocusedControl(&dropped);
    dropped.SetEnabled(false);
    EXPECT_EQ(dropped.Button->GetActiveFrame(), 2);
    EXPECT_FALSE(dropped.IsFocused());
    EXPECT_FLOAT_EQ(dropped.Button->GetSize().x, 100);
    EXPECT_FLOAT_EQ(dropped.Caption->Color.z, 0.68f);
    EXPECT_EQ(window.GetFocusedIndex(), 1);
    dropped.SetEnabled(true);
    EXPECT_EQ(dropped.Button->GetActiveFrame(), 0);
}

// Drawn with the demo world's button pictures: a disabled button is grey,
// whether it dropped its focused look or kept it, and unlike a focused one.
TEST_F(TGeneralWindowTest, ADisabledButtonIsDrawnGreyUnlikeAFocusedOne)
{
    TGeneralWindow& window = Open({"B0", "B1", "B2", "B3"});
    window.EnableAllControls();
    window.SetState(WindowShown);
    window.SetFocusedControl(&Button("B1"));
    Button("B2").SetEnabled(false);
    TButtonControl& kept = Button("B3");
    kept.KeepLookWhenDisabled = true;
    kept.SetFocused(true);
    kept.SetEnabled(false);
    ASSERT_EQ(kept.Button->GetActiveFrame(), 3);

    Rig.Instance->GuiOnly = true;
    const std::unique_ptr<TImageFileData> picture = Rig.Instance->GrabFrame();
    // The largest difference between two channels, averaged over a few
    // pixels about the button's centre (rows bottom-up).
    const auto chroma = [&picture](const TButtonControl& control) {
        const TVec2 centre = control.Button->GetAbsolutePosition();
        int sum = 0, count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const int x = static_cast<int>(centre.x) + dx;
                const int y = picture->Height - 1 - (static_cast<int>(centre.y) + dy);
                const uint8_t* bgr = &picture->Pixels[(static_cast<size_t>(y) * picture->Width + x) * 3];
                sum += std::max({bgr[0], bgr[1], bgr[2]}) - std::min({bgr[0], bgr[1], bgr[2]});
                ++count;
            }
        return sum / count;
    };
    EXPECT_GT(chroma(Button("B1")), 60) << "focused";
    EXPECT_LT(chroma(Button("B2")), 25) << "disabled";
    EXPECT_LT(chroma(kept), 25) << "disabled, keeping its focused look";
}

TEST_F(TGeneralWindowTest, TheVolumeControlClampsShowsItsValueAndSizesItsBar)
{
    MakeWindowSprite(Rig.Frame(), {"V", "LValue"});
    TGeneralWindow window("Win", false, "");
    auto& volume = dynamic_cast<TVolumeControl&>(*window.AddControl("V", ControlVolume));
    volume.ValueText = dynamic_cast<TTextSprite*>(window.FindSprite("LValue"));
    struct TCase {
        float Set, Value;
        const char* Text;
    };
    const TCase cases[] = {{50, 50, "50 %"}, {-5, 0, "0 %"}, {120, 100, "100 %"}, {33.6f, 33.6f, "34 %"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Set);
        volume.SetValue(c.Set);
        EXPECT_FLOAT_EQ(volume.GetValue(), c.Value);
        EXPECT_EQ(volume.ValueText->GetLines(), std::vector<std::string>{c.Text});
        EXPECT_FLOAT_EQ(volume.Bar->GetSize().x, 2 + 108 * c.Value / 100);
    }
    volume.SetFocused(true);
    EXPECT_FLOAT_EQ(volume.Bar->Color.x, 0.75f);
    volume.SetFocused(false);
    EXPECT_FLOAT_EQ(volume.Bar->Color.y, 0.5f);
}

// Held "increase" (Right) moves the value every update step while the
// control is enabled and focused; at 100 it stays and OnChange is not called.
TEST_F(TGeneralWindowTest, AHeldIncreaseKeyMovesTheVolumeUntilItsTop)
{
    MakeWindowSprite(Rig.Frame(), {"V"});
    TGeneralWindow window("Win", false, "");
    auto& volume = dynamic_cast<TVolumeControl&>(*window.AddControl("V", ControlVolume));
    int changes = 0;
    volume.OnChange = [&](TVolumeControl*) { ++changes; };
    volume.SetEnabled(true);
    EXPECT_TRUE(Rig.Instance->TimeManager->IsRegistered(&volume));
    volume.SetFocused(true);
    volume.SetValue(90);
    Rig.Instance->FrameTime = 0.1;
    Rig.SendKey(VK_RIGHT, true);

    Rig.Instance->TimeManager->UpdateTimers(1, 0.025f);
    EXPECT_FLOAT_EQ(volume.GetValue(), 95);
    EXPECT_EQ(changes, 1);
    Rig.Instance->TimeManager->UpdateTimers(1, 0.025f);
    Rig.Instance->TimeManager->UpdateTimers(1, 0.025f);
    EXPECT_FLOAT_EQ(volume.GetValue(), 100);
    EXPECT_EQ(changes, 2);

    // Released, or unfocused, nothing moves.
    Rig.SendKey(VK_RIGHT, false);
    Rig.SendKey(VK_LEFT, true);
    volume.SetFocused(false);
    Rig.Instance->TimeManager->UpdateTimers(1, 0.025f);
    EXPECT_FLOAT_EQ(volume.GetValue(), 100);
    volume.SetEnabled(false);
    EXPECT_FALSE(Rig.Instance->TimeManager->IsRegistered(&volume));
}

TEST_F(TGeneralWindowTest, TheScrollBarFollowsItsPositionAndCount)
{
    MakeWindowSprite(Rig.Frame(), {"V"});
    TGeneralWindow window("Win", false, "");
    auto& bar = dynamic_cast<TScrollBarControl&>(*window.AddControl("V", ControlScrollBar));
    bar.RangeMinimum = 10;
    bar.RangeMaximum = 110;
    struct TCase {
        int Count, Position;
        float Width, X;
    };
    const TCase cases[] = {
        {4, 0, 25, 22.5f},       // width / 2 + minimum
        {4, 2, 25, 66.25f},      // 12.5 + 10 + (100 - 12.5) * 2 / 4
        {4, 4, 25, 110},         // the end of the range
        {1000, 10, 1, 11.495f},  // the width is at least 1
        {0, 0, 100, 60},         // no entries: the whole range, at its start
        {0, 3, 100, 60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " " << c.Position);
        bar.SetCount(c.Count);
        bar.SetPosition(c.Position);
        EXPECT_FLOAT_EQ(bar.Bar->GetSize().x, c.Width);
        EXPECT_FLOAT_EQ(bar.Bar->GetPosition().x, c.X);
    }
    bar.SetEnabled(true);
    bar.SetFocused(true);
    EXPECT_FLOAT_EQ(bar.Bar->Color.x, 0.75f);
}

TEST_F(TGeneralWindowTest, AScrollControlLightsItsArrowsActionButtonAndValue)
{
    MakeWindowSprite(Rig.Frame(), {"S", "Act", "LValue"});
    TGeneralWindow window("Win", false, "");
    auto& scroll = dynamic_cast<TScrollControl&>(*window.AddControl("S", ControlScroll));
    scroll.ActionButton.reset(dynamic_cast<TButtonControl*>(window.MakeControl("Act", ControlButton).release()));
    scroll.ValueText = dynamic_cast<TTextSprite*>(window.FindSprite("LValue"));
    scroll.SetEnabled(true);
    EXPECT_TRUE(scroll.ActionButton->IsEnabled());
    EXPECT_EQ(window.ControlCount(), 1);

    window.SetFocusedControl(&scroll);
    EXPECT_EQ(scroll.LeftArrow->GetActiveFrame(), 1);
    EXPECT_EQ(scroll.RightArrow->GetActiveFrame(), 1);
    EXPECT_EQ(scroll.ActionButton->Button->GetActiveFrame(), 1);
    EXPECT_FLOAT_EQ(scroll.ValueText->Color.z, 1.0f);
    // The glows turn behind the action button.
    window.SetState(WindowShown);
    window.Animate(-1, 0);
    EXPECT_TRUE(window.GetGlow(0)->Visible);
    EXPECT_EQ(window.GetGlow(1)->GetIndex() + 1, scroll.ActionButton->Button->GetIndex());

    scroll.SetEnabled(false);
    EXPECT_FLOAT_EQ(scroll.ValueText->Color.z, 0.68f);
    window.SetFocusedControl(nullptr);
    EXPECT_EQ(scroll.LeftArrow->GetActiveFrame(), 0);
}

// The glows stand behind the focused button, sized by its width, and turn
// by 7 and -8 degrees per second of frame time; without a glowing button
// they hide.
TEST_F(TGeneralWindowTest, TheGlowsTurnBehindTheFocusedButtonWhileShown)
{
    TGeneralWindow& window = Open({"B0", "L1", "B2"});
    window.EnableAllControls();
    window.FocusFirstEnabled();
    window.SetState(WindowShown);
    EXPECT_TRUE(window.GetWindowSprite()->Visible);
    ASSERT_TRUE(Rig.Instance->TimeManager->IsRegistered(&window));
    TSprite* inner = window.GetGlow(0);
    TSprite* outer = window.GetGlow(1);
    EXPECT_FALSE(inner->Visible);
    EXPECT_EQ(inner->GetFilename(), "glow.tga");
    EXPECT_EQ(inner->BlendMode, BlendAdditive);
    EXPECT_FLOAT_EQ(inner->GetAlpha(), 0.75f);
    EXPECT_FLOAT_EQ(outer->GetAlpha(), 0.6f);

    Rig.Instance->FrameTime = 0.5;
    Rig.Instance->TimeManager->UpdateTimers(0, 0.5f);
    Rig.Instance->TimeManager->UpdateTimers(0, 0.5f);
    TGuiButton* b0 = Button("B0").Button;
    for (TSprite* glow : {inner, outer}) {
        EXPECT_TRUE(glow->Visible);
        EXPECT_EQ(glow->GetParent(), b0->GetParent());
        EXPECT_FLOAT_EQ(glow->GetPosition().x, b0->GetPosition().x);
        EXPECT_FLOAT_EQ(glow->GetPosition().y, b0->GetPosition().y);
        EXPECT_LT(glow->GetIndex(), b0->GetIndex());
    }
    EXPECT_EQ(inner->GetIndex() + 1, outer->GetIndex());
    EXPECT_EQ(outer->GetIndex() + 1, b0->GetIndex());
    EXPECT_FLOAT_EQ(inner->GetSize().x, 110 * 1.7f);
    EXPECT_FLOAT_EQ(outer->GetSize().y, 110 * 1.7f * 1.5f);
    EXPECT_FLOAT_EQ(inner->GetPivot().x, inner->GetSize().x / 2);
    EXPECT_FLOAT_EQ(inner->GetRotation(), 7);
    EXPECT_FLOAT_EQ(outer->GetRotation(), -8);

    // To the next button, from a place before it in the same parent.
    window.HandleInput(Key(CodeNext), InputEventDown);
    window.Animate(-1, 0);
    TGuiButton* b2 = Button("B2").Button;
    EXPECT_EQ(outer->GetIndex() + 1, b2->GetIndex());
    EXPECT_EQ(inner->GetIndex() + 1, outer->GetIndex());

    Button("B2").Glow = false;
    window.Animate(-1, 0);
    EXPECT_FALSE(inner->Visible);
    EXPECT_FALSE(outer->Visible);

    window.SetState(WindowHidden);
    EXPECT_FALSE(window.GetWindowSprite()->Visible);
    EXPECT_FALSE(Rig.Instance->TimeManager->IsRegistered(&window));
    // The closing states are only stored.
    window.SetState(WindowClosing);
    EXPECT_EQ(window.GetState(), WindowClosing);
    EXPECT_FALSE(window.GetWindowSprite()->Visible);
}

TEST_F(TGeneralWindowTest, ResetButtonEffectsClearsGlowAndGrow)
{
    TGeneralWindow& window = Open({"B0", "B1"});
    window.ResetButtonEffects();
    for (const char* name : {"B0", "B1"}) {
        EXPECT_FALSE(Button(name).Glow);
        EXPECT_FALSE(Button(name).Grow);
    }
}

TEST_F(TGeneralWindowTest, TheWindowFreesItsSpriteFoundInPlace)
{
    const int before = Rig.Frame().GetChildCount();
    Open({"B0", "L1"});
    EXPECT_EQ(Rig.Frame().GetChildCount(), before + 1);
    Window.reset();
    EXPECT_EQ(Rig.Frame().GetChildCount(), before);
    EXPECT_EQ(Rig.Frame().FindComponent("Win"), nullptr);
}

TEST_F(TGeneralWindowTest, MissingComponentsFailWithTheirNames)
{
    TGeneralWindow& window = Open({"B0", "LText"});
    struct TCase {
        const char* Expected;
        std::function<void()> Call;
    };
    const TCase cases[] = {
        {"GeneralWindow: Window Nowhere not found (", [] { TGeneralWindow("Nowhere", false, ""); }},
        {"GeneralWindow: Window LText not found (", [] { TGeneralWindow("LText", false, ""); }},
        {"GeneralWindow: Control Missing not found (", [&] { window.AddControl("Missing", ControlButton); }},
        {"GeneralWindow: Control Missing not found (", [&] { window.AddControl("Missing", ControlLabel); }},
        {"GeneralWindow: Control B0 not found (", [&] { window.AddControl("B0", ControlLabel); }},
        {"GeneralWindow: Control Missing_Left not found (", [&] { window.AddControl("Missing", ControlScroll); }},
        {"Component Missing_bar not found in Win (", [&] { window.AddControl("Missing", ControlVolume); }},
        {"Component Nothing not found in Win (", [&] { window.FindSprite("Nothing"); }},
    };
    for (const TCase& c : cases) EXPECT_THAT(ErrorOf<EAssertionFailed>(c.Call), StartsWith(c.Expected));
    EXPECT_EQ(window.FindControl("Missing"), nullptr);
}

// Main-menu screens find their sprite in the frames named like their parent
// frame; of two such frames the last one wins.
TEST_F(TGeneralWindowTest, OfTwoFramesNamedLikeTheParentFrameTheLastWins)
{
    TGuiFrame* first = Rig.Framework->AddFrame("Menu", false);
    TGuiFrame* second = Rig.Framework->AddFrame("Menu", false);
    MakeWindowSprite(*first, {"B0"});
    TSprite* last = MakeWindowSprite(*second, {"B0"});
    TGeneralWindow window("Win", false, "Menu");
    EXPECT_EQ(window.GetWindowSprite(), last);
    EXPECT_THAT(ErrorOf<EAssertionFailed>([] { TGeneralWindow("Win", false, "Elsewhere"); }),
                StartsWith("GeneralWindow: Window Win not found ("));
}
