#include "gui/GuiControl.h"

#include "core/EngineError.h"
#include "gui/GuiFramework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TGuiControl, FocusAndHoverGoThroughTheFrameworkWithTheirHandlers)
{
    TGuiFramework framework(640, 480);
    TGuiFrame* frame = framework.GetActiveFrame();
    auto* a = MakeChild<TGuiControl>(frame, "a");
    auto* b = MakeChild<TGuiControl>(frame, "b");
    std::vector<std::string> events;
    for (TGuiControl* c : {a, b}) {
        c->OnMouseEnter = [&](TGuiControl* sender, TShiftState, int x, int) {
            events.push_back("enter " + sender->Name + " " + std::to_string(x));
        };
        c->OnMouseLeave = [&](TGuiControl* sender, TShiftState, int, int) {
            events.push_back("leave " + sender->Name);
        };
    }
    framework.SetFocusedControl(a);
    framework.SetFocusedControl(b);
    EXPECT_FALSE(a->GetFocused());
    EXPECT_TRUE(b->GetFocused());
    framework.SetHoverControl(a, 0, 5, 6);
    framework.SetHoverControl(a, 0, 7, 8);  // already hovered: nothing
    framework.SetHoverControl(b, 0, 9, 9);
    EXPECT_EQ(events, (std::vector<std::string>{"enter a 5", "leave a", "enter b 9"}));

    // A copy takes the handlers, not the focus.
    TGuiControl copy("copy", nullptr);
    copy.Assign(*b);
    EXPECT_FALSE(copy.GetFocused());
    copy.MouseEnter(0, 1, 2);
    EXPECT_EQ(events.back(), "enter copy 1");

    framework.SetActiveFrame("");  // a successful switch clears both
    EXPECT_EQ(framework.GetFocusedControl(), nullptr);
    EXPECT_EQ(framework.GetHoverControl(), nullptr);
    EXPECT_FALSE(b->GetFocused());
}

// A control freed while another framework is current must still leave the
// framework that holds it, and must not touch the current one.
TEST(TGuiControl, AFreedControlLeavesItsOwnFrameworkNotTheCurrentOne)
{
    TGuiFramework menu(640, 480);
    TGuiFramework hud(640, 480);
    auto* menuButton = MakeChild<TGuiControl>(menu.GetActiveFrame(), "menuButton");
    auto* hudButton = MakeChild<TGuiControl>(hud.GetActiveFrame(), "hudButton");
    auto* hudHover = MakeChild<TGuiControl>(hud.GetActiveFrame(), "hudHover");
    menu.SetFocusedControl(menuButton);
    menu.SetHoverControl(menuButton, 0, 0, 0);
    hud.SetFocusedControl(hudButton);
    hud.SetHoverControl(hudHover, 0, 0, 0);
    SetGuiFramework(&menu);

    delete hudButton;
    delete hudHover;
    EXPECT_EQ(hud.GetFocusedControl(), nullptr);
    EXPECT_EQ(hud.GetHoverControl(), nullptr);
    EXPECT_EQ(menu.GetFocusedControl(), menuButton);
    EXPECT_EQ(menu.GetHoverControl(), menuButton);

    // Clearing the HUD later touches no freed control.
    hud.Clear();
    EXPECT_EQ(hud.GetFrameCount(), 0);
}
