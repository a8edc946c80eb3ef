// A question dialog over the running menu: the real root on a copy of the
// demo world, keys pushed into SDL's queue and taken by the main window's
// message loop, through the input manager to the window manager.
#include "ui/WindowManager.h"

#include "app/MainWindow.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "platform/Application.h"
#include "ui/DialogueWindow.h"
#include "ui/MainMenu.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include "WindowTestRig.h"
#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "support/SdlEvents.h"

#include <vector>

using namespace WindowTest;

TEST(TWindowManagerEndToEnd, DownAndEnterThroughTheMainWindowAnswerNo)
{
    TDemoWorldCopy world("windows");
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->StartIntro();
    MainWindow->KeyPressed = true;  // a key skips the intro
    GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
    ASSERT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());

    TRecordingListener session, owner;
    TWindowManager manager(&session);
    manager.Init(0x2);  // no computer: the main menu has no HUD
    const int menuParts = MainMenu->GetGuiFramework()->GetActiveFrame()->GetChildCount();
    TDialogueWindow* dialog = manager.ShowDialog(&owner, TDialogueWindow::KindQuestion);
    dialog->SetCaption("Quit the game?");
    dialog->SetText("Your progress is saved.");
    TGuiFrame* menuFrame = MainMenu->GetGuiFramework()->GetActiveFrame();
    ASSERT_EQ(dialog->GetWindowSprite()->GetParent(), menuFrame);
    // Fitted to the demo's 1280 x 720 window: the menu is 853 units wide.
    EXPECT_NEAR(dialog->GetWindowSprite()->GetPosition().x, 853.333f / 2, 0.01f);

    DiscardPendingEvents();
    PushKeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN);
    PushKeyEvent(SDL_KEYUP, SDL_SCANCODE_DOWN, SDLK_DOWN);
    PushKeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
    Application->ProcessMessages();

    EXPECT_EQ(owner.Codes(), (std::vector<int32_t>{MessageWindowOnTop, AnswerNo}));
    EXPECT_TRUE(manager.IsOpen(dialog));
    manager.Update();
    EXPECT_EQ(manager.GetTopWindow(), nullptr);
    // The copy of the template is gone (the menu has a "DialogWin" of its own).
    EXPECT_EQ(menuFrame->GetChildCount(), menuParts);
    EXPECT_EQ(owner.Codes().back(), MessageWindowClosed);
    EXPECT_TRUE(session.Received.empty());
}

TEST(TWindowManagerEndToEnd, InitNamesTheMissingInterfaceSounds)
{
    TDemoWorldCopy world("windows");
    world.Remove("Data/interface.sound");
    TRoot root(world.RootPath());
    root.Startup();
    TWindowManager manager(nullptr);
    EXPECT_EQ(ErrorOf([&] { manager.Init(0); }), "File not found: interface.sound");
}
