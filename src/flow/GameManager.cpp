#include "flow/GameManager.h"

#include "app/GameDataBase.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/MessageBoxHook.h"
#include "core/PathMapping.h"
#include "engine/Engine.h"
#include "environment/EnvironmentBuilder.h"
#include "flow/Album.h"
#include "flow/GameMenu.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/MultiRace.h"
#include "flow/NetPlay.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SessionFeatures.h"
#include "flow/SingleFreeRide.h"
#include "flow/SingleRace.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"
#include "world/DolphinSpace.h"
#include "world/GameScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

TGameManager* GameManager = nullptr;

namespace {

// The music keeps playing while the main thread blocks (loading) or the
// menus change; the session takes it back when it plays a track. Silence
// needs no thread.
void HandMusicToThread()
{
    if (SoundManager == nullptr || SoundManager->Disabled) return;
    auto lock = SoundManager->LockMusic();
    if (SoundManager->GetMusicSource()->IsPlaying()) SoundManager->SetThreadedMusic(true);
}

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("GameManager", text);
}

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

// The loading screen's virtual height; its pictures are laid out on 640.
constexpr float LoadingHeight = 480;
constexpr float LoadingLayoutWidth = 640;

const TDataEntity& Entity(const TDataAttrib& attribute) { return dynamic_cast<const TDataEntity&>(attribute); }

}  // namespace

TGameManager::TGameManager()
{
    ENGINE_ASSERT(GameManager == nullptr, "Only one instance of TGameManager allowed");
    LobbyObject = std::make_unique<TNetPlayManager>();
    LobbyObject->ServiceMaker = [this]() -> TNetPlayService& { return NetService(); };
    DolphinSpaceObject = std::make_unique<TDolphinSpace>();
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
    };
    TickCount = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    GameManager = this;
    GameFlow = this;
    // The start-up batch runs before Init: its lines for the game manager
    // wait until Init has the data and the engine they need.
    if (Console != nullptr) Console->RegisterListener("GameManager", this);
}

TGameManager::~TGameManager()
{
    if (Initialized && Engine != nullptr) Engine->OnUpdate = nullptr;
    if (Console != nullptr) Console->UnregisterListener(this);
    IntroObject.reset();
    // A session still running goes as any other stop does, while the
    // engine and its GL context are there.
    if (Engine != nullptr) StopSession(false);
    // The session borrows the scene and the game state: it goes first.
    SessionObject.reset();
    SceneObject.reset();
    if (Engine != nullptr && LoadingGui != nullptr && Engine->GuiFramework == LoadingGui.get())
        Engine->SetGuiFramework(nullptr);
    LoadingGui.reset();
    GameStateObject.reset();
    OwnedFeatures.reset();
    NextSession = nullptr;
    ServiceObject.reset();
    LobbyObject.reset();
    DolphinSpaceObject.reset();
    if (GameFlow == this) GameFlow = nullptr;
    if (GameManager == this) GameManager = nullptr;
}

void TGameManager::Init()
{
    ENGINE_ASSERT(Engine != nullptr, "TGameManager.Init: no engine");
    Engine->OnUpdate = [this](TEngine& engine, double step) { UpdateGame(engine, step); };
    Initialized = true;
    LoadProfiles();
    SelectProfile(-1);
    if (Console != nullptr) Console->RegisterListener("GameManager", this);
}

void TGameManager::RunStartupCommands()
{
    for (const std::vector<std::string>& tokens : std::exchange(StartupCommands, {})) {
        try {
            ExecuteCommand(tokens);
        } catch (const std::exception& error) {
            Reply(std::string("- Uncaught exception: ") + error.what());
        }
    }
}

// The flow -----------------------------------------------------------------------------

void TGameManager::UpdateGame(TEngine& /*engine*/, double step)
{
    // The step of a pending load is not a number; no clock or timer may
    // take it, so it reaches nothing.
    if (std::isnan(step)) return;
    // In the frame loop, where a load they ask for can run.
    if (!StartupCommands.empty()) RunStartupCommands();
    // Received datagrams reach their listener on the main thread, first.
    if (ServiceObject != nullptr) ServiceObject->DeliverReceived();
    switch (FlowState) {
    case TFlowState::Session:
        if (SessionObject == nullptr) break;
        SessionObject->Update(step);
        DolphinSpaceObject->Advance(step);
        if (SessionObject->Finished) {
            if (!SessionObject->IsRace || SessionObject->BackToMenu) {
                ReturnToMenu();
            } else if (GameStateObject != nullptr) {
                StartFreeRide(GameStateObject->FreeRideFeatures());
            }
        }
        break;
    case TFlowState::Menu:
        if (GameMenu != nullptr) GameMenu->Update(static_cast<float>(step));
        LobbyObject->UpdateLobby(step);
        if (LobbyObject->GetState() == TNetRandezVous::SessionFired && LobbyObject->JoinedSession() != nullptr)
            StartMultiRace(LobbyObject->JoinedSession());
        break;
    case TFlowState::Intro: UpdateIntro(step); break;
    case TFlowState::None:
    case TFlowState::Loading: break;
    }
}

void TGameManager::StartIntro()
{
    FlowState = TFlowState::Intro;
    // The intro's screens are GUI only.
    if (Engine != nullptr) Engine->GuiOnly = true;
    IntroObject.reset();
    if (GameIntroMaker) {
        IntroObject = GameIntroMaker();
        IntroObject->Start();
    }
}

void TGameManager::UpdateIntro(double step)
{
    if (IntroObject == nullptr) return ReturnToMenu();
    IntroObject->Update(step);
    // It returned to the menu from inside its update: it goes only now.
    if (FlowState != TFlowState::Intro) IntroObject.reset();
}

void TGameManager::ReturnToMenu()
{
    HandMusicToThread();
    if (FlowState == TFlowState::Session) StopSession(false);
    FlowState = TFlowState::Menu;
    int screen = ProfileMainScreen;
    if (SelectedProfile == -1)
        screen = ProfileChoiceScreen;
    else if (LobbyObject->GetState() == TNetRandezVous::Room)
        screen = NetworkRoomScreen;
    if (GameMenu != nullptr) GameMenu->Show(screen);
}

void TGameManager::SetNextFeatures(std::unique_ptr<TSessionFeatures> features)
{
    // A pending request keeps its features: the engine ignores the new one.
    if (Engine != nullptr && Engine->OnLoadEvent) return;
    OwnedFeatures = std::move(features);
    NextSession = OwnedFeatures.get();
}

void TGameManager::RequestLoad()
{
    ENGINE_ASSERT(Engine != nullptr, "TGameManager: no engine to load with");
    Engine->StartLoading([this] { LoadSession(); });
}

int TGameManager::RandomIndex(int count)
{
    const int index = static_cast<int>(Random() * count);
    return std::clamp(index, 0, count - 1);
}

void TGameManager::StartQuickRace()
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TGameManager.StartQuickRace: no game data");
    auto features = std::make_unique<TSingleRaceFeatures>();
    features->BackToMenu = true;

    // Each search visits every entry at most once: without a match it ends.
    const TListAttrib& boats = GameDataBase->GetBoats();
    const TDataEntity* boat = nullptr;
    if (boats.GetCount() > 0) {
        const int first = RandomIndex(boats.GetCount());
        for (int n = 0; n < boats.GetCount() && boat == nullptr; ++n) {
            const TDataEntity& candidate = Entity(boats.GetItem((first + n) % boats.GetCount()));
            if (candidate.HasAttrib("Category") && candidate.GetAttrib("Category").AsInt() != 0) boat = &candidate;
        }
    }
    if (boat == nullptr) {
        if (Console != nullptr) Console->Log("@#! GameManager", "StartQuickRace: no boat has a category");
        return;
    }
    features->BoatAssembly = boat->GetAttrib("Assembly").AsInt();
    const int skins = boat->HasAttrib("Skins") ? boat->GetAttrib("Skins").AsInt() : 1;
    features->Skin = 1 + RandomIndex(std::max(skins, 1));

    const TDataAttrib& maps = GameDataBase->GetEntity("World").GetAttrib("Maps");
    std::vector<int> order(static_cast<size_t>(maps.GetCount()));
    for (int i = 0; i < maps.GetCount(); ++i) order[static_cast<size_t>(i)] = i;
    // Random picks without repeats, so the search ends.
    const TDataEntity* map = nullptr;
    for (size_t left = order.size(); left > 0 && map == nullptr; --left) {
        const size_t pick = static_cast<size_t>(RandomIndex(static_cast<int>(left)));
        const std::string name = maps.GetItem(order[pick]).Name;
        std::swap(order[pick], order[left - 1]);
        const auto& root = GameDataBase->GetRoot();
        const auto found =
            std::find_if(root.begin(), root.end(), [&](const auto& entry) { return entry.second->Name == name; });
        if (found == root.end() || !found->second->HasAttrib("Races")) continue;
        if (found->second->GetAttrib("Races").GetCount() == 0) continue;
        if (GameStateObject == nullptr || !GameStateObject->IsUnlocked(name)) continue;
        map = found->second.get();
    }
    if (map == nullptr) {
        if (Console != nullptr) Console->Log("@#! GameManager", "StartQuickRace: no unlocked map has a race");
        return;
    }
    features->MapName = map->Name;
    features->SetRace(RandomIndex(map->GetAttrib("Races").GetCount()));
    features->ChooseOpponents(GameStateObject->Character());
    SetNextFeatures(std::move(features));
    RequestLoad();
}

void TGameManager::StartFreeRide(std::unique_ptr<TSessionFeatures> features)
{
    SetNextFeatures(std::move(features));
    RequestLoad();
}

void TGameManager::StartSingleRace(std::unique_ptr<TSessionFeatures> features)
{
    SetNextFeatures(std::move(features));
    RequestLoad();
}

void TGameManager::StartMultiRace(TMultiRaceFeatures* features)
{
    if (Engine != nullptr && Engine->OnLoadEvent) return;
    // The host drives the computer boats: the race's field less the humans.
    if (features != nullptr && features->OpponentCount() == 0 && LobbyObject->Role() == TNetPlayManager::RoleHost &&
        GameDataBase != nullptr && GameStateObject != nullptr) {
        const TDataEntity* race = nullptr;
        for (const auto& entry : GameDataBase->GetRoot())
            if (entry.second->Name == features->MapName && entry.second->HasAttrib("Races")) {
                const TDataAttrib& races = entry.second->GetAttrib("Races");
                for (int i = 0; i < races.GetCount(); ++i)
                    if (races.GetItem(i).Name == features->RaceName) race = &Entity(races.GetItem(i));
            }
        if (race != nullptr && race->HasAttrib("MaxRacers")) {
            features->MaxRacers = race->GetAttrib("MaxRacers").AsInt() - std::max(features->JoinedPlayers - 1, 0);
            features->ChooseOpponents(GameStateObject->Character());
        }
    }
    OwnedFeatures.reset();
    NextSession = features;
    RequestLoad();
}

// The load ----------------------------------------------------------------------------------

void TGameManager::StepFrame()
{
    if (Engine != nullptr && Engine->Window != nullptr) Engine->StepFrame();
}

void TGameManager::LoadSession()
{
    ENGINE_ASSERT(Engine != nullptr && FileServices != nullptr, "TGameManager.LoadSession: no engine");
    ENGINE_ASSERT(NextSession != nullptr, "TGameManager.LoadSession: no session features");
    // 1-3: the menu goes, the music plays on in its own thread while the load
    // blocks, the old session goes (its resources stay locked).
    if (FlowState == TFlowState::Menu && GameMenu != nullptr) GameMenu->Hide();
    HandMusicToThread();
    StopSession(true);
    // 4-5. While the load runs, the builders report their steps here; scenes
    // built outside a load (the menu's picture, tools) report to nobody.
    FlowState = TFlowState::Loading;
    struct TProgressHook {
        explicit TProgressHook(TGameManager& manager)
        {
            // A boat the session's start builds (the home menu's choice) comes
            // after the last step and reports nothing.
            SetEnvironmentProgressHook([&manager](const std::string& step) {
                if (manager.FlowState == TFlowState::Loading) manager.ReportLoadingProgress(step);
            });
        }
        ~TProgressHook() { SetEnvironmentProgressHook({}); }
        TProgressHook(const TProgressHook&) = delete;
        TProgressHook& operator=(const TProgressHook&) = delete;
    } progressHook(*this);
    Log("Loading session");
    ShowLoadingScreen();
    StepFrame();
    // 6-7
    FileServices->SetDefaultPaths();
    OpenLoadingFile(NextSession->MapName, NextSession->RaceName);
    // 8
    ReportLoadingProgress("particle textures");
    Engine->ParticleManager->LoadEffectTextures();
    // 9
    SceneObject = std::make_unique<TGameScene>();
    if (SceneLoader)
        SceneLoader(*SceneObject, NextSession->MapName, NextSession->RaceName);
    else
        SceneObject->Load(NextSession->MapName, NextSession->RaceName);
    Engine->RootNode = SceneObject.get();
    // 10
    ReportLoadingProgress("game session");
    SessionObject = SessionMaker ? SessionMaker(*NextSession) : MakeSession(*NextSession);
    ENGINE_ASSERT(SessionObject != nullptr, "TGameManager.LoadSession: no session made");
    // 11
    if (Engine->SoundEnvironment != nullptr && !Engine->SoundEnvironment->HasSoundBank("interface"))
        CreateSoundScene(FileServices->FindFile("interface.sound"), nullptr);
    // 12
    ReportLoadingProgress("traffic");
    DolphinSpaceObject->Populate();
    SceneObject->Settle();
    // 13
    Engine->TextureManager->Unlock();
    Engine->MeshManager->Unlock();
    // 14
    ReportLoadingProgress("starting");
    FlowState = TFlowState::Session;
    if (TGuiFramework* hud = SessionObject->HudGui()) Engine->SetGuiFramework(hud);
    SessionObject->Start();
    Engine->GuiOnly = false;
    Engine->SetPaused(false);
    Engine->SetPhysicsPaused(false);
    SessionObject->SetPause(false);
    // 15
    LoadingFile.reset();
    if (Engine->GuiFramework != LoadingGui.get()) LoadingGui.reset();
    OwnedFeatures.reset();
    NextSession = nullptr;
    // 16
    Engine->OnUpdate = [this](TEngine& engine, double step) { UpdateGame(engine, step); };
}

std::unique_ptr<TGameSession> TGameManager::MakeSession(TSessionFeatures& features)
{
    if (auto* race = dynamic_cast<TMultiRaceFeatures*>(&features)) return std::make_unique<TMultiRace>(*race);
    if (auto* race = dynamic_cast<TSingleRaceFeatures*>(&features)) return std::make_unique<TSingleRace>(*race);
    if (auto* ride = dynamic_cast<TSingleFreeRideFeatures*>(&features)) return std::make_unique<TSingleFreeRide>(*ride);
    throw EEngineError("TGameManager.LoadSession: no session class for map " + features.MapName);
}

void TGameManager::OpenLoadingFile(const std::string& map, const std::string& race)
{
    ENGINE_ASSERT(FileServices != nullptr, "TGameManager.OpenLoadingFile: no file services");
    LoadingFile = std::make_unique<TIniFile>(
        ResolvePath(FileServices->GetRootPath() + "Precomputed\\" + map + "_" + race + ".la"));
    ProgressStep = 0;
    Start = LoadingFile->ReadInteger("Ticks", "Start", 0);
    Stop = LoadingFile->ReadInteger("Ticks", "Stop", 0);
}

void TGameManager::ShowLoadingScreen()
{
    ENGINE_ASSERT(Engine != nullptr && FileServices != nullptr, "TGameManager.ShowLoadingScreen: no engine");
    if (LoadingGui != nullptr && Engine->GuiFramework == LoadingGui.get()) Engine->SetGuiFramework(nullptr);
    // Fitted to the window's aspect as it reads, so that the components
    // aligned to the screen's edges find them.
    LoadingGui = std::make_unique<TGuiFramework>(LoadingLayoutWidth, LoadingHeight);
    LoadGuiFile(*LoadingGui, FileServices->FindFile("loading.xml"), true);
    LoadingGui->SetActiveFrame("Loading");
    Engine->SetGuiFramework(LoadingGui.get());
    TGuiComponent* frame = LoadingGui->GetActiveFrame();
    ENGINE_ASSERT(frame != nullptr, "TGameManager.ShowLoadingScreen: no frame Loading in loading.xml");
    if (dynamic_cast<TMultiRaceFeatures*>(NextSession) != nullptr) {
        if (auto* background = dynamic_cast<TSprite*>(frame->FindComponent("Background")))
            background->SetFilename("loadingmp.jpg");
        for (const char* name : {"TipBG", "StarsBG"})
            if (TGuiComponent* component = frame->FindComponent(name)) component->Visible = false;
    } else if (GameStateObject != nullptr) {
        GameStateObject->FillLoadingScreen(*frame);
    }
    const float margin = (LoadingGui->Width - LoadingLayoutWidth) * 0.5f;
    if (auto* left = dynamic_cast<TTransformableGuiComponent*>(frame->FindComponent("LeftBar")))
        left->SetSizeCoord(0, margin);
    if (auto* right = dynamic_cast<TTransformableGuiComponent*>(frame->FindComponent("RightBar"))) {
        right->SetSizeCoord(0, margin);
        right->SetPivotCoord(0, margin);
    }
    Engine->GuiOnly = true;
}

void TGameManager::ReportLoadingProgress(const std::string& stepName)
{
    ENGINE_ASSERT(FlowState == TFlowState::Loading, "TGameManager.ReportLoadingProgress: not loading");
    int64_t time = TickCount();
    if (LoadingFile != nullptr) {
        const std::string section = "Update" + std::to_string(ProgressStep);
        const std::string text = LoadingFile->ReadString(section, "Time", "");
        if (!text.empty()) time = LoadingFile->ReadInteger(section, "Time", static_cast<int>(time));
    }
    ++ProgressStep;
    TGuiComponent* frame =
        Engine != nullptr && Engine->GuiFramework != nullptr ? Engine->GuiFramework->GetActiveFrame() : nullptr;
    auto* text = frame != nullptr ? dynamic_cast<TTextSprite*>(frame->FindComponent("NowLoading")) : nullptr;
    auto* bar =
        frame != nullptr ? dynamic_cast<TTransformableGuiComponent*>(frame->FindComponent("progress")) : nullptr;
    std::string line;
    if (Start != 0 && Stop != 0 && Start != Stop) {
        const double ratio = (static_cast<double>(time) - Start) / (static_cast<double>(Stop) - Start) * 100.0;
        const int percent = static_cast<int>(std::lround(std::clamp(ratio, 0.0, 100.0)));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Loading [%d %%] ", percent);
        line = buffer + stepName;
        if (bar != nullptr) bar->SetSizeCoord(0, static_cast<float>(std::lround(percent * 6.4)));
    } else {
        line = "Loading " + stepName;
    }
    if (text != nullptr) text->SetText(line);
    StepFrame();
}

void TGameManager::StopSession(bool keepResources)
{
    if (SessionObject == nullptr) return;
    Log("Stoping session");
    ENGINE_ASSERT(Engine != nullptr, "TGameManager.StopSession: no engine");
    Engine->TextureManager->Lock();
    Engine->MeshManager->Lock();
    DolphinSpaceObject->Clear();
    // The session borrows the scene: it goes first, then the scene (which
    // leaves the engine's scene slot as it goes).
    SessionObject.reset();
    SceneObject.reset();
    Engine->ClearScene();
    Engine->ParticleManager->ReleaseEffectTextures();
    if (!keepResources) {
        Engine->TextureManager->Unlock();
        Engine->MeshManager->Unlock();
    }
}

// Profiles ----------------------------------------------------------------------------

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
    if (ProfilesFile->Load() == TProfilesFile::TLoadResult::Failed)
        ShowHookedMessageBox("Integrity check failed!",
                             "Game state file was corrupted. If it's your work, then put "
                             "it back otherwise is all lost, sorry...");
}

int TGameManager::ProfileCount() const { return ProfilesFile != nullptr ? ProfilesFile->Root().Profiles().Count() : 0; }

void TGameManager::SelectProfile(int index)
{
    GameStateObject.reset();
    if (index < -1 || index >= ProfileCount()) index = -1;
    SelectedProfile = index;
    if (index != -1) GameStateObject = std::make_unique<TGameState>(ProfilesFile->Root(), index);
}

int TGameManager::NewProfile()
{
    ENGINE_ASSERT(ProfilesFile != nullptr && FileServices != nullptr, "TGameManager.NewProfile: no profiles");
    SelectProfile(-1);
    const std::string fileName = FileServices->FindFile("NewProfile.xml");
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(fileName);
    const TXMLProfiles templateRoot = document->DocumentElement().As<TXMLProfiles>();
    if (templateRoot.Profiles().Count() == 0) throw EEngineError("No profile in " + fileName);
    ProfilesFile->Root().AddCopy(templateRoot.Profiles().Item(0));
    return ProfileCount() - 1;
}

void TGameManager::DeleteProfile(int index)
{
    SelectProfile(-1);
    if (ProfilesFile == nullptr || index < 0 || index >= ProfileCount()) return;
    const TXMLProfiles root = ProfilesFile->Root();
    const TXMLProfile profile = root.Profiles().Item(index);
    const TAlbumRecord album = ReadAlbumRecord(profile.Album());
    // An unsafe stored signature names no file: nothing is touched for it.
    if (IsSafeAlbumSignature(album.Signature))
        for (const TPhotoRecord& photo : album.Photos)
            DeletePhotoFiles(FileServices->GetAlbumPath(), album.Signature, photo.Id,
                             [](const std::string& source, const std::string& text) {
                                 if (Console != nullptr) Console->Log(source, text);
                             });
    root.Profiles().Delete(index);
}

void TGameManager::DeleteAllProfiles()
{
    SelectProfile(-1);
    if (ProfilesFile != nullptr) ProfilesFile->Root().Profiles().Clear();
}

void TGameManager::SaveProfiles(bool settingsOnly)
{
    Log(settingsOnly ? "SaveProfiles (settings only)" : "SaveProfiles");
    if (ProfilesFile == nullptr) return;
    try {
        ProfilesFile->Save([&](const TXMLProfiles& root) {
            if (GameStateObject != nullptr && SelectedProfile >= 0 && SelectedProfile < root.Profiles().Count())
                GameStateObject->SaveToProfile(root.Profiles().Item(SelectedProfile), settingsOnly);
        });
    } catch (const std::exception& error) {
        // Shutdown and the menus go on: the last good file is still there.
        if (Console != nullptr) Console->Log("@#! GameManager", error.what(), true);
        return;
    }
    // Read back and verified as the next start will. A file that fails
    // leaves an empty document: the selected index would name no profile.
    LoadProfiles();
    if (ProfilesFile->FailedAtLoad() && SelectedProfile != -1) SelectProfile(-1);
}

// Console --------------------------------------------------------------------------------

void TGameManager::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    if (!Initialized || !StartupCommands.empty()) {
        StartupCommands.push_back(tokens);
        return;
    }
    const std::string& command = tokens[0];
    const auto argument = [&](size_t index) { return index < tokens.size() ? tokens[index] : std::string(); };
    if (command == "selectprofile") {
        SelectProfile(StrToInt(argument(1)));
        Reply("- Current profile changed");
    } else if (command == "saveprofile") {
        SaveProfiles(false);
        Reply("- Current profile saved");
    } else if (command == "delprofiles") {
        DeleteAllProfiles();
        Reply("- Profiles deleted");
    } else if (command == "startrace") {
        if (GameStateObject != nullptr) GameStateObject->StartCareerRace(StrToInt(argument(1)), StrToBool(argument(2)));
        Reply("- Race started");
    } else if (command == "arrival") {
        if (GameStateObject != nullptr) StartFreeRide(GameStateObject->FreeRideFeatures());
        Reply("- Arrived at destination");
    } else if (command == "setnetplay") {
        ConsoleSetNetPlay(tokens);
    } else if (command == "startnetplay") {
        if (NextSession != nullptr) RequestLoad();
        Reply("- Starting netplay session");
    }
}

TNetPlayService& TGameManager::NetService()
{
    if (ServiceObject == nullptr)
        ServiceObject = std::make_unique<TNetPlayService>(TransportMaker ? TransportMaker() : nullptr);
    return *ServiceObject;
}

void TGameManager::ConsoleSetNetPlay(const std::vector<std::string>& tokens)
{
    const auto argument = [&](size_t index) { return index < tokens.size() ? tokens[index] : std::string(); };
    if (NextSession == nullptr) {
        NetService();
        if (argument(1) == "gamemode") {
            if (argument(2) != "race")
                throw EEngineError("TGameManager.ConsoleInput: setnetplay: unknown game mode \"" + argument(2) + "\"");
            OwnedFeatures.reset();
            TMultiRaceFeatures& features = LobbyObject->MakeConsoleSession();
            // The console names no map: the first network map and its first race.
            features.SetMapIndex(0);
            features.SetRaceIndex(0);
            NextSession = &features;
        }
    }
    auto* race = dynamic_cast<TMultiRaceFeatures*>(NextSession);
    const std::string& what = argument(1);
    if (what == "aiopponents") {
        if (race == nullptr)
            if (Console != nullptr)
                Console->Log("@#! TGameManager",
                             "ConsoleInput: setnetplay: aiopponents not available in FreeRide mode");
    } else if (what == "humanopponents") {
        if (race != nullptr)
            race->MaxHumanPlayers = static_cast<uint8_t>(StrToInt(argument(2)));
        else if (Console != nullptr)
            Console->Log("@#! TGameManager", "ConsoleInput: setnetplay: humanopponents not available in FreeRide mode");
    } else if (what == "dest") {
        NetService();
        ServiceObject->Destination = argument(2);
        Reply("- Destination host set");
    } else if (what == "isserver") {
        NetService();
        const bool server = StrToBool(argument(2));
        ServiceObject->Start(server);
        Reply(server ? "- Is Server" : "- Is Client");
    }
}
