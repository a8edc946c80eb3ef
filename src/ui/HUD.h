// The session's head-up display: one frame of its own framework ("hud.xml")
// at a time, chosen by the mode; the widgets bound by name, the key hints,
// the score, money and popularity pop-ups, the panels (location hint,
// challenge, jukebox, paused, keyboard hint, photo hints), the debug frame
// and the console listener "HUD" ("watch", "togglerotatingmap").
//
// One per session, made through the session's HUD maker with the session's
// kind and freed with the session, before the game scene. It owns its
// framework, the quick menu, the navigation arrow's and the next-checkpoint
// marker's scene nodes (children of the game scene, freed here) and the watch
// list; the widgets belong to the framework. The engine's current framework
// at creation comes back to the engine when the HUD goes. The session, its
// human player and the game state are read through their globals while the
// HUD lives. Main thread only.
//
// The instruments (gauges, counters, item stack and hint, start lights and
// countdown, the pulse's interference) are refreshed in HUDInstruments.cpp;
// the minimaps, the next-checkpoint marker and the navigation arrow in
// HUDMinimap.cpp.
#pragma once

#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"
#include "gui/Font.h"
#include "world/HUD.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFrameSprite;
class TGraphicObjectAbstract;
class TGuiButton;
class TGuiComponent;
class TGuiFrame;
class TGuiFramework;
class TMinimap;
class TQuickMenu;
class TSceneNode;
class TSprite;
class TTextSprite;

// The frames' modes.
enum : uint8_t {
    HudBlank = 0,
    HudPrepare = 1,
    HudRace = 2,
    HudBoat = 3,
    HudFinish = 4,
    HudKeep = 5,
    HudVideo = 6,
    HudDebug = 7,
    HudLocation = 8,
    HudPlane = 9,
    HudComputer = 10,
    HudPhoto = 11,
};

// What the minimap shows of a running challenge's spots (rescue spots with
// their swimmers, air-drop targets): the HUD reads the free ride's air
// challenges and rescuer through it, tests a stand-in.
class IHudChallenge {
public:
    virtual int GetKind() const = 0;  // 1 aid, 2 taxi, 3 rescue, 4 sailor, 5 air drops
    virtual int GetSpotCount() const = 0;
    virtual TVec3 GetSpotPosition(int index) const = 0;
    // A target still to be served.
    virtual bool IsSpotOpen(int index) const = 0;
    // A rescue spot's swimmer, while it holds one.
    virtual bool HasSwimmer(int index) const = 0;
    virtual TVec3 GetSwimmerPosition(int index) const = 0;

protected:
    ~IHudChallenge() = default;
};

// The seaplane as the plane refresh reads it.
struct THudPlane {
    TVec3 Position{0, 0, 0};
    TVec3 XAxis{1, 0, 0};  // its heading
    float Speed = 0;       // m/s along its course, signed
    float Throttle = 0;    // 0 .. 1
};

// The human's boat as the instruments read it.
struct THudBoat {
    float Speed = 0;     // m/s, the body's
    float Throttle = 0;  // -1 .. 1
    int NitroSlots = 0;
};

class THUD final : public TNonRefInterfacedObject, public ISessionHud, public IConsoleInListener, public IAnimable {
public:
    // What the HUD reads of a session, for tests and for what the sessions
    // do not tell yet. Unset: the free ride's challenge, no unread mail (the
    // game state's mail box comes later), the human's respawn state and its
    // boat body's speed.
    struct THooks {
        std::function<bool()> ChallengeRunning;
        std::function<bool()> UnreadMail;
        std::function<bool()> RespawnPending;
        std::function<float()> SmoothedSpeed;
        // The boat's readings (unset: the human's boat, none without one).
        std::function<bool(THudBoat&)> Boat;
        // The free ride's seaplane while the pilot flies (unset: none yet).
        std::function<bool(THudPlane&)> Plane;
        // The running challenge's spots (unset: none).
        std::function<const IHudChallenge*()> Challenge;
    };

    static constexpr float IconSize = 14;
    // World x, y to map-image pixels over a ground of that side (y flipped:
    // the image's rows run from the north).
    static TVec2 MapToImage(float x, float y, float groundSize, float imageWidth, float imageHeight);
    // The arrow's direction from the boat: towards the next gate's approach
    // point, blending into the following gate from 40 to 30 units off the
    // gate line.
    static TVec3 ArrowDirection(float gateDistance, const TVec3& approach, const TVec3& following);

    // sessionKind: 0 free ride, 1 race. Loads "hud.xml" (the layout's and
    // the widgets' errors propagate), binds the widgets, mode 0, console
    // listener "HUD".
    explicit THUD(int sessionKind);
    ~THUD() override;
    THUD(const THUD&) = delete;
    THUD& operator=(const THUD&) = delete;

    // The session's view.
    TGuiFramework* GetGuiFramework() const override { return Framework.get(); }
    void Activate() override;
    void SetHudMode(uint8_t mode) override;
    uint8_t GetHudMode() const override { return Mode; }
    void UpdateInstruments(float step) override;
    void AddRaceScore(int points) override;
    void ShowIncome(int amount) override;
    void ShowPopularityChange(int points) override;
    void ShowKeyboardHint(const std::string& text, float duration) override;
    void HideKeyboardHint() override;
    void SetRotatingMinimap(bool on) override;
    bool ToggleQuickMenu() override;
    void CloseQuickMenu() override;
    bool IsQuickMenuOpen() const override;

    bool IsItemHintVisible() const override;
    // Nothing while the active frame lacks "GamePaused".
    void ShowPaused(bool visible, const std::string& caption) override;

    void UpdateKeys();
    void UpdateChallengeInfo() override;
    void HideChallengeInfo() override;
    bool IsKeyboardHintActive() const;
    bool IsChallengeRunning() const;
    void HideHint() override;
    void ShowHint() override;
    void SetHint3Text(const std::string& text) override;
    void SetTaxiArrow(bool on) override;
    bool IsTaxiArrow() const { return TaxiArrow; }
    // The component of that name in the frame of that name; EEngineError
    // "GuiComponent <name> not found in frame <frame>" without one.
    TGuiComponent* FindComponentOrRaise(const std::string& name, const std::string& frameName) const;

    void ExecuteCommand(const std::vector<std::string>& tokens) override;
    // The arrow's placement every rendered frame.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    TQuickMenu& GetQuickMenu() const { return *QuickMenu; }
    const std::vector<std::string>& GetWatchNames() const { return WatchNames; }
    TSceneNode* GetArrowNode() const { return ArrowNode; }
    TSceneNode* GetMarkerNode() const { return MarkerNode; }
    bool IsPopUpActive(int index) const { return PopUpActive.at(static_cast<size_t>(index)); }
    TTextSprite* PopUp(int index) const { return PopUps.at(static_cast<size_t>(index)); }
    int GetCountdownLastNumber() const { return CountdownLastNumber; }
    float GetDisplayedSpeed() const { return DisplayedSpeed; }
    float GetKeyboardHintDeadline() const { return KeyboardHintDeadline; }
    bool GetRotatingMinimap() const { return RotatingMinimap; }
    // The profile's units (copied at creation); the tachometer follows at
    // the next mode change.
    void SetMetricUnits(bool on) { MetricUnits = on; }
    bool IsPulseActive() const { return PulseActive; }
    bool IsArrowShown() const { return ArrowShown; }
    bool IsMarkerShown() const { return MarkerShown; }
    const void* GetMarkedCheckPoint() const { return MarkedCheckPoint; }

    THooks Hooks;
    float DisplayedSpeed = 0;  // the smoothed speedometer value

    // The widgets, the framework's. Frame "HUD_game":
    struct TGameWidgets {
        TFrameSprite* Jukebox;
        TTextSprite *JukeboxArtist, *JukeboxTitle;
        TSprite *JukeboxAlbum, *PopularityMoney;
        TTextSprite *Money, *MoneyDiff, *Popularity, *PopularityDiff;
        TSprite *Keys, *KeysPlane;
        TFrameSprite* Challenge;
        TTextSprite *ChallengeSubj, *ChallengeText1, *ChallengeText2;
        std::array<TFrameSprite*, 3> ChallengeIcons;
        TFrameSprite* ChallengeSimple;
        TTextSprite *SimpleSubj, *SimpleText1, *SimpleText2;
        TFrameSprite* GamePaused;
        TTextSprite* GamePausedCapt;
        TFrameSprite* KeyboardHint;
        TTextSprite* KeyboardHintText;
        TSprite* QuickMenu;
        TFrameSprite* Hint;
        TTextSprite *HintText, *HintSubj;
        TFrameSprite* HintIcon;
        TGuiButton *ComputerKey, *QuickKey;
        TFrameSprite* MailIcon;
        // The instruments.
        TTextSprite* Speed;
        TFrameSprite *SpeedArrow, *Speedometer, *Power;
        TMinimap* Minimap;
        TFrameSprite *MinimapBg, *NitroHolder;
        std::array<TFrameSprite*, 3> Nitros;
        TFrameSprite* AltitudeMeter;
        TTextSprite* Altitude;
        TSprite* LapPosition;
        TTextSprite *Lap, *LapMax, *Position, *PositionMax;
        TSprite* TimeScore;
        TTextSprite *TimeMin, *TimeSec, *TimeDec, *Score, *ScoreDiff;
        TSprite* ItemStack;
        TFrameSprite* ItemHint;
        TTextSprite *ItemHintSubj, *ItemHintText;
        TFrameSprite* ItemHintItem;
        std::array<TFrameSprite*, 3> ItemCells, Items;
        TSprite* Countdown;
        std::array<TFrameSprite*, 4> Countdowns;
        TTextSprite* CountdownGo;
    } Game{};
    TFrameSprite* Starter = nullptr;  // "HUD_prepare", races only
    struct TPhotoWidgets {
        TTextSprite *Hint1Capt, *Hint3Capt;
        TFrameSprite* InfoBG;
    } Photo{};
    struct TDebugWidgets {
        TTextSprite *EngineInfo, *DebugText, *PhysicsInfo;
    } Debug{};

private:
    void BindFrames();
    void BindGame(TGuiFrame& frame);
    void HideOptionalWidgets();
    void ShowArrowAndMarker(bool visible);
    void SetTachometer(const std::string& kind);
    void SetArrowShown(bool visible);
    void SetMarkerShown(bool visible);
    // Ends the pulse's interference: the GUI shows again, the arrow shown
    // or hidden.
    void EndPulse(bool arrow);
    void UseCountdownFont();
    void RefreshStartLights();
    bool ReadBoat(THudBoat& boat) const;
    // The hooks' readings, else the free ride's seaplane and its running
    // air challenge.
    bool ReadPlane(THudPlane& plane) const;
    const IHudChallenge* ReadChallenge() const;
    void UpdateBoatInstruments();
    // The speed shown, its needle and the power gauge at rest, as a mode
    // change leaves them until the next refresh.
    void ResetGauges(bool plane);
    void UpdateRaceCounters();
    void UpdateItemStack();
    void UpdateItemHint();
    void UpdateCountdown();
    void UpdatePulse();
    void UpdateMarker();
    // The minimaps (HUDMinimap.cpp).
    TVec2 ToImage(const TVec3& world) const;
    void AssignMinimapImage(const std::string& image);
    void SetUpRaceMinimap();
    void RefreshRaceMinimap();
    void SetUpBoatMinimap();
    void RefreshBoatMinimap();
    void SetUpPlaneMinimap();
    void RefreshPlaneMinimap(const THudPlane& plane, float altitude);
    // The ended challenge's spots leave the map (they go with it) until the
    // next set-up.
    void HideChallengeSpots();
    void TurnMap(const TVec2& pivot, float heading);
    void PlaceArrowBeforeCamera();
    void PointArrow(const TVec3& direction);
    void RefreshRace(float step);
    void RefreshBoat(float step);
    void RefreshPlane(float step);
    // The location hint; false with no active location in reach.
    bool ShowLocationHint(const TVec3& boat);
    // The warning in respawn zones 1 and 2; the hint panel hides elsewhere.
    void ShowRespawnWarning();
    void UpdateJukebox(float step);
    void UpdateChallengePanel();
    void FadePopUps(float step);
    void UpdateDebug() const;
    void StartPopUp(int index, const std::string& text);
    void AddWatch(const std::string& name);
    bool IsRaceSession() const { return SessionKind == 1; }

    int SessionKind;
    TGuiFramework* PreviousFramework;                    // the engine's at creation
    std::unique_ptr<class THudAirSpots> AirSpots;        // what the minimap reads of an air challenge
    std::unique_ptr<class THudRescueSpots> RescueSpots;  // and of a rescue
    bool MetricUnits = true;
    bool RotatingMinimap = false;
    std::unique_ptr<TGuiFramework> Framework;
    uint8_t Mode = 0;
    TSceneNode* ArrowNode = nullptr;   // under the game scene, freed here
    TSceneNode* MarkerNode = nullptr;  // likewise
    TGraphicObjectAbstract* Arrow = nullptr;
    TGraphicObjectAbstract* Marker = nullptr;
    float ArrowRadius = 0;  // the arrow model's
    bool ArrowShown = false, MarkerShown = false, TaxiArrow = false;
    bool PulseActive = false;
    float PulseStart = 0;       // session clock
    float FlickerTimer = 0;     // s of real frame time
    int LocationIconCount = 0;  // the boat minimap's, after the boat's icon
    const void* MarkedCheckPoint = nullptr;
    int JukeboxShownTrack = -1;
    float JukeboxTimer = 0;
    float ItemHintTime = 0;
    float LastScoreTime = 0;
    int AccumulatedScore = 0;
    float KeyboardHintDeadline = 0;  // session clock; -1: none
    std::unique_ptr<TQuickMenu> QuickMenu;
    int CountdownLastNumber = 666;
    std::array<TTextSprite*, 3> PopUps{};
    std::array<bool, 3> PopUpActive{};
    float MailPhase = 0;
    std::vector<std::string> WatchNames;
    std::vector<std::vector<TTextSprite*>> WatchLabels;  // per watch, one per frame in frame order
    std::vector<TFontRef> QuickMenuFonts;
    TFontRef
        GoFont;  // "go" when the HUD made it                // "sans_10" and "sans_10_regular" when the HUD made them
    TAnimableReserved* Reserved = nullptr;
};
