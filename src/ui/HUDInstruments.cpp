// The head-up display's instruments: the mode refreshes of the race, the boat
// and the seaplane, the gauges, the race counters, the item stack and hint,
// the start lights and countdown, and the pulse's interference.
#include "ui/HUD.h"

#include "app/Language.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/SingleRace.h"
#include "gui/FontManager.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundEnvironment.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"
#include "world/Cybernetes.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float KmhPerMs = 3.6f;
constexpr float NeedleFullScale = 170;  // km/h at which the boat's needle stops
constexpr float PlaneNeedleFullScale = 212.5f;
constexpr float NeedleSweep = 258;  // degrees from 0 to full scale
constexpr float NeedleZero = -120;  // degrees at 0
constexpr float SpeedSmoothing = 0.95f;
constexpr float ItemHintTime = 13;         // s the item hint stays
constexpr float PulseShowTime = 2;         // s of flicker before the HUD stays hidden
constexpr float FlickerPeriod = 0.25f;     // s of real frame time
constexpr float CountdownStart = 4;        // s before the start at which the digits come
constexpr float MaxAltitude = 666;         // m
constexpr float PlaneHeightOffset = 1.5f;  // m from the plane's origin to its floats

float SessionClock() { return GameSession != nullptr ? GameSession->SessionClock : 0.0f; }

void PlayInterface(const std::string& name)
{
    if (Engine != nullptr && Engine->SoundEnvironment != nullptr) Engine->SoundEnvironment->PlayInterfaceSound(name);
}

// The profile's units, as copied at the HUD's creation.
float ToSpeedUnit(float kmh, bool metric) { return metric ? kmh : kmh * 0.621371192f; }
float ToAltitudeUnit(float metres, bool metric) { return metric ? metres : metres * 3.2808399f; }

int Rounded(float v) { return static_cast<int>(std::lround(v)); }

// The lines of a translated symbol; a missing one leaves the symbol, logged.
void SetTranslatedLines(TTextSprite& sprite, const std::string& symbol)
{
    std::vector<std::string> lines;
    try {
        if (Language == nullptr) throw EEngineError("no language");
        Language->TranslateLines(symbol, lines);
    } catch (const std::exception& e) {
        if (Console != nullptr) Console->Log("HUD", e.what());
        lines = {symbol};
    }
    sprite.SetLines(lines);
}

}  // namespace

// The refreshes of the modes -------------------------------------------------------------

void THUD::RefreshStartLights()
{
    if (Starter == nullptr || GameSession == nullptr) return;
    const float clock = GameSession->RaceClock;
    const float n = std::trunc(clock);
    if (n >= 4) {
        SetHudMode(HudRace);
        return;
    }
    Starter->SetActiveFrame(static_cast<int>(n));
    Starter->SetAlpha(1 - (clock - n));
}

void THUD::RefreshRace(float step)
{
    UpdateBoatInstruments();
    UpdateRaceCounters();
    UpdateItemStack();
    UpdateMarker();
    ShowRespawnWarning();
    RefreshRaceMinimap();
    UpdatePulse();
    UpdateJukebox(step);
    UpdateItemHint();
    UpdateCountdown();
    FadePopUps(step);
}

void THUD::RefreshBoat(float step)
{
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr || player->Boat == nullptr) return;
    UpdateBoatInstruments();
    RefreshBoatMinimap();
    if (!ShowLocationHint(player->BoatPosition())) ShowRespawnWarning();
    UpdateJukebox(step);
    UpdateChallengePanel();
    FadePopUps(step);
    if (GameState != nullptr) {
        Game.Money->SetText(FormatGrouped(GameState->Cash(), false));
        Game.Popularity->SetText(FormatGrouped(GameState->Popularity(), false));
    }
}

void THUD::RefreshPlane(float step)
{
    THudPlane plane;
    if (!ReadPlane(plane)) return;
    TGameWidgets& g = Game;
    const float v = plane.Speed * KmhPerMs;
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    const float altitude = plane.Position.z - water - PlaneHeightOffset;

    DisplayedSpeed += (ToSpeedUnit(v, MetricUnits) - DisplayedSpeed) * SpeedSmoothing;
    g.Speed->SetText(Format("%.3d", Rounded(DisplayedSpeed)));
    const int shownAltitude = Rounded(ToAltitudeUnit(std::clamp(altitude, 0.0f, MaxAltitude), MetricUnits));
    g.Altitude->SetText(Format(MetricUnits ? "%.3d m" : "%.3d ft", shownAltitude));
    g.SpeedArrow->SetRotation(std::clamp(v / PlaneNeedleFullScale, 0.0f, 1.0f) * NeedleSweep + NeedleZero);
    g.Power->SetRotation(plane.Throttle * 164 - 34);
    if (GameState != nullptr) {
        g.Money->SetText(FormatMoney(GameState->Cash(), true, false));
        g.Popularity->SetText(std::to_string(GameState->Popularity()));
    }
    RefreshPlaneMinimap(plane, altitude);
    UpdateChallengePanel();
    UpdateJukebox(step);
    FadePopUps(step);
}

// The instruments ------------------------------------------------------------------------

bool THUD::ReadBoat(THudBoat& boat) const
{
    if (Hooks.Boat) return Hooks.Boat(boat);
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr || player->Boat == nullptr) return false;
    boat.Speed = player->GetSpeed();
    boat.Throttle = player->GetThrottle();
    boat.NitroSlots = player->GetMaxNitroCharges();
    return true;
}

void THUD::ResetGauges(bool plane)
{
    TGameWidgets& g = Game;
    g.Speed->SetText(Format("%.3d", Rounded(DisplayedSpeed)));
    g.SpeedArrow->SetRotation(NeedleZero);
    g.Power->SetRotation(plane ? -34.0f : 0.0f);
}

void THUD::UpdateBoatInstruments()
{
    if (PulseActive) return;
    THudBoat boat;
    if (!ReadBoat(boat)) return;
    TGameWidgets& g = Game;
    const float v = std::abs(boat.Speed * KmhPerMs);
    DisplayedSpeed += (ToSpeedUnit(v, MetricUnits) - DisplayedSpeed) * SpeedSmoothing;
    g.Speed->SetText(Format("%.3d", Rounded(DisplayedSpeed)));
    g.SpeedArrow->SetRotation(std::clamp(v / NeedleFullScale, 0.0f, 1.0f) * NeedleSweep + NeedleZero);
    g.Power->SetRotation(boat.Throttle > 0 ? boat.Throttle * 130 : boat.Throttle * 34);
    const int charges =
        GameSession != nullptr && GameSession->HumanPlayer != nullptr ? GameSession->HumanPlayer->NitroCharges : 0;
    for (int i = 1; i <= 3; ++i) {
        TFrameSprite& nitro = *g.Nitros[size_t(i - 1)];
        nitro.Visible = i <= boat.NitroSlots;
        if (!nitro.Visible) continue;
        nitro.SetAlpha(1);
        nitro.SetActiveFrame(i > charges ? 62 : 63);
    }
}

void THUD::UpdateRaceCounters()
{
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr) return;
    TGameWidgets& g = Game;
    g.Lap->SetText(std::to_string(player->LapCount + 1));
    g.LapMax->SetText(std::to_string(GameSession->Laps));
    g.Position->SetText(std::to_string(GameSession->RacePosition(player)));
    g.PositionMax->SetText(std::to_string(GameSession->PlayerCount()));
    const float t = GameSession->RaceClock;
    const float minutes = std::trunc(t / 60);
    const float seconds = std::trunc(t - 60 * minutes);
    const float tenths = std::trunc((t - 60 * minutes - seconds) * 10);
    g.TimeMin->SetText(Format("%.2d", static_cast<int>(minutes)));
    g.TimeSec->SetText(Format("%.2d", static_cast<int>(seconds)));
    g.TimeDec->SetText(std::to_string(static_cast<int>(tenths)));
    g.Score->SetText(FormatGrouped(GameSession->Score, false));
}

void THUD::UpdateItemStack()
{
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr) return;
    for (int i = 1; i <= 3; ++i) {
        TFrameSprite& cell = *Game.ItemCells[size_t(i - 1)];
        cell.Visible = i <= player->ItemCount;
        if (cell.Visible) Game.Items[size_t(i - 1)]->SetActiveFrame(player->GetItemAt(i - 1) - 1);
    }
}

void THUD::UpdateItemHint()
{
    THumanPlayer* human = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    TGameWidgets& g = Game;
    if (human != nullptr && human->PickUpHint != -1) {
        const int type = human->PickUpHint;
        g.ItemHint->Visible = true;
        SetTranslatedLines(*g.ItemHintSubj, "hud_hint_item" + std::to_string(type));
        SetTranslatedLines(*g.ItemHintText, "hud_hint_text" + std::to_string(type));
        g.ItemHintItem->SetActiveFrame(type == 0 ? 8 : type - 1);
        human->PickUpHint = -1;
        ItemHintTime = SessionClock();
    }
    if (SessionClock() > ItemHintTime + ::ItemHintTime) g.ItemHint->Visible = false;
}

void THUD::UpdateCountdown()
{
    if (GameSession == nullptr || !GameSession->IsSingleRaceSession()) return;
    TGameWidgets& g = Game;
    const float clock = SessionClock();
    const float start = TSingleRace::StartDelay;
    if (clock > start + 1) {
        g.Countdown->Visible = false;
        return;
    }
    g.Countdown->Visible = true;
    for (TFrameSprite* digit : g.Countdowns) digit->Visible = false;
    const float r = start - clock;
    if (r >= CountdownStart) return;
    const int n = static_cast<int>(std::trunc(r));
    if (n < CountdownLastNumber) {
        CountdownLastNumber = n;
        // A second after the start (r = -1 exactly) the count has no beep.
        if (n >= 0 && n <= 3) PlayInterface(n == 0 ? "race_start2" : "race_start1");
    }
    if (n >= 0 && n <= 3) {
        TFrameSprite& digit = *g.Countdowns[size_t(n)];
        digit.Visible = true;
        digit.SetAlpha(1 - (r - static_cast<float>(n)));
    }
}

void THUD::UseCountdownFont()
{
    TTextSprite& go = *Game.CountdownGo;
    if (FontManager->Contains("go")) {
        go.SetFont(FontManager->GetFont("go"));
        return;
    }
    TFontParameters parameters;
    parameters.Name = "go";
    parameters.CharSet = go.GetText();
    parameters.FontName = "DejaVu Sans Condensed";
    parameters.Size = 48;
    parameters.Style = fsBold;
    // Sized in the HUD's own units, whichever framework is current.
    TGuiFramework* previous = GetGuiFramework();
    SetGuiFramework(Framework.get());
    try {
        GoFont = FontManager->CreateFont(parameters);
    } catch (...) {
        SetGuiFramework(previous);
        throw;
    }
    SetGuiFramework(previous);
    go.SetFont(GoFont);
}

// The pulse's interference ---------------------------------------------------------------

void THUD::EndPulse(bool arrow)
{
    PulseActive = false;
    if (Engine != nullptr) Engine->HideGui = false;
    SetArrowShown(arrow);
}

void THUD::UpdatePulse()
{
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr) return;
    const float clock = SessionClock();
    const bool inside = (player->NoticeFlags & NoticePulse) != 0;
    if (inside && !PulseActive) {
        PulseActive = true;
        PulseStart = clock;
        FlickerTimer = 0;
    } else if (!inside && PulseActive) {
        EndPulse(true);
    }
    if (!PulseActive) return;
    TGameWidgets& g = Game;
    for (TTextSprite* zero : {g.TimeMin, g.TimeDec, g.Lap, g.LapMax, g.Position, g.PositionMax, g.Score})
        zero->SetText("0");
    g.TimeSec->SetText("00");
    g.Speed->SetText("000");
    FlickerTimer += Engine != nullptr ? static_cast<float>(Engine->FrameTime) : 0.0f;
    if (FlickerTimer < FlickerPeriod) return;
    FlickerTimer = 0;
    const double draw = GameSession->Random ? GameSession->Random() : 0.0;
    const bool show = clock <= PulseStart + PulseShowTime && draw > (clock - PulseStart) / PulseShowTime;
    if (Engine != nullptr) Engine->HideGui = !show;
    SetArrowShown(show);
}

// The next-checkpoint marker -------------------------------------------------------------

void THUD::UpdateMarker()
{
    const TPlayer* player = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (player == nullptr || player->TargetCheckPoint == nullptr || MarkerNode == nullptr) return;
    const TCheckPointMark& mark = *player->TargetCheckPoint;
    if (&mark != MarkedCheckPoint) {
        const TVec3 direction = mark.Gate != nullptr ? mark.Gate->Direction : TVec3{0, 1, 0};
        MarkerNode->SetOrientationYZ(direction, TVec3{0, 0, 1});
        TVec3 at = MarkerNode->GetLocalPosition();
        at.z = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
        MarkerNode->SetLocalPosition(at);
        MarkedCheckPoint = &mark;
    }
    const TVec3 gate = mark.Gate != nullptr ? mark.Gate->GetWorldPosition() : mark.Position;
    TVec3 at = MarkerNode->GetLocalPosition();
    at.x = gate.x;
    at.y = gate.y;
    MarkerNode->SetLocalPosition(at);
    MarkerNode->UpdateWorld(true);
}
