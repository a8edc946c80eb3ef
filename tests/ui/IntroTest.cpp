// The intro of the demo world under the root on a copy of the world, stepped
// by hand with whole update steps.
#include "ui/Intro.h"

#include "app/MainWindow.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "ui/MainMenu.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"

#include <cmath>

namespace {

constexpr double Step = 0.01;

class TIntroRig {
public:
    TIntroRig() : World("intro"), Game(World.RootPath())
    {
        Game.Startup();
        GameManager->StartIntro();
    }
    // Steps until the intro ends or the time is up; the seconds stepped.
    static double RunFor(double seconds)
    {
        double stepped = 0;
        while (stepped < seconds - 1e-9 && GameManager->FlowState == TFlowState::Intro) {
            GameManager->UpdateGame(*Engine, Step);
            stepped += Step;
        }
        return stepped;
    }

    TDemoWorldCopy World;
    TRoot Game;
};

}  // namespace

TEST(TIntro, WithoutAKeyTheSequenceLastsFourteenAndAHalfSeconds)
{
    TIntroRig rig;
    ASSERT_NE(Intro, nullptr);
    ASSERT_EQ(GameManager->FlowState, TFlowState::Intro);
    EXPECT_NE(Engine->GuiFramework, MainMenu->GetGuiFramework());
    EXPECT_TRUE(Intro->GetLogo(0)->Visible);
    EXPECT_FALSE(Intro->GetLogo(1)->Visible);
    TIntroRig::RunFor(14.4);
    EXPECT_EQ(GameManager->FlowState, TFlowState::Intro);
    EXPECT_EQ(Intro->GetPhase(), 2);
    const double rest = TIntroRig::RunFor(1.0);
    EXPECT_EQ(GameManager->FlowState, TFlowState::Menu);
    EXPECT_NEAR(14.4 + rest, 14.5, 0.05);
    // The intro is gone and the menu shows the profile choice.
    EXPECT_EQ(Intro, nullptr);
    EXPECT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenProfiles);
}

TEST(TIntro, AKeyEndsTheWholeSequenceAtTheNextUpdate)
{
    for (const double at : {0.0, 3.0, 7.5, 12.0}) {
        SCOPED_TRACE(at);
        TIntroRig rig;
        TIntroRig::RunFor(at);
        ASSERT_EQ(GameManager->FlowState, TFlowState::Intro);
        // The main window raises the flag on a key-down message.
        TPlatformEvent event;
        event.Kind = TPlatformEventKind::Key;
        event.KeyMessage.Message = WM_KEYDOWN;
        event.KeyMessage.WParam = 0x20;
        event.KeyMessage.LParam = 1;
        bool handled = false;
        MainWindow->OnMessage(event, handled);
        ASSERT_TRUE(MainWindow->KeyPressed);
        EXPECT_EQ(GameManager->FlowState, TFlowState::Intro);
        GameManager->UpdateGame(*Engine, Step);
        EXPECT_EQ(GameManager->FlowState, TFlowState::Menu);
        EXPECT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());
    }
}

TEST(TIntro, LogosZoomThenSlideCentredOnTheLayout)
{
    TIntroRig rig;
    const float width = Engine->GuiFramework->Width;
    // The demo window is 16:9: wider than the 640-unit layout.
    ASSERT_NEAR(width, 853.333f, 0.01f);
    // Phase 0 at t = 0.5 (2.5 s): size 100 + 100 sqrt(0.5), alpha 1, centred.
    TIntroRig::RunFor(2.5);
    const TAbstractSprite* logo = Intro->GetLogo(0);
    EXPECT_NEAR(logo->GetSize().x, 100 + 100 * std::sqrt(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(logo->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(logo->GetPosition().x, width / 2);
    EXPECT_FLOAT_EQ(logo->GetPivot().x, logo->GetSize().x / 2);
    // Phase 1 near its end fades out (t = 0.95 of 5 s).
    TIntroRig::RunFor(2.5 + 4.75);
    EXPECT_EQ(Intro->GetPhase(), 1);
    EXPECT_NEAR(Intro->GetLogo(1)->GetAlpha(), 1 - (0.95f - 0.85f) / 0.15f, 0.02f);
    EXPECT_NEAR(Intro->GetLogo(1)->GetSize().x, 200 + 100 * std::sqrt(0.95f), 0.5f);
    // Phase 2: the targets are the layout's positions moved by the margin.
    TIntroRig::RunFor(0.25 + 0.9);  // t = 0.2 in the slide
    ASSERT_EQ(Intro->GetPhase(), 2);
    const float margin = (width - 640) / 2;
    EXPECT_FLOAT_EQ(Intro->GetSlideTarget().x, 200 + margin);
    EXPECT_FLOAT_EQ(Intro->GetTitleTarget().x, 420 + margin);
    const float t = Intro->GetPhaseTime() / 4.5f;
    const float u = std::min(2 * t, 1.0f);
    const float k = std::sin(1.7f * u * u * u * u);
    const float start = -Intro->GetLogo(2)->GetSize().x;
    EXPECT_NEAR(Intro->GetLogo(2)->GetPosition().x, start + (200 + margin - start) * k, 0.01f);
    EXPECT_FALSE(Intro->GetStar()->Visible);
    // Past t = 0.9 the star shows and the screen whitens.
    TIntroRig::RunFor(3.2);
    ASSERT_EQ(Intro->GetPhase(), 2);
    EXPECT_TRUE(Intro->GetStar()->Visible);
    EXPECT_TRUE(Intro->GetBlank()->Visible);
    EXPECT_GT(Intro->GetBlank()->GetAlpha(), 0.0f);
    // Settled just short of the target: sin 1.7.
    EXPECT_NEAR(Intro->GetLogo(2)->GetPosition().x, start + (200 + margin - start) * std::sin(1.7f), 0.01f);
}
