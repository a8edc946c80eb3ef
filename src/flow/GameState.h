// The selected profile in memory: the player's name and character, cash,
// popularity, the garage with its current boat, the career destinations with
// the current one, and the statistics, settings and album.
//
// Built by the game manager from a Profile element when a profile is
// selected and freed when another one is (or none) is; it keeps no node, so
// the document may be replaced under it. While it exists it is GameState.
// It owns its statistics, settings and album.
//
// Stand-in: career progression, sponsors, mail and tutorials are not here
// yet; the loading screen shows only its picture and title.
#pragma once

#include "core/VectorMath.h"
#include "flow/SaveFileRecords.h"
#include "flow/SessionFeatures.h"

#include <memory>
#include <string>
#include <vector>

class TAlbum;
class TGameStats;
class TGuiComponent;
class TProfileSettings;

class TGameState {
public:
    // profileIndex is the element's index in profiles (the album signature
    // must be unique among them). A second game state fails an assertion;
    // a profile that does not read raises EEngineError.
    TGameState(const TXMLProfiles& profiles, int profileIndex);
    ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    const std::string& PlayerName() const { return Record.PlayerName; }
    void SetPlayerName(const std::string& name) { Record.PlayerName = name; }
    int Character() const { return Record.Character; }
    void SetCharacter(int character) { Record.Character = character; }
    int Cash() const { return Record.Money; }
    int Popularity() const { return Record.Popularity; }
    // The current sponsor's entry in the game data's sponsors; 0 for none.
    int Sponsor() const { return Record.Sponsor; }
    // Popularity / PopThreshold of sponsor 10 * 100; 0 while the game data
    // has no such sponsor (the stand-in's catalogue is short).
    float PopularityPercent() const;

    // The garage's current boat; nullptr with none.
    const TBoatFeatures* CurrentBoat() const;
    const std::vector<TBoatFeatures>& Garage() const { return Boats; }

    const std::string& CurrentDestination() const { return Record.CurrentDestination; }
    const std::vector<TDestinationRecord>& Destinations() const { return Record.Destinations; }
    // nullptr when the profile has no destination of that scene.
    const TDestinationRecord* Destination(const std::string& scene) const;
    bool IsUnlocked(const std::string& scene) const;
    // The current destination's free ride with the current boat; the caller
    // owns it.
    std::unique_ptr<TSingleFreeRideFeatures> FreeRideFeatures() const;
    // The current destination becomes scene (which must be a destination).
    void TravelTo(const std::string& scene);
    int UnlockedDestinationCount() const;
    int ResidenceCount() const;

    // Career races, stand-in: the race of the current destination becomes
    // the current race and loads (with the computer opponents unless told
    // otherwise); its result books the statistics and sets the returning
    // flag. The prizes, popularity and unlocks come with the career.
    void StartCareerRace(int race, bool withOpponents);
    // place 0: the race was not finished.
    void RecordRaceResult(int place, int score);
    int CurrentRace() const { return CurrentRaceIndex; }
    // The next free ride resumes where the boat was left (a return from a
    // race); EnterLocation stores that place.
    bool IsReturning() const { return Returning; }
    void SetReturning(bool returning) { Returning = returning; }
    const TMat4& StoredBoatMatrix() const { return BoatMatrix; }
    void StoreBoatMatrix(const TMat4& matrix) { BoatMatrix = matrix; }

    // Full save of the profiles at home (residence or hotel); clears the
    // modified flag. The hotel's fee comes with the career's money.
    void SaveAtHome();
    // Set from the profile's selection on; cleared by SaveAtHome.
    bool Modified = true;

    TGameStats& Stats() const { return *StatsObject; }
    TProfileSettings& Settings() const { return *SettingsObject; }
    TAlbum& Album() const { return *AlbumObject; }

    // settingsOnly: the settings, album and jukebox; else everything held.
    void SaveToProfile(const TXMLProfile& profile, bool settingsOnly) const;
    // The background "loading.jpg" and the title, language line 220.
    void FillLoadingScreen(TGuiComponent& frame) const;

private:
    TProfileRecord Record;
    std::vector<TBoatFeatures> Boats;
    std::unique_ptr<TGameStats> StatsObject;
    std::unique_ptr<TProfileSettings> SettingsObject;
    std::unique_ptr<TAlbum> AlbumObject;
    int CurrentRaceIndex = -1;  // of the current destination's "Races"; -1 none
    bool Returning = false;
    TMat4 BoatMatrix{};
};

// The number formats of the user interface. FormatMoney: the absolute value
// in groups of three digits split by a blank ("1 234 005"); signed puts "-"
// or "+" in front (unsigned drops a minus); currency puts "$ " before all.
std::string FormatMoney(int value, bool currency, bool sign);
// FormatMoney without the currency.
std::string FormatGrouped(int value, bool sign);
// "%.2f%%".
std::string FormatPercent(float value);

extern TGameState* GameState;
