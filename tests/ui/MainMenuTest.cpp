// The main menu of the demo world, brought up by the root on a copy of the
// world (SDL's offscreen driver, as the test environment sets it) and drawn
// headless; the screenshot is taken through the engine.
#include "ui/MainMenu.h"

#include "app/MainWindow.h"
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/SessionFeatures.h"
#include "gui/GuiButton.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFramework.h"
#include "gui/LineEditor.h"
#include "gui/TextSprite.h"
#include "platform/Application.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/SdlEvents.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class TWorldCopy : public TDemoWorldCopy {
public:
    TWorldCopy() : TDemoWorldCopy("menu") {}
};

struct TRgb {
    int R, G, B;
};

// y counted from the top of the bottom-up BGR picture.
TRgb PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - y) * image.Width + x) * 3];
    return TRgb{p[2], p[1], p[0]};
}

bool IsGold(const TRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }
bool IsNavy(const TRgb& c) { return c.B > c.R + 25 && c.B > 40 && c.R < 90; }
bool IsLight(const TRgb& c) { return c.R > 200 && c.G > 200 && c.B > 180; }

// How many pixels of the rectangle [x0, x1) x [y0, y1) pass the test.
template <class TTest>
int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, TTest test)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(PixelAt(image, x, y))) ++count;
    return count;
}

}  // namespace

TEST(TMainMenu, LoadsTheDemoMenuWithItsButtonsAndTexts)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    root.Startup();

    TGuiFramework* menu = MainMenu->GetGuiFramework();
    ASSERT_NE(menu, nullptr);
    // Fitted to the 1280 x 720 window of the demo's System.ini.
    EXPECT_FLOAT_EQ(menu->Height, 480);
    EXPECT_NEAR(menu->Width, 853.333f, 0.01f);
    ASSERT_NE(menu->GetActiveFrame(), nullptr);
    EXPECT_EQ(menu->GetActiveFrame()->Name, "MainMenu");
    TGuiFrame* frame = menu->GetActiveFrame();
    for (const char* name : {"SingleRace", "Championship", "Multiplayer", "Options", "Exit"})
        EXPECT_NE(dynamic_cast<TGuiButton*>(frame->FindComponent(name)), nullptr) << name;
    auto* title = dynamic_cast<TTextSprite*>(frame->FindComponent("Title"));
    ASSERT_NE(title, nullptr);
    // Translated from its symbol.
    EXPECT_EQ(title->GetLines(), std::vector<std::string>{"Seaway"});
    auto* skipper = dynamic_cast<TGuiEdit*>(frame->FindComponent("SkipperName"));
    ASSERT_NE(skipper, nullptr);
    EXPECT_EQ(skipper->GetText(), "Player");
}

// The intro hands over to the menu as in the running game; then the frame is
// drawn and checked where the layout puts its parts. On 1280 x 720 pixels a
// unit is 1.5 pixels and the 640-unit layout starts 160 pixels from the left.
TEST(TMainMenu, TheMenuScreenshotShowsBackgroundTitleButtonsAndTexts)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->StartIntro();
    GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
    ASSERT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());
    ASSERT_TRUE(Engine->GuiOnly);

    const std::string shot = world.Path("menu.bmp");
    Engine->TakeScreenshot(shot);
    const std::unique_ptr<TImageFileData> image = LoadImageFile(shot);
    ASSERT_EQ(image->Width, 1280);
    ASSERT_EQ(image->Height, 720);
    if (const std::string look = PictureFileName("main-menu.bmp"); !look.empty())
        fs::copy_file(shot, look, fs::copy_options::overwrite_existing);

    auto px = [](float unitsX) { return int(160 + unitsX * 1.5f); };
    auto py = [](float unitsY) { return int(unitsY * 1.5f); };
    // The island's picture behind it all: the sky at the top at both sides,
    // the sea (and the sun's glitter on it) at the bottom.
    const auto isSky = [](const TRgb& c) { return c.B > 180 && c.B > c.R + 50; };
    const auto isSea = [](const TRgb& c) { return c.B > c.R + 15; };
    EXPECT_TRUE(isSky(PixelAt(*image, 40, 20)));
    EXPECT_TRUE(isSky(PixelAt(*image, 1240, 20)));
    EXPECT_GT(Count(*image, 0, 660, 1280, 700, isSea), 1280 * 40 / 3);
    // The gilt title in the middle at the top, and nothing of it at the sides.
    EXPECT_GT(Count(*image, px(200), py(40), px(440), py(90), IsGold), 500);
    EXPECT_EQ(Count(*image, 0, py(40), px(80), py(90), IsGold), 0);
    // The focused first button is gold with its dark caption in the middle;
    // the others are dark blue with light captions.
    EXPECT_TRUE(IsGold(PixelAt(*image, px(230), py(181))));
    EXPECT_GT(Count(*image, px(280), py(170), px(360), py(192), IsNavy), 30);
    for (const float top : {211.0f, 261.0f, 311.0f, 361.0f}) {
        SCOPED_TRACE(top);
        EXPECT_TRUE(IsNavy(PixelAt(*image, px(230), py(top + 20))));
        EXPECT_GT(Count(*image, px(280), py(top + 9), px(360), py(top + 31), IsLight), 30);
    }
    // The skipper's name box: light, with dark text at its left.
    EXPECT_TRUE(IsLight(PixelAt(*image, px(430), py(441))));
    EXPECT_GT(Count(*image, px(268), py(432), px(320), py(450), IsNavy), 10);
    // The hints at the bottom left edge of the window.
    EXPECT_GT(Count(*image, 10, py(456), 300, py(476), [](const TRgb& c) { return c.R > 150 && c.B > 150; }), 40);
    // Not a test pattern: many different colours.
    std::set<int> colours;
    for (int y = 0; y < image->Height; y += 4)
        for (int x = 0; x < image->Width; x += 4) {
            const TRgb c = PixelAt(*image, x, y);
            colours.insert((c.R / 8) << 10 | (c.G / 8) << 5 | (c.B / 8));
        }
    EXPECT_GT(colours.size(), 500u);
}

// The menu's name box takes typing through the main window once the menu
// focuses it, and gives the keyboard up when it loses the focus.
TEST(TMainMenu, TypingReachesTheFocusedNameBox)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->StartIntro();
    GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
    ASSERT_EQ(GameManager->FlowState, TFlowState::Menu);
    auto* skipper =
        dynamic_cast<TGuiEdit*>(MainMenu->GetGuiFramework()->GetActiveFrame()->FindComponent("SkipperName"));
    ASSERT_NE(skipper, nullptr);
    EXPECT_FALSE(MainWindow->FocusedControl);

    MainMenu->GetGuiFramework()->SetFocusedControl(skipper);
    EXPECT_TRUE(MainWindow->FocusedControl);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKeyDown(SDL_SCANCODE_S, SDLK_s);
    PushTextInput("s");
    PushKeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    PushKeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    PushKeyDown(SDL_SCANCODE_A, SDLK_a);
    PushTextInput("a");
    Application->ProcessMessages();
    EXPECT_EQ(skipper->GetText(), "Playea");

    MainMenu->GetGuiFramework()->SetFocusedControl(nullptr);
    EXPECT_FALSE(MainWindow->FocusedControl);
    EXPECT_EQ(GetKeyboardFocus(), nullptr);
    PushTextInput("x");
    Application->ProcessMessages();
    EXPECT_EQ(skipper->GetText(), "Playea");
}

TEST(TMainMenu, EnterOnTheShownMenuMakesTheFirstProfileAndAsksForAQuickRace)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->StartIntro();
    GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
    ASSERT_EQ(GameManager->FlowState, TFlowState::Menu);
    ASSERT_EQ(GameManager->ProfileCount(), 0);
    auto* skipper =
        dynamic_cast<TGuiEdit*>(MainMenu->GetGuiFramework()->GetActiveFrame()->FindComponent("SkipperName"));
    ASSERT_NE(skipper, nullptr);
    skipper->SetText("Skipper Jo");

    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Application->ProcessMessages();
    ASSERT_EQ(GameManager->ProfileCount(), 1);
    EXPECT_EQ(GameManager->SelectedProfile, 0);
    EXPECT_NE(world.UserRead("Game/Profiles.xml").find("Skipper Jo"), std::string::npos);
    ASSERT_NE(GameManager->NextFeatures(), nullptr);
    EXPECT_TRUE(GameManager->NextFeatures()->BackToMenu);
    EXPECT_TRUE(Engine->OnLoadEvent);
}
