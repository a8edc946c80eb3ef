#include "flow/GameManager.h"

#include "core/EngineError.h"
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
    Log(settingsOnly ? "SaveProfiles (settings only): no profiles file yet" : "SaveProfiles: no profiles file yet");
}

void TGameManager::ExecuteCommand(const std::vector<std::string>& /*tokens*/) {}
