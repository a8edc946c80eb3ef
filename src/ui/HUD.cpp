#include "ui/HUD.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/Root.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "flow/SingleFreeRide.h"
#include "gui/FontManager.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "gui/Minimap.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "physics/SeaplaneObject.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "sound/SoundEnvironment.h"
#include "ui/QuickMenu.h"
#include "ui/WindowManager.h"
#include "world/AirChallenge.h"
#include "world/GameScene.h"
#include "world/HumanPilot.h"
#include "world/HumanPlayer.h"
#include "world/Location.h"
#include "world/Rescuer.h"
#include "world/Seaplane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The framework's virtual screen until the layout sets its own.
constexpr float HudWidth = 640;
constexpr float HudHeight = 480;
constexpr float ScoreWindow = 2.5f;       // s of session clock within which scores add up
constexpr float PopUpFadeRate = 0.3f;     // alpha per second
constexpr float PopUpShadowAlpha = 0.7f;  // of the text's alpha
constexpr float MailPulseRate = 1.4f;     // phase per second
constexpr float LocationReach = 60;       // horizontal units within which a location is hinted
constexpr float JukeboxShowTime = 10;     // s the jukebox panel stays

// The engine's frame rate and renderer counts need an engine.
TEngine* EngineOrNull() { return Engine; }

void PlaySound(const std::string& name)
{
    if (Engine != nullptr && Engine->SoundEnvironment != nullptr) Engine->SoundEnvironment->PlayInterfaceSound(name);
}

float SessionClock() { return GameSession != nullptr ? GameSession->SessionClock : 0.0f; }

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

// The font of the quick menu, made when no layout registered it.
TFontRef EnsureFont(const std::string& name, bool bold)
{
    if (FontManager->Contains(name)) return nullptr;
    TFontParameters parameters;
    parameters.Name = name;
    parameters.CharSet = "ANSI_CHARSET";
    parameters.FontName = "DejaVu Sans Condensed";
    parameters.Size = 10;
    parameters.Style = bold ? fsBold : 0;
    return FontManager->CreateFont(parameters);
}

// The component by name below root, of class T; the errors name the
// component, the frame and, for a wrong class, the class expected.
template <class T>
T* Bind(const TGuiComponent& root, const std::string& frameName, const std::string& name, const char* className)
{
    TGuiComponent* component = root.FindComponent(name);
    if (component == nullptr) throw EEngineError("GuiComponent " + name + " not found in frame " + frameName);
    T* typed = dynamic_cast<T*>(component);
    if (typed == nullptr)
        throw EEngineError("GuiComponent " + name + " in frame " + frameName + " is not a " + className);
    return typed;
}

#define BIND(T, root, frame, name) Bind<T>(root, frame, name, #T)

// The current framework for a scope: fonts and labels are sized in its units.
class TCurrentFrameworkScope {
public:
    explicit TCurrentFrameworkScope(TGuiFramework* framework) : Previous(GetGuiFramework())
    {
        SetGuiFramework(framework);
    }
    ~TCurrentFrameworkScope() { SetGuiFramework(Previous); }
    TCurrentFrameworkScope(const TCurrentFrameworkScope&) = delete;
    TCurrentFrameworkScope& operator=(const TCurrentFrameworkScope&) = delete;

private:
    TGuiFramework* Previous;
};

// Restores the engine's framework when the layout fails to load.
class TEngineFrameworkScope {
public:
    explicit TEngineFrameworkScope(TGuiFramework* previous) : Previous(previous) {}
    ~TEngineFrameworkScope()
    {
        if (Engine != nullptr) Engine->SetGuiFramework(Previous);
    }
    TEngineFrameworkScope(const TEngineFrameworkScope&) = delete;
    TEngineFrameworkScope& operator=(const TEngineFrameworkScope&) = delete;

private:
    TGuiFramework* Previous;
};

}  // namespace

// The spots of the running air challenge as the plane's minimap reads them.
class THudAirSpots final : public IHudChallenge {
public:
    int GetKind() const override { return Challenge->GetKind(); }
    int GetSpotCount() const override { return Challenge->GetTargetSpotCount(); }
    TVec3 GetSpotPosition(int index) const override
    {
        return Challenge->GetTargetSpot(index)->Node->GetWorldPosition();
    }
    bool IsSpotOpen(int index) const override { return Challenge->GetTargetSpot(index)->IsOpen(); }
    bool HasSwimmer(int /*index*/) const override { return false; }
    TVec3 GetSwimmerPosition(int /*index*/) const override { return TVec3{0, 0, 0}; }

    const TAirChallenge* Challenge = nullptr;
};

// The running rescue's spots as the boat's minimap reads them: each spot's
// swimmer while it has one.
class THudRescueSpots final : public IHudChallenge {
public:
    int GetKind() const override { return Challenge->GetKind(); }
    int GetSpotCount() const override { return Challenge->GetRescueSpotCount(); }
    TVec3 GetSpotPosition(int index) const override { return Challenge->GetRescueSpot(index).Node.GetWorldPosition(); }
    bool IsSpotOpen(int index) const override { return Challenge->GetRescueSpot(index).IsOccupied(); }
    bool HasSwimmer(int index) const override { return Challenge->GetRescueSpot(index).IsOccupied(); }
    TVec3 GetSwimmerPosition(int index) const override { return Challenge->GetRescueSpot(index).GetSwimmerPosition(); }

    const TRescuer* Challenge = nullptr;
};

// Life ----------------------------------------------------------------------------------

THUD::THUD(int sessionKind)
    : SessionKind(sessionKind),
      PreviousFramework(Engine != nullptr ? Engine->GuiFramework : nullptr),
      AirSpots(std::make_unique<THudAirSpots>()),
      RescueSpots(std::make_unique<THudRescueSpots>())
{
    ENGINE_ASSERT(FontManager != nullptr, "THUD.Create: no font manager");
    if (GameState != nullptr) {
        MetricUnits = GameState->Settings().MetricUnits();
        RotatingMinimap = GameState->Settings().RotatingMinimap();
    }

    Framework = std::make_unique<TGuiFramework>(HudWidth, HudHeight);
    {
        // The loading screen stays until the session starts.
        const TEngineFrameworkScope restore(PreviousFramework);
        if (Engine != nullptr) Engine->SetGuiFramework(Framework.get());
        if (MainWindow != nullptr) MainWindow->FitGuiToWindow();
        LoadGuiFile(*Framework, "hud.xml", true);
        const TCurrentFrameworkScope current(Framework.get());
        for (const auto& [name, bold] : {std::pair{"sans_10", true}, std::pair{"sans_10_regular", false}})
            if (TFontRef font = EnsureFont(name, bold)) QuickMenuFonts.push_back(std::move(font));
    }

    // A scene without the generic layer's graphics gets no arrow or marker.
    const TGraphicObjectAbstract* arrow = GameScene != nullptr ? GameScene->FindGraphic("NavArrow") : nullptr;
    const TGraphicObjectAbstract* marker = GameScene != nullptr ? GameScene->FindGraphic("CheckPoint_next") : nullptr;
    if (GameScene != nullptr && (arrow == nullptr || marker == nullptr) && Console != nullptr)
        Console->Log("HUD", "No NavArrow or CheckPoint_next graphic in the game scene");
    if (arrow != nullptr) {
        ArrowNode = new TSceneNode(GameScene, "NavArrow");
        Arrow = TGraphicObjectAbstract::CreateCopy(ArrowNode, true, *arrow);
        for (int i = 0; i < Arrow->GetGraphicObjectCount(); ++i)
            ArrowRadius = std::max(ArrowRadius, Arrow->GetGraphicObject(i)->Radius);
        SetTaxiArrow(false);
    }
    if (marker != nullptr) {
        MarkerNode = new TSceneNode(GameScene, "CP_next");
        Marker = TGraphicObjectAbstract::CreateCopy(MarkerNode, true, *marker);
    }

    if (Language != nullptr) Language->TranslateGui(Framework.get());
    BindFrames();
    SetHudMode(HudBlank);
    if (Console != nullptr) Console->RegisterListener("HUD", this);
    if (WindowManager != nullptr)
        WindowManager->QuickMenuInput = [this]() -> IInputEventListener* {
            return QuickMenu->IsOpen() ? QuickMenu.get() : nullptr;
        };
}

THUD::~THUD()
{
    if (WindowManager != nullptr) WindowManager->QuickMenuInput = nullptr;
    if (Engine != nullptr && Engine->TimeManager != nullptr && Engine->TimeManager->IsRegistered(this))
        Engine->TimeManager->UnregisterAnim(this);
    if (Console != nullptr) Console->UnregisterListener(this);
    // The game scene outlives the session and so the HUD; without it the
    // nodes went with it.
    if (GameScene != nullptr) {
        delete ArrowNode;
        delete MarkerNode;
    }
    QuickMenu.reset();
    // The previous framework is not handed back: in a game it is the loading
    // screen's, which the game manager has freed once the session started.
    if (Engine != nullptr && Engine->GuiFramework == Framework.get()) Engine->SetGuiFramework(nullptr);
    Framework.reset();
}

void THUD::Activate()
{
    MarkedCheckPoint = nullptr;
    if (Engine != nullptr && Engine->TimeManager != nullptr && !Engine->TimeManager->IsRegistered(this))
        Engine->TimeManager->RegisterAnim(this, 0);
    CountdownLastNumber = 666;
    PopUpActive.fill(false);
}

// Binding -------------------------------------------------------------------------------

void THUD::BindFrames()
{
    for (int i = 0; i < Framework->GetFrameCount(); ++i) {
        TGuiFrame& frame = *Framework->GetFrame(i);
        const std::string& name = frame.Name;
        if (name == "HUD_prepare" && IsRaceSession()) {
            Starter = BIND(TFrameSprite, frame, name, "Starter");
        } else if (name == "HUD_game") {
            BindGame(frame);
        } else if (name == "HUD_photo") {
            Photo.Hint1Capt = BIND(TTextSprite, frame, name, "Hint1Capt");
            Photo.Hint3Capt = BIND(TTextSprite, frame, name, "Hint3Capt");
            Photo.InfoBG = BIND(TFrameSprite, frame, name, "InfoBG");
        } else if (name == "HUD_video") {
            for (const char* bar : {"Top", "Bottom"})
                BIND(TSprite, frame, name, bar)->SetSizeCoord(0, Framework->Width);
        } else if (name == "HUD_computer") {
            BIND(TSprite, frame, name, "Background")->SetSizeCoord(0, Framework->Width);
        } else if (name == "HUD_debug") {
            Debug.EngineInfo = BIND(TTextSprite, frame, name, "EngineInfo");
            Debug.DebugText = BIND(TTextSprite, frame, name, "DebugText");
            Debug.PhysicsInfo = BIND(TTextSprite, frame, name, "PhysicsInfo");
        }
    }
    if (QuickMenu == nullptr) throw EEngineError("THUD.Create: hud.xml has no frame HUD_game");
}

void THUD::BindGame(TGuiFrame& frame)
{
    const std::string& f = frame.Name;
    TGameWidgets& g = Game;
    g.Jukebox = BIND(TFrameSprite, frame, f, "Jukebox");
    g.JukeboxArtist = BIND(TTextSprite, frame, f, "JukeboxArtist");
    g.JukeboxTitle = BIND(TTextSprite, frame, f, "JukeboxTitle");
    g.JukeboxAlbum = BIND(TSprite, frame, f, "JukeboxAlbum");
    g.PopularityMoney = BIND(TSprite, frame, f, "PopularityMoney");
    g.Money = BIND(TTextSprite, frame, f, "Money");
    g.MoneyDiff = BIND(TTextSprite, frame, f, "MoneyDiff");
    g.Popularity = BIND(TTextSprite, frame, f, "Popularity");
    g.PopularityDiff = BIND(TTextSprite, frame, f, "PopularityDiff");
    g.Keys = BIND(TSprite, frame, f, "Keys");
    g.KeysPlane = BIND(TSprite, frame, f, "KeysPlane");
    g.Challenge = BIND(TFrameSprite, frame, f, "Challenge");
    g.ChallengeSubj = BIND(TTextSprite, *g.Challenge, f, "ChallengeSubj");
    g.ChallengeText1 = BIND(TTextSprite, *g.Challenge, f, "ChallengeText1");
    g.ChallengeText2 = BIND(TTextSprite, *g.Challenge, f, "ChallengeText2");
    for (int i = 0; i < 3; ++i)
        g.ChallengeIcons[size_t(i)] = BIND(TFrameSprite, *g.Challenge, f, "ChallengeIcon" + std::to_string(i + 1));
    g.ChallengeSimple = BIND(TFrameSprite, frame, f, "ChallengeSimple");
    g.SimpleSubj = BIND(TTextSprite, *g.ChallengeSimple, f, "ChallengeSubj");
    g.SimpleText1 = BIND(TTextSprite, *g.ChallengeSimple, f, "ChallengeText1");
    g.SimpleText2 = BIND(TTextSprite, *g.ChallengeSimple, f, "ChallengeText2");
    g.GamePaused = BIND(TFrameSprite, frame, f, "GamePaused");
    g.GamePausedCapt = BIND(TTextSprite, *g.GamePaused, f, "GamePausedCapt");
    g.KeyboardHint = BIND(TFrameSprite, frame, f, "KeyboardHint");
    g.KeyboardHintText = BIND(TTextSprite, *g.KeyboardHint, f, "KeyboardHintText");
    g.QuickMenu = BIND(TSprite, frame, f, "QuickMenu");

    g.Speed = BIND(TTextSprite, frame, f, "Speed");
    g.SpeedArrow = BIND(TFrameSprite, frame, f, "Speed_arrow");
    g.Speedometer = BIND(TFrameSprite, frame, f, "Speedometer");
    g.Power = BIND(TFrameSprite, frame, f, "Power");
    g.Minimap = BIND(TMinimap, frame, f, "Minimap");
    g.MinimapBg = BIND(TFrameSprite, frame, f, "Minimap_bg");
    g.NitroHolder = BIND(TFrameSprite, frame, f, "NitroHolder");
    for (int i = 0; i < 3; ++i) g.Nitros[size_t(i)] = BIND(TFrameSprite, frame, f, "Nitro" + std::to_string(i + 1));
    g.AltitudeMeter = BIND(TFrameSprite, frame, f, "AltitudeMeter");
    g.Altitude = BIND(TTextSprite, frame, f, "Altitude");
    g.LapPosition = BIND(TSprite, frame, f, "LapPosition");
    g.Lap = BIND(TTextSprite, frame, f, "Lap");
    g.LapMax = BIND(TTextSprite, frame, f, "LapMax");
    g.Position = BIND(TTextSprite, frame, f, "Position");
    g.PositionMax = BIND(TTextSprite, frame, f, "PositionMax");
    g.TimeScore = BIND(TSprite, frame, f, "TimeScore");
    g.TimeMin = BIND(TTextSprite, frame, f, "TimeMin");
    g.TimeSec = BIND(TTextSprite, frame, f, "TimeSec");
    g.TimeDec = BIND(TTextSprite, frame, f, "TimeDec");
    g.Score = BIND(TTextSprite, frame, f, "Score");
    g.ScoreDiff = BIND(TTextSprite, frame, f, "ScoreDiff");
    g.ItemStack = BIND(TSprite, frame, f, "ItemStack");
    g.ItemHint = BIND(TFrameSprite, frame, f, "ItemHint");
    g.ItemHintSubj = BIND(TTextSprite, frame, f, "ItemHintSubj");
    g.ItemHintText = BIND(TTextSprite, frame, f, "ItemHintText");
    g.ItemHintItem = BIND(TFrameSprite, frame, f, "ItemHintItem");
    for (int i = 0; i < 3; ++i) {
        g.ItemCells[size_t(i)] = BIND(TFrameSprite, frame, f, "ItemCell" + std::to_string(i + 1));
        g.Items[size_t(i)] = BIND(TFrameSprite, frame, f, "Item" + std::to_string(i + 1));
    }
    g.Countdown = BIND(TSprite, frame, f, "Countdown");
    for (int i = 0; i < 4; ++i)
        g.Countdowns[size_t(i)] = BIND(TFrameSprite, frame, f, "countdown_" + std::to_string(i));
    g.CountdownGo = dynamic_cast<TTextSprite*>(g.Countdowns[0]->FindComponent("countdown_go"));
    if (g.CountdownGo == nullptr) AssertionFailed("THUD: countdown_0 has no text countdown_go", __FILE__, __LINE__);

    g.Hint = BIND(TFrameSprite, frame, f, "Hint");
    g.HintText = BIND(TTextSprite, frame, f, "HintText");
    g.HintSubj = BIND(TTextSprite, frame, f, "HintSubj");
    g.HintIcon = BIND(TFrameSprite, frame, f, "HintIcon");
    g.ComputerKey = BIND(TGuiButton, frame, f, "ComputerKey");
    g.QuickKey = BIND(TGuiButton, frame, f, "QuickKey");
    g.MailIcon = BIND(TFrameSprite, frame, f, "MailIcon");

    PopUps = {g.ScoreDiff, g.MoneyDiff, g.PopularityDiff};
    PopUpActive.fill(false);
    JukeboxShownTrack = -1;
    QuickMenu = std::make_unique<TQuickMenu>(g.QuickMenu, SessionKind);
}

TGuiComponent* THUD::FindComponentOrRaise(const std::string& name, const std::string& frameName) const
{
    for (int i = 0; i < Framework->GetFrameCount(); ++i) {
        const TGuiFrame& frame = *Framework->GetFrame(i);
        if (frame.Name != frameName) continue;
        if (TGuiComponent* component = frame.FindComponent(name)) return component;
        break;
    }
    throw EEngineError("GuiComponent " + name + " not found in frame " + frameName);
}

// Modes ---------------------------------------------------------------------------------

void THUD::HideOptionalWidgets()
{
    const TGameWidgets& g = Game;
    for (TGuiComponent* widget : std::initializer_list<TGuiComponent*>{
             g.NitroHolder, g.Jukebox, g.PopularityMoney, g.LapPosition, g.TimeScore, g.Hint, g.ComputerKey, g.QuickKey,
             g.KeysPlane, g.Challenge, g.ChallengeSimple, g.GamePaused, g.ItemStack, g.AltitudeMeter, g.ItemHint,
             g.Countdown, g.KeyboardHint})
        widget->Visible = false;
    for (TTextSprite* popUp : PopUps) popUp->Visible = false;
    ShowArrowAndMarker(false);
}

void THUD::ShowArrowAndMarker(bool visible)
{
    SetArrowShown(visible);
    SetMarkerShown(visible);
}

void THUD::SetArrowShown(bool visible)
{
    ArrowShown = visible;
    if (Arrow != nullptr) Arrow->SetVisible(visible);
}

void THUD::SetMarkerShown(bool visible)
{
    MarkerShown = visible;
    if (Marker != nullptr) Marker->SetVisible(visible);
}

void THUD::SetTachometer(const std::string& kind)
{
    const std::string image = "hud_tacho_" + kind + (MetricUnits ? "_kmh.tga" : "_mph.tga");
    if (Game.Speedometer->GetFilename() != image) Game.Speedometer->SetFilename(image);
}

void THUD::SetHudMode(uint8_t mode)
{
    const auto show = [this](const char* frame, bool game) {
        Framework->SetActiveFrame(frame);
        if (game) HideOptionalWidgets();
    };
    TGameWidgets& g = Game;
    // A race that ends, or a window that opens, while the pulse flickers must
    // not leave the GUI hidden.
    if (PulseActive && mode != HudRace) EndPulse(false);
    switch (mode) {
    case HudBlank: show("HUD_blank", false); break;
    case HudPrepare: show("HUD_prepare", false); break;
    case HudRace:
        show("HUD_game", true);
        SetTachometer("boat");
        for (TGuiComponent* widget :
             std::initializer_list<TGuiComponent*>{g.NitroHolder, g.ItemStack, g.TimeScore, g.LapPosition})
            widget->Visible = true;
        g.TimeScore->SetPosition(TVec2{30, 18});
        ShowArrowAndMarker(true);
        SetUpRaceMinimap();
        RefreshRaceMinimap();
        UseCountdownFont();
        break;
    case HudBoat: {
        show("HUD_game", true);
        SetUpBoatMinimap();
        const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
        if (player != nullptr && player->Boat != nullptr) RefreshBoatMinimap();
        SetTachometer("boat");
        g.NitroHolder->Visible = true;
        g.PopularityMoney->Visible = true;
        break;
    }
    case HudFinish:
        show("HUD_finish", false);
        ShowArrowAndMarker(false);
        break;
    case HudKeep: break;
    case HudVideo:
        show("HUD_video", false);
        ShowArrowAndMarker(false);
        break;
    case HudDebug: show("HUD_debug", false); break;
    case HudLocation: show("HUD_location", false); break;
    case HudPlane: {
        show("HUD_game", true);
        SetUpPlaneMinimap();
        THudPlane plane;
        if (ReadPlane(plane)) RefreshPlaneMinimap(plane, 0);
        SetTachometer("plane");
        g.AltitudeMeter->Visible = true;
        g.PopularityMoney->Visible = true;
        break;
    }
    case HudComputer: show("HUD_computer", false); break;
    case HudPhoto:
        show("HUD_photo", false);
        Photo.InfoBG->Visible = false;
        Photo.Hint1Capt->Visible = true;
        ShowArrowAndMarker(false);
        break;
    default: break;
    }
    Mode = mode;
    DisplayedSpeed = 0;
    // A paused session refreshes nothing (a result dialog may be open): the
    // gauges must not go on showing the vehicle of the mode before.
    if (mode == HudRace || mode == HudBoat || mode == HudPlane) ResetGauges(mode == HudPlane);
}

// The step ------------------------------------------------------------------------------

void THUD::UpdateInstruments(float step)
{
    UpdateKeys();
    if (GameSession != nullptr && GameSession->Paused && Mode != HudDebug) return;
    switch (Mode) {
    case HudPrepare: RefreshStartLights(); break;
    case HudRace: RefreshRace(step); break;
    case HudBoat: RefreshBoat(step); break;
    case HudPlane: RefreshPlane(step); break;
    case HudDebug: UpdateDebug(); break;
    default: break;
    }
    const bool active = IsKeyboardHintActive();
    if (Game.KeyboardHint->Visible != active) Game.KeyboardHint->Visible = active;
}

bool THUD::IsChallengeRunning() const
{
    if (Hooks.ChallengeRunning) return Hooks.ChallengeRunning();
    const auto* ride = dynamic_cast<const TSingleFreeRide*>(GameSession);
    return ride != nullptr && ride->HasChallenge();
}

bool THUD::ShowLocationHint(const TVec3& boat)
{
    if (GameScene == nullptr) return false;
    const TLocation* nearest = nullptr;
    float best = LocationReach;
    for (int i = 0; i < GameScene->GetLocationCount(); ++i) {
        const TLocation* location = GameScene->GetLocation(i);
        if (!location->Active) continue;
        const float d = std::hypot(location->Position.x - boat.x, location->Position.y - boat.y);
        if (d < best) {
            best = d;
            nearest = location;
        }
    }
    if (nearest == nullptr) return false;
    Game.HintText->SetText(nearest->GetHint());
    Game.HintSubj->SetText(nearest->GetCaption());
    Game.HintIcon->SetActiveFrame(nearest->Facility + 1);
    Game.Hint->Visible = true;
    return true;
}

void THUD::ShowRespawnWarning()
{
    // Without a boat there is no position to warn about.
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    const bool boat = GameScene != nullptr && player != nullptr && player->Boat != nullptr;
    const int zone = boat ? GameScene->GetRespawnZone(player->BoatPosition()) : 0;
    if (zone == 1 || zone == 2) {
        Game.HintText->SetText(Text(105));
        Game.HintSubj->SetText(Text(116));
        Game.HintIcon->SetActiveFrame(15);
        Game.Hint->Visible = true;
    } else {
        Game.Hint->Visible = false;
    }
}

void THUD::UpdateJukebox(float step)
{
    TGameWidgets& g = Game;
    if (CurrentMusicTrack == -1) {
        g.Jukebox->Visible = false;
    } else if (CurrentMusicTrack != JukeboxShownTrack && GameDataBase != nullptr) {
        g.Jukebox->Visible = true;
        JukeboxTimer = JukeboxShowTime;
        const TDataAttrib& track = GameDataBase->GetEntity("Music").GetAttrib("Tracks").GetItem(CurrentMusicTrack);
        try {
            g.JukeboxAlbum->SetFilename(track.GetAttrib("Cover").AsString());
        } catch (const std::exception& e) {
            if (Console != nullptr) Console->Log("HUD", e.what());
        }
        g.JukeboxArtist->SetText(track.GetAttrib("Author").AsString());
        g.JukeboxTitle->SetText(track.GetAttrib("Title").AsString());
    } else if (g.Jukebox->Visible) {
        JukeboxTimer -= step;
        if (!(JukeboxTimer > 0)) g.Jukebox->Visible = false;
    }
    JukeboxShownTrack = CurrentMusicTrack;
}

namespace {

const TChallenge* FreeRideChallenge()
{
    const auto* ride = dynamic_cast<const TSingleFreeRide*>(GameSession);
    return ride != nullptr ? ride->GetChallenge() : nullptr;
}

// Kinds 2 and 4 use the simple panel.
bool UsesSimplePanel(int kind) { return kind == TChallenge::ckTaxi || kind == TChallenge::ckSailor; }

constexpr int FrameCrate = 22, FrameDelivered = 23, FrameEmpty = 15;
constexpr int FrameSwimmer = 5, FrameFreeSeat = 13;

}  // namespace

bool THUD::ReadPlane(THudPlane& plane) const
{
    if (Hooks.Plane) return Hooks.Plane(plane);
    const auto* ride = dynamic_cast<const TSingleFreeRide*>(GameSession);
    const TSeaplane* seaplane = ride != nullptr && ride->IsFlying() ? ride->GetPlane() : nullptr;
    if (seaplane == nullptr || seaplane->GetBody() == nullptr) return false;
    plane.Position = seaplane->GetWorldPosition();
    plane.XAxis = seaplane->GetWorldXAxis();
    const TVec3 v = seaplane->GetBody()->LinearVelocity;
    plane.Speed = Vec3Dot(v, plane.XAxis);
    plane.Throttle = seaplane->GetThrottle();
    return true;
}

const IHudChallenge* THUD::ReadChallenge() const
{
    if (Hooks.Challenge) return Hooks.Challenge();
    const TChallenge* challenge = FreeRideChallenge();
    if (const auto* air = dynamic_cast<const TAirChallenge*>(challenge)) {
        AirSpots->Challenge = air;
        return AirSpots.get();
    }
    if (const auto* rescuer = dynamic_cast<const TRescuer*>(challenge)) {
        RescueSpots->Challenge = rescuer;
        return RescueSpots.get();
    }
    return nullptr;
}

void THUD::UpdateChallengePanel()
{
    const TChallenge* challenge = FreeRideChallenge();
    if (challenge == nullptr) return;
    TGameWidgets& g = Game;
    const int kind = challenge->GetKind();
    const bool simple = UsesSimplePanel(kind);
    TFrameSprite* panel = simple ? g.ChallengeSimple : g.Challenge;
    if (!panel->Visible) panel->Visible = true;
    if (const auto* air = dynamic_cast<const TAirChallenge*>(challenge)) {
        const int onBoard = air->GetCratesOnBoard(), falling = air->GetCratesFalling();
        const int delivered = air->GetDeliveredSinceReload();
        for (int i = 1; i <= 3; ++i) {
            TFrameSprite& icon = *g.ChallengeIcons[static_cast<size_t>(i - 1)];
            icon.SetAlpha(1);
            if (i <= onBoard) {
                icon.SetActiveFrame(FrameCrate);
            } else if (falling > 0 && i - onBoard <= falling) {
                icon.SetActiveFrame(FrameCrate);
                icon.SetAlpha(0.4f);
            } else if (i - onBoard - falling <= delivered) {
                icon.SetActiveFrame(FrameDelivered);
            } else {
                icon.SetActiveFrame(FrameEmpty);
            }
        }
    }
    if (const auto* rescuer = dynamic_cast<const TRescuer*>(challenge)) {
        const int onBoard = rescuer->GetSwimmersOnBoard();
        for (int i = 1; i <= 3; ++i) {
            TFrameSprite& icon = *g.ChallengeIcons[static_cast<size_t>(i - 1)];
            // An air job before may have left its falling crate's alpha.
            icon.SetAlpha(1);
            icon.SetActiveFrame(i <= onBoard ? FrameSwimmer : FrameFreeSeat);
        }
    }
    (simple ? g.SimpleText1 : g.ChallengeText1)->SetText(challenge->GetTask());
    (simple ? g.SimpleText2 : g.ChallengeText2)->SetText(challenge->GetProgress());
}

void THUD::UpdateKeys()
{
    TGameWidgets& g = Game;
    g.QuickKey->Visible = false;
    bool respawn = false;
    const bool menuOpen = QuickMenu->IsOpen();
    if (!menuOpen && GameSession != nullptr) {
        const THumanPlayer* human = GameSession->HumanPlayer;
        const bool pending =
            Hooks.RespawnPending ? Hooks.RespawnPending() : human != nullptr && human->IsRespawnPending();
        const float speed = Hooks.SmoothedSpeed ? Hooks.SmoothedSpeed() : human != nullptr ? human->GetSpeed() : 0.0f;
        if (IsRaceSession()) {
            respawn = pending;
            g.QuickKey->Visible = GameSession->IsNetworkSession() ? respawn : (speed < 2.7f || respawn);
        } else {
            g.QuickKey->Visible = IsChallengeRunning();
            const auto* ride = dynamic_cast<const TSingleFreeRide*>(GameSession);
            respawn = pending;
            // Flying, the flag is the pilot's stuck report.
            if (ride != nullptr && ride->IsFlying())
                respawn = ride->Pilot != nullptr && ride->Pilot->IsPlaneStuck();
            else if (speed < 2.7f || respawn)
                g.QuickKey->Visible = true;
        }
    }
    if (g.QuickKey->Visible) g.QuickKey->SetCaption(respawn ? "R" : "Q");
    const bool mail = !IsRaceSession() && !menuOpen && Hooks.UnreadMail && Hooks.UnreadMail();
    if (mail) {
        if (!g.ComputerKey->Visible) {
            g.ComputerKey->Visible = true;
            MailPhase = 0;
            g.MailIcon->SetAlpha(0);
        }
    } else {
        g.ComputerKey->Visible = false;
    }
}

void THUD::FadePopUps(float step)
{
    if (WindowManager != nullptr && WindowManager->HasOpenWindows()) return;
    for (size_t i = 0; i < PopUps.size(); ++i) {
        if (!PopUpActive[i]) continue;
        TTextSprite& popUp = *PopUps[i];
        const float alpha = std::clamp(popUp.GetAlpha() - step * PopUpFadeRate, 0.0f, 1.0f);
        popUp.SetAlpha(alpha);
        popUp.ShadowColor.w = alpha * PopUpShadowAlpha;
        if (!(alpha > 0)) PopUpActive[i] = false;
        popUp.Visible = PopUpActive[i];
    }
    if (Game.ComputerKey->Visible) {
        MailPhase += step * MailPulseRate;
        Game.MailIcon->SetAlpha(std::clamp(std::sin(MailPhase), 0.2f, 1.0f));
        if (MailPhase >= 3.14f) MailPhase = 0;
    }
}

void THUD::UpdateDebug() const
{
    const TEngine* engine = EngineOrNull();
    if (engine == nullptr) return;
    const TGraphicRenderer* renderer = engine->GetRenderer();
    Debug.EngineInfo->SetText(Format("FPS: %0.2f Objects: %d MatChngs: %d TexChngs: %d", engine->AverageFps,
                                     renderer != nullptr ? renderer->QueuedObjectCount : 0,
                                     renderer != nullptr ? renderer->MaterialSwitches : 0,
                                     renderer != nullptr ? renderer->TextureSwitches : 0));
    const TVec3 camera = engine->Camera != nullptr ? engine->Camera->GetWorldPosition() : TVec3{0, 0, 0};
    Debug.DebugText->SetText(Format("Cam: %0.2f %0.2f %0.2f", camera.x, camera.y, camera.z));
}

// Pop-ups -------------------------------------------------------------------------------

void THUD::StartPopUp(int index, const std::string& text)
{
    TTextSprite& popUp = *PopUps.at(static_cast<size_t>(index));
    popUp.SetText(text);
    popUp.SetAlpha(1.0f);
    popUp.ShadowColor.w = PopUpShadowAlpha;
    PopUpActive[static_cast<size_t>(index)] = true;
}

void THUD::AddRaceScore(int points)
{
    if (!IsRaceSession()) return;
    const float now = SessionClock();
    if (now - LastScoreTime >= ScoreWindow)
        AccumulatedScore = points;
    else
        AccumulatedScore += points;
    StartPopUp(0, FormatGrouped(AccumulatedScore, true));
    PopUps[0]->Visible = true;
    const int digit = GameSession != nullptr && GameSession->Random ? static_cast<int>(GameSession->Random() * 3) : 0;
    PlaySound("race_score" + std::to_string(std::clamp(digit, 0, 2)));
    LastScoreTime = now;
}

void THUD::ShowIncome(int amount)
{
    if (IsRaceSession()) return;
    StartPopUp(1, FormatMoney(amount, true, true));
    if (amount > 0) PlaySound("income");
}

void THUD::ShowPopularityChange(int points)
{
    if (IsRaceSession()) return;
    StartPopUp(2, FormatGrouped(points, true));
    PlaySound("popularity");
}

// Panels --------------------------------------------------------------------------------

void THUD::UpdateChallengeInfo()
{
    const TChallenge* challenge = FreeRideChallenge();
    if (challenge == nullptr) return;
    (UsesSimplePanel(challenge->GetKind()) ? Game.SimpleSubj : Game.ChallengeSubj)->SetText(challenge->GetTitle());
}

void THUD::HideChallengeInfo()
{
    Game.Challenge->Visible = false;
    Game.ChallengeSimple->Visible = false;
    HideChallengeSpots();
}

void THUD::ShowPaused(bool visible, const std::string& caption)
{
    const TGuiFrame* frame = Framework->GetActiveFrame();
    if (frame == nullptr || frame->FindComponent("GamePaused") != Game.GamePaused) return;
    Game.GamePaused->Visible = visible;
    Game.GamePausedCapt->SetText(caption);
}

void THUD::ShowKeyboardHint(const std::string& text, float duration)
{
    KeyboardHintDeadline = duration > 0 ? SessionClock() + duration : -1.0f;
    Game.KeyboardHint->Visible = true;
    if (!text.empty()) {
        std::vector<std::string> lines;
        TLanguage::SplitLines(text, lines);
        Game.KeyboardHintText->SetLines(lines);
    }
}

void THUD::HideKeyboardHint()
{
    Game.KeyboardHint->Visible = false;
    KeyboardHintDeadline = 0;
}

bool THUD::IsKeyboardHintActive() const { return KeyboardHintDeadline < 0 || KeyboardHintDeadline > SessionClock(); }

bool THUD::IsItemHintVisible() const { return Game.ItemHint->Visible; }

void THUD::HideHint() { Photo.Hint1Capt->Visible = false; }

void THUD::ShowHint()
{
    Photo.Hint1Capt->Visible = true;
    Photo.InfoBG->Visible = true;
}

void THUD::SetHint3Text(const std::string& text) { Photo.Hint3Capt->SetText(text); }

void THUD::SetTaxiArrow(bool on)
{
    TaxiArrow = on;
    if (Arrow != nullptr) Arrow->SetSubMeshTextureFile("_skin", on ? "arrow_taxi.tga" : "arrow.tga", 0);
}

// The quick menu ------------------------------------------------------------------------

bool THUD::ToggleQuickMenu()
{
    if (QuickMenu->IsOpen())
        QuickMenu->Close(true);
    else
        QuickMenu->Open();
    return QuickMenu->IsOpen();
}

void THUD::CloseQuickMenu() { QuickMenu->Close(false); }

bool THUD::IsQuickMenuOpen() const { return QuickMenu->IsOpen(); }

// Console -------------------------------------------------------------------------------

void THUD::AddWatch(const std::string& name)
{
    const int watchX = Root != nullptr ? Root->DevIni->ReadInteger("DevControls", "WatchX", 0) : 0;
    const int watchY = Root != nullptr ? Root->DevIni->ReadInteger("DevControls", "WatchY", 0) : 0;
    const float y = 20.0f * static_cast<float>(WatchNames.size()) + static_cast<float>(watchY);
    const TCurrentFrameworkScope current(Framework.get());
    std::vector<TTextSprite*> labels;
    for (int i = 0; i < Framework->GetFrameCount(); ++i) {
        auto* label = MakeChild<TTextSprite>(Framework->GetFrame(i), name, FontManager->GetDefaultFont());
        label->Color = TVec4{1, 0, 0, 1};
        label->SetPosition(TVec2{static_cast<float>(watchX), y});
        labels.push_back(label);
    }
    WatchNames.push_back(name);
    WatchLabels.push_back(std::move(labels));
    if (Console != nullptr) Console->WriteLine("- Watch " + name + " added");
}

void THUD::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    if (tokens[0] == "watch" && tokens.size() >= 3) {
        const std::string& name = tokens[1];
        auto found = std::find(WatchNames.begin(), WatchNames.end(), name);
        if (found == WatchNames.end()) {
            AddWatch(name);
            found = WatchNames.end() - 1;
        }
        // The label made for the watch in the active frame, never another
        // component of that name.
        const std::vector<TTextSprite*>& labels = WatchLabels[static_cast<size_t>(found - WatchNames.begin())];
        const int active = Framework->ActiveFrameIndex;
        if (active >= 0 && active < static_cast<int>(labels.size()))
            labels[static_cast<size_t>(active)]->SetText(Format("%s = %s", name.c_str(), tokens[2].c_str()));
    } else if (tokens[0] == "togglerotatingmap") {
        SetRotatingMinimap(!RotatingMinimap);
        if (Console != nullptr) Console->WriteLine("- Minimap rotation setting changed");
    }
}
