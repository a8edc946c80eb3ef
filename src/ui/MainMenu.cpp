#include "ui/MainMenu.h"

#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"

TMainMenu* MainMenu = nullptr;

namespace {

// The menu framework's virtual screen until its layout sets its own.
constexpr float MenuWidth = 640;
constexpr float MenuHeight = 480;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("MainMenu", text);
}

}  // namespace

TMainMenu::TMainMenu()
{
    ENGINE_ASSERT(MainMenu == nullptr, "Only one instance of TMainMenu allowed");
    MainMenu = this;
    GameMenu = this;
}

TMainMenu::~TMainMenu()
{
    // The engine's slot must not keep a framework that is gone.
    if (Engine != nullptr && GuiFramework != nullptr && Engine->GuiFramework == GuiFramework.get())
        Engine->GuiFramework = nullptr;
    GuiFramework.reset();
    if (GameMenu == this) GameMenu = nullptr;
    if (MainMenu == this) MainMenu = nullptr;
}

void TMainMenu::LoadGui()
{
    ENGINE_ASSERT(FileServices != nullptr, "TMainMenu.LoadGui: no file services");
    const std::string layout = FileServices->FindFile("menu.xml");
    GuiFramework = std::make_unique<TGuiFramework>(MenuWidth, MenuHeight);
    LoadGuiFile(*GuiFramework, layout, true);
    if (Language != nullptr) Language->TranslateGui(GuiFramework.get());
    Log("Layout " + layout + " loaded");
}

void TMainMenu::Show()
{
    if (Engine == nullptr || GuiFramework == nullptr) return;
    // The menu shows pictures only: no scene behind it.
    Engine->RootNode.reset();
    Engine->SetGuiFramework(GuiFramework.get());
    Engine->GuiOnly = true;
    if (MainWindow != nullptr) MainWindow->FitGuiToWindow();
    Log("Shown");
}

void TMainMenu::Update(double /*dt*/) {}
