#include "flow/GameManager.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/MessageBoxHook.h"
#include "engine/Engine.h"
#include "flow/GameMenu.h"

TGameManager* GameManager = nullptr;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("GameManager", text);
}

}  // namespace

TGameManager::TGameManager()
{
    ENGINE_ASSERT(GameManager == nullptr, "Only one instance of TGameManager allowed");
    GameManager = this;
    GameFlow = this;
}

TGameManager::~TGameManager()
{
    if (Initialized) {
        if (Engine != nullptr) Engine->OnUpdate = nullptr;
        if (Console != nullptr) Console->UnregisterListener(this);
    }
    if (GameFlow == this) GameFlow = nullptr;
    if (GameManager == this) GameManager = nullptr;
}

void TGameManager::Init()
{
    ENGINE_ASSERT(Engine != nullptr, "TGameManager.Init: no engine");
    Engine->OnUpdate = [this](TEngine& engine, double dt) { UpdateGame(engine, dt); };
    SelectedProfile = -1;
    if (Console != nullptr) Console->RegisterListener("GameManager", this);
    Initialized = true;
    LoadProfiles();
}

void TGameManager::LoadProfiles()
{
    ENGINE_ASSERT(FileServices != nullptr, "TGameManager.LoadProfiles: no file services");
    if (ProfilesFile == nullptr) {
        const std::string salt =
            FileServices->GetSystemSettings().ReadString("Profiles", "IntegritySalt", DefaultIntegritySalt);
        ProfilesFile = std::make_unique<TProfilesFile>(
            FileServices->GetUserPath(), salt,
            [](const std::string& source, const std::string& text) { Log(source + ": " + text); });
    }
    SelectedProfile = -1;
    if (ProfilesFile->Load() == TProfilesFile::TLoadResult::Failed)
        ShowHookedMessageBox("Integrity check failed!",
                             "Game state file was corrupted. If it's your work, then put "
                             "it back otherwise is all lost, sorry...");
}

void TGameManager::UpdateGame(TEngine& /*engine*/, double dt)
{
    switch (FlowState) {
    case TFlowState::Session:
        // No session runs yet.
        break;
    case TFlowState::Menu:
        if (GameMenu != nullptr) GameMenu->Update(dt);
        break;
    case TFlowState::Intro: UpdateIntro(); break;
    case TFlowState::None:
    case TFlowState::Loading: break;
    }
}

void TGameManager::StartIntro()
{
    FlowState = TFlowState::Intro;
    // The intro's screens are GUI only.
    if (Engine != nullptr) Engine->GuiOnly = true;
}

void TGameManager::UpdateIntro()
{
    // The logo sequence of "start.xml" comes with the GUI; until then the
    // intro ends at once.
    FlowState = TFlowState::Menu;
    if (GameMenu != nullptr) GameMenu->Show();
}

void TGameManager::SaveProfiles(bool settingsOnly)
{
    Log(settingsOnly ? "SaveProfiles (settings only)" : "SaveProfiles");
    if (ProfilesFile == nullptr) return;
    // The selected profile's write-back comes with the game state; the
    // document is kept as loaded until then.
    try {
        ProfilesFile->Save();
    } catch (const std::exception& error) {
        // Shutdown and the menus go on: the last good file is still there.
        if (Console != nullptr) Console->Log("@#! GameManager", error.what(), true);
    }
}

void TGameManager::ExecuteCommand(const std::vector<std::string>& /*tokens*/) {}
