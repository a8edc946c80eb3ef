// The race results (window kind 9, "RaceResults"): the finalists' places,
// names and times, the human's hits, jumps, score and top speed, and what
// the race brings in cash and popularity; "Restart" and "Exit" send the
// owner "mRestart" and "mExit".
//
// The window reads the running session (and the game state and game data
// for a career race) into a TRaceResultsData and shows that: the race
// session asks it to fill again when more finalists arrive. Made and owned
// by the window manager; the owner is borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <array>
#include <string>
#include <vector>

// "%.2d:%.2d:%.1d" of whole minutes, whole seconds and tenths of t seconds.
std::string FormatRaceTime(float seconds);
// The same three numbers: minutes, seconds, tenths.
std::array<int, 3> SplitRaceTime(float seconds);
// A prize multiplier: "%.2f" when its fractional part is 0.25, else "%.1f".
std::string FormatResultMultiplier(float multiplier);
// The current sponsor's multiplier of that attribute ("PayMultiplier",
// "PopMultiplier"); 1 without a sponsor or such an attribute.
float SponsorMultiplier(const char* attribute);

struct TRaceResultRow {
    std::string Name;
    std::string Time;
    bool Human = false;
};

// What the window shows, gathered from the session.
struct TRaceResultsData {
    enum class TKind { Quick, Network, Career };

    TKind Kind = TKind::Quick;
    bool BackToMenu = true;  // the session ends in the main menu
    std::vector<TRaceResultRow> Rows;
    int Hits = 0;
    int Jumps = 0;
    int Score = 0;
    float TopSpeed = 0;  // in the profile's speed unit
    std::string SpeedUnit = "km/h";
    int Cash = 0;
    int Popularity = 0;
    // A career race's rewards for the human's place.
    int CashPrize = 0;
    int PopularityPrize = 0;
    int ScoreBonus = 0;
    float PayMultiplier = 1;
    float PopMultiplier = 1;
};

class TRaceResults final : public TGeneralWindow {
public:
    static constexpr int RowCount = 9;

    // "Restart" is enabled unless the running session is a network one; a
    // missing row background fails "RaceResults: Missing PlayerBG<n>".
    explicit TRaceResults(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // Gathers the running session's results and shows them.
    void Fill();
    // Fills again only when finalists arrived since the last fill: the race
    // asks every update step, which must not allocate for nothing.
    void Refresh();
    // The data as the window shows it; the first call plays the finish
    // sound, "race_finish_win" for places 1 to 3, else "race_finish_fail".
    void Show(const TRaceResultsData& data);
    // The running session's results; a quick race without a session.
    static TRaceResultsData Gather();

    // 1-based; -1 while the human is not among the rows.
    int HumanPlace() const { return HumanPlaceValue; }

private:
    void SetHint();

    std::array<TSprite*, RowCount> Backgrounds{};
    bool SoundPlayed = false;
    bool ExitReturnsToMenu = true;
    int HumanPlaceValue = -1;
    int FilledFinalists = -1;  // the session's finalist count at the last fill
};
