#include "ui/MainMenu.h"

#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"

TMainMenu* MainMenu = nullptr;

namespace {

// The menu framework's virtual screen until its layout sets its own.
constexpr float MenuWidth = 640;
constexpr float MenuHeight = 480;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("MainMenu", text);
}

bool SoundEnabled() { return SoundManager != nullptr && !SoundManager->Disabled; }

// The music gain of the menu while no profile is selected.
constexpr float MenuMusicGain = 0.55f;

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
    if (InputManager != nullptr) InputManager->UnbindListener(this);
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
    if (SoundEnabled()) SoundManager->SetMasterGain(0.4f);
}

void TMainMenu::Show(int screen)
{
    CurrentScreen = screen;
    if (Engine == nullptr || GuiFramework == nullptr) return;
    // The menu shows pictures only: no scene behind it (its owner frees it).
    Engine->RootNode = nullptr;
    Engine->SetGuiFramework(GuiFramework.get());
    Engine->GuiOnly = true;
    if (MainWindow != nullptr) MainWindow->FitGuiToWindow();
    if (SoundEnabled()) {
        // Whatever played before fades while the menu comes up.
        SoundManager->SetThreadedMusic(true);
        SoundManager->FadeOutMusic(2.0f);
    }
    if (InputManager != nullptr) InputManager->BindListener(1, this);
    Log("Shown on screen " + std::to_string(screen));
}

void TMainMenu::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    if (event != InputEventDown || reader.Index != 5 || CurrentScreen == 0 || GameManager == nullptr) return;
    if (GameManager->ProfileCount() == 0) {
        GameManager->SelectProfile(GameManager->NewProfile());
        TGuiComponent* frame = GuiFramework != nullptr ? GuiFramework->GetActiveFrame() : nullptr;
        auto* name = frame != nullptr ? dynamic_cast<TGuiEdit*>(frame->FindComponent("SkipperName")) : nullptr;
        if (GameState != nullptr && name != nullptr && !name->GetText().empty())
            GameState->SetPlayerName(name->GetText());
        GameManager->SaveProfiles(false);
    }
    GameManager->SelectProfile(0);
    GameManager->StartQuickRace();
}

void TMainMenu::Hide()
{
    CurrentScreen = 0;
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    if (Engine != nullptr && GuiFramework != nullptr && Engine->GuiFramework == GuiFramework.get())
        Engine->SetGuiFramework(nullptr);
    Log("Hidden");
}

void TMainMenu::Update(double /*dt*/)
{
    if (SoundEnabled()) {
        auto lock = SoundManager->LockMusic();
        TStreamSoundSource* music = SoundManager->GetMusicSource();
        if (!music->IsPlaying()) {
            lock.unlock();
            SoundManager->SetThreadedMusic(false);
            lock.lock();
            music->SetGain(MenuMusicGain);
            SoundManager->PlayMusic(std::make_shared<TOggSoundStream>(FileServices->FindFile("MenuLoop.ogg")));
            // Playing a stream as music turns its looping off; the menu's
            // loop is seamless only when the stream rewinds on its own.
            music->SetLooping(true);
        }
    }
}
