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
// The instruments (gauges, minimaps, counters, start lights, the arrow's
// placement) are bound here but not yet refreshed.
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
    };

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
    void UpdateChallengeInfo();
    void HideChallengeInfo();
    bool IsKeyboardHintActive() const;
    bool IsChallengeRunning() const;
    void HideHint() override;
    void ShowHint() override;
    void SetHint3Text(const std::string& text) override;
    void SetTaxiArrow(bool on);
    // The component of that name in the frame of that name; EEngineError
    // "GuiComponent <name> not found in frame <frame>" without one.
    TGuiComponent* FindComponentOrRaise(const std::string& name, const std::string& frameName) const;

    void ExecuteCommand(const std::vector<std::string>& tokens) override;
    // The arrow's placement every rendered frame: not yet.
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
    void ShowArrowAndMarker(bool visible) const;
    void SetTachometer(const std::string& kind);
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
    TGuiFramework* PreviousFramework;  // the engine's at creation
    bool MetricUnits = true;
    bool RotatingMinimap = false;
    std::unique_ptr<TGuiFramework> Framework;
    uint8_t Mode = 0;
    TSceneNode* ArrowNode = nullptr;   // under the game scene, freed here
    TSceneNode* MarkerNode = nullptr;  // likewise
    TGraphicObjectAbstract* Arrow = nullptr;
    TGraphicObjectAbstract* Marker = nullptr;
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
    std::vector<TFontRef> QuickMenuFonts;                // "sans_10" and "sans_10_regular" when the HUD made them
    TAnimableReserved* Reserved = nullptr;
};
