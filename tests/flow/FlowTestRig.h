// Shared by the game flow's tests: a game folder of its own with a small map
// "Pond" (an empty scene, its free ride and a race), the data sets the flow
// reads (world maps, catalogue, opponents, music), the demo world's loading
// layout and pictures and profile template, an application and an engine on
// a hidden window, the GUI classes and fonts, a console whose lines are kept,
// and the game manager with a test session maker. Tests of several
// checkouts run at once, so everything lives in the rig's temporary folder.
#pragma once

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameMenu.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "gui/FontManager.h"
#include "gui/GuiClassRegistry.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"
#include "world/GameScene.h"
#include "world/HUD.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace FlowTest {

// A session that does nothing but count its steps and, when asked, finish.
class TTestSession final : public TGameSession {
public:
    explicit TTestSession(const TSessionFeatures& features) : TGameSession(features)
    {
        IsRace = features.Kind == 1;
        Kind = features.Kind;
        MapName = features.MapName;
    }
    void Update(double step) override
    {
        TGameSession::Update(step);
        ++Updates;
        Clock += step;
        if (FinishOnUpdate) Finish();
    }
    int Kind = 0;
    std::string MapName;
    int Updates = 0;
    double Clock = 0;
    bool FinishOnUpdate = false;
};

// The menu's screens as the flow asks for them.
class TRecordingMenu final : public IGameMenu {
public:
    TRecordingMenu() { GameMenu = this; }
    ~TRecordingMenu() { GameMenu = nullptr; }
    void Show(int screen) override { Shown.push_back(screen); }
    void Hide() override { ++Hides; }
    void Update(double step) override
    {
        ++Updates;
        Clock += step;
    }
    std::vector<int> Shown;
    int Hides = 0;
    int Updates = 0;
    double Clock = 0;
};

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& text) const
    {
        for (const std::string& line : Lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The data sets; boats and maps as given.
inline const char* const OneTrack = R"(<Str Val="One.ogg"/>)";

inline std::string DataSets(const std::string& boats, const std::string& maps, const std::string& pondRaces,
                            const std::string& tracks = OneTrack)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True">
  <Entity Instance="World" ClassName="TWorld">
    <List Attrib="Maps">)" +
           maps + R"(</List>
  </Entity>
  <Entity Instance="Pond" ClassName="TMap">
    <List Attrib="Races">)" +
           pondRaces + R"(</List>
  </Entity>
  <Entity Instance="Catalogue" ClassName="TCatalogue">
    <List Attrib="Boats">)" +
           boats + R"(</List>
  </Entity>
  <Entity Instance="Opponents" ClassName="TOpponents">
    <List Attrib="Characters">
      <Entity Instance="Gull"><Int Attrib="Character" Val="0"/><Str Attrib="Name" Val="Gull"/></Entity>
      <Entity Instance="Petrel"><Int Attrib="Character" Val="1"/><Str Attrib="Name" Val="Petrel"/></Entity>
      <Entity Instance="Tern"><Int Attrib="Character" Val="2"/><Str Attrib="Name" Val="Tern"/></Entity>
    </List>
    <List Attrib="Boats_Gull"><Int Attrib="2" Val="1"/><Int Attrib="3" Val="1"/></List>
    <List Attrib="Boats_Petrel"><Int Attrib="2" Val="1"/><Int Attrib="3" Val="1"/></List>
    <List Attrib="Boats_Tern"><Int Attrib="2" Val="1"/><Int Attrib="3" Val="1"/></List>
  </Entity>
  <Entity Instance="Music" ClassName="TMusic">
    <List Attrib="Tracks">)" +
           tracks + R"(</List>
  </Entity>
</DataSet>
)";
}

inline const char* const RacedBoats = R"(
      <Entity Instance="Tern"><Int Attrib="Assembly" Val="1"/><Int Attrib="Category" Val="0"/></Entity>
      <Entity Instance="Skua"><Int Attrib="Assembly" Val="2"/><Int Attrib="Category" Val="1"/><Int Attrib="Skins" Val="2"/></Entity>
      <Entity Instance="Gannet"><Int Attrib="Assembly" Val="3"/><Int Attrib="Category" Val="2"/></Entity>)";
inline const char* const PondMaps = R"(<Str Attrib="Pond" Val="The Pond"/><Str Attrib="Lake" Val="The Lake"/>)";
inline const char* const PondRace = R"(
      <Entity Instance="race1"><Int Attrib="Laps" Val="2"/><Int Attrib="MaxRacers" Val="3"/><Int Attrib="Rating" Val="3"/></Entity>)";

// Sessions made while it lives get no window manager and the stand-in HUD
// (the window and HUD layouts are not in the flow's test world); the makers
// are put back when it goes.
class TNoSessionWindows {
public:
    TNoSessionWindows() : Saved(SessionWindowsMaker), SavedHud(SessionHudMaker)
    {
        SessionWindowsMaker = nullptr;
        SessionHudMaker = nullptr;
    }
    ~TNoSessionWindows()
    {
        SessionWindowsMaker = Saved;
        SessionHudMaker = SavedHud;
    }
    TNoSessionWindows(const TNoSessionWindows&) = delete;
    TNoSessionWindows& operator=(const TNoSessionWindows&) = delete;

private:
    TSessionWindowsMaker Saved;
    TSessionHudMaker SavedHud;
};

// The intro's layouts are not in the flow's test world either: while it
// lives the intro state returns to the menu at its first update.
class TNoIntro {
public:
    TNoIntro() : Saved(GameIntroMaker) { GameIntroMaker = nullptr; }
    ~TNoIntro() { GameIntroMaker = Saved; }
    TNoIntro(const TNoIntro&) = delete;
    TNoIntro& operator=(const TNoIntro&) = delete;

private:
    std::function<std::unique_ptr<IGameIntro>()> Saved;
};

class TFlowRig {
public:
    explicit TFlowRig(const std::string& dataSets = DataSets(RacedBoats, PondMaps, PondRace), int width = 640,
                      int height = 480)
        : Folder("flow")
    {
        RegisterGuiClasses();
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Folder.Write("System.ini", "[General]\n[Path]\nData\\=\nData\\Gui\\=\nData\\Textures\\=\nData\\Sounds\\=\n");
        // The particles' effect textures and the interface's samples, read
        // only.
        std::filesystem::create_directories(Folder.Root + "Data");
        std::filesystem::create_directory_symlink(demo + "Data/Textures", Folder.Root + "Data/Textures");
        std::filesystem::create_directory_symlink(demo + "generic/Sounds", Folder.Root + "Data/Sounds");
        Folder.Write("Data/Sets.xml", dataSets);
        Folder.Write("Data/Pond.xml", "<Scene><Root></Root></Scene>");
        Folder.Write("Data/Pond.free.xml", "<Scene><Root></Root></Scene>");
        Folder.Write("Data/Pond.race1.xml", "<Scene><Root></Root></Scene>");
        for (const char* name : {"loading.xml", "loading.jpg", "loadingmp.jpg", "loading_character0.jpg"})
            Folder.Write(std::string("Data/Gui/") + name, ReadWhole(demo + "Data/Gui/" + name));
        Folder.Write("Data/interface.sound", ReadWhole(demo + "Data/interface.sound"));
        // The ground lightmaps' programs, in the engine's material folder.
        for (const char* name : {"GroundShadowMap.vs", "GroundShadowMap.fs", "Ground.vs", "Ground.fs"})
            Folder.Write(name, ReadWhole(demo + "Data/" + name));
        std::string profile = ReadWhole(demo + "Data/NewProfile.xml");
        for (size_t at = profile.find("\"Island\""); at != std::string::npos; at = profile.find("\"Island\""))
            profile.replace(at, 8, "\"Pond\"");
        Folder.Write("Data/NewProfile.xml", profile);
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->SetDefaultPaths();
        ConsoleObject = std::make_unique<TConsole>(false);
        ConsoleObject->SetOutputListener(&Lines);
        Window = MakeTestWindow("FlowTest", width, height);
        Fonts = std::make_unique<TFontManager>();
        Instance = std::make_unique<TEngine>("");
        Instance->Initialize(Window.get());
        Instance->SetViewport(0, 0, width, height);
        Data = std::make_unique<TGameDataBase>();
        Data->LoadDataSet("Sets.xml");
        Manager = std::make_unique<TGameManager>();
        Manager->SessionMaker = [](TSessionFeatures& features) { return std::make_unique<TTestSession>(features); };
        // The flow's tables need a scene, not a map: the island's own load is
        // the scene test's.
        Manager->SceneLoader = [](TGameScene& scene, const std::string& map, const std::string& race) {
            scene.MapName = map;
            scene.RaceName = race;
        };
        Manager->Init();
    }

    ~TFlowRig()
    {
        Manager.reset();
        Data.reset();
        Instance.reset();
        Fonts.reset();
        Window.reset();
        ConsoleObject.reset();
        Files.reset();
    }

    TTestSession* Session() const { return dynamic_cast<TTestSession*>(Manager->Session()); }
    // Runs the deferred load the flow asked for, as the next idle call would.
    bool RunPendingLoad() const
    {
        if (!Instance->OnLoadEvent) return false;
        bool done = false;
        Instance->RunLoadEvent(done);
        return true;
    }
    // A new profile from the template, selected.
    void SelectNewProfile() const { Manager->SelectProfile(Manager->NewProfile()); }

    TNoSessionWindows NoWindows;
    TNoIntro NoIntro;
    TTempFolder Folder;
    TApplication App;
    TLines Lines;
    TRecordingMenu Menu;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TFontManager> Fonts;
    std::unique_ptr<TEngine> Instance;
    std::unique_ptr<TGameDataBase> Data;
    std::unique_ptr<TGameManager> Manager;
};

}  // namespace FlowTest
