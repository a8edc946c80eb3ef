// The selected profile in memory: the player's name and character, cash,
// popularity, sponsor, the garage with its used boat, the career
// destinations with their race records, the mailbox, the tutorial flags and
// loading-hint counters, and the owned statistics, sponsors logic, settings
// and album.
//
// Built by the game manager from a Profile element when a profile is
// selected and freed when another one (or none) is; it keeps no node, so the
// document may be replaced under it. While it exists it is GameState and the
// console listener "GameState". References it hands out (a destination, a
// mail, a garage boat) stay valid until the next change of that list; keep
// none across a frame.
//
// The career's rules (race results, unlocks, tutorial mails, the loading
// screen) are in GameStateCareer.cpp.
#pragma once

#include "core/Console.h"
#include "core/VectorMath.h"
#include "flow/SaveFileRecords.h"
#include "flow/SessionFeatures.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAlbum;
class TDataEntity;
class TGameStats;
class TGuiComponent;
class TProfileSettings;
class TSponsorsLogic;

// One mail of the mailbox; the save file's EMail element one to one.
struct TEmail {
    std::string Sender;
    int SenderId = 0;
    std::string Subject;
    std::string Body;
    bool Unread = true;
};

// A race's record: places 1-3 won, best time (0 none), best score.
using TRaceStats = TRaceRecord;

// One career map. Its saved part (scene, residence, unlocked, visited, the
// race records) is the record it derives from; the rest is read from the
// game data when the profile loads.
class TDestination : public TDestinationRecord {
public:
    explicit TDestination(const TDestinationRecord& record);

    // The game data's root entity named like the scene; nullptr when the
    // data has none.
    const TDataEntity* DataEntity = nullptr;
    std::string DisplayName;  // the "World" "Maps" item's value; empty when none
    std::string Region;       // "russia", "greece", "caribbean" or "unknown"
    int MapNumber = 0;        // "russia_map3" 3; 0 when the rest is not one character

    // Position of the scene in "World" "UnlockSeq" (-1 none) and that item's
    // value, the won races needed (-1 when absent).
    int UnlockIndex() const;
    int UnlockRequirement() const;
    TRaceStats& RaceStats(int index) { return Races.at(static_cast<size_t>(index)); }
    const TRaceStats& RaceStats(int index) const { return Races.at(static_cast<size_t>(index)); }
    int RaceCount() const { return static_cast<int>(Races.size()); }

    // The arrival mail on the first visit; visited then.
    void Arrive();
    // The unlock mail when locked; unlocked then.
    void Unlock();
    // Place 1-3 counts; the best score is the larger; the best time the
    // smaller (the first always).
    void RecordRace(int race, int place, float time, int score);

    static std::string RegionOf(const std::string& scene);
    static int MapNumberOf(const std::string& scene);
};

class TGameState final : public IConsoleInListener {
public:
    // profileIndex is the element's index in profiles (the album signature
    // must be unique among them). A second game state fails an assertion;
    // a profile that does not read, or whose current destination is not
    // among its destinations, raises EEngineError.
    TGameState(const TXMLProfiles& profiles, int profileIndex);
    ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    // Set by every change; cleared by SaveAtHome only. The game menu asks
    // before leaving the free ride while it is set.
    bool Modified = false;
    void MarkModified() { Modified = true; }

    const std::string& PlayerName() const { return Name; }
    // Stored as given; the code word (in any letter case) gives a million
    // and every destination unlocked, visited, with its residence.
    void SetPlayerName(const std::string& name);
    int Character() const { return CharacterNumber; }
    void SetCharacter(int character) { CharacterNumber = character; }

    int Cash() const { return CashAmount; }
    int Popularity() const { return PopularityPoints; }
    int Sponsor() const { return SponsorIndex; }
    // Popularity / PopThreshold of sponsor 10 * 100; 0 while the game data
    // has no such sponsor.
    float PopularityPercent() const;
    // amount >= 0; the HUD's pop-up when a session runs; the earnings grow.
    void AddIncome(int amount);
    // amount >= 0; false (logged, nothing paid) when the cash is short.
    // Modified either way.
    bool Pay(int amount);
    void AddPopularity(int points);
    // Mascots and sponsor stickers of the garage follow it. Refused (nothing
    // changes) while a session other than a free ride runs.
    void SetSponsor(int sponsor);
    // The sponsors logic's multipliers of the current sponsor.
    float PayMultiplier() const;
    float PopMultiplier() const;
    TSponsorsLogic& SponsorsLogic() const { return *SponsorsObject; }

    // The garage. UsedBoat: nullptr with none; an index outside the garage
    // fails an assertion. CurrentBoat is the same, nullptr for a bad index.
    const std::vector<TBoatFeatures>& Garage() const { return Boats; }
    const TBoatFeatures* GarageBoat(int index) const;
    TBoatFeatures* GarageBoat(int index);
    int GarageCount() const { return static_cast<int>(Boats.size()); }
    const TBoatFeatures* UsedBoat() const;
    const TBoatFeatures* CurrentBoat() const;
    int CurrentBoatIndex() const { return CurrentBoatNumber; }
    void SetCurrentBoat(int index);
    bool IsInGarage(int assembly) const { return GarageIndexOf(assembly) != -1; }
    int GarageIndexOf(int assembly) const;
    // A boat already in the garage fails an assertion.
    void AddToGarage(int assembly);
    // The used boat stays in use when another goes; when it goes itself the
    // last boat is used (-1 with none left).
    void RemoveFromGarage(int assembly);

    // The destinations in profile order.
    const std::vector<TDestination>& Destinations() const { return DestinationList; }
    // Raises "Destination %s not found".
    TDestination& Destination(const std::string& scene);
    const TDestination& Destination(const std::string& scene) const;
    // nullptr when there is no such destination.
    const TDestination* FindDestination(const std::string& scene) const;
    TDestination& CurrentDestinationEntry() const { return DestinationList[CurrentDestinationIndex]; }
    const std::string& CurrentDestination() const { return CurrentDestinationEntry().Scene; }
    bool IsUnlocked(const std::string& scene) const;
    int UnlockedDestinationCount() const;
    int ResidenceCount() const;
    // The current destination's free ride with the used boat; the caller
    // owns it.
    std::unique_ptr<TSingleFreeRideFeatures> FreeRideFeatures() const;
    // Raises "GameState: Unknow destination: <scene>". The arrival, then the
    // game manager starts its free ride.
    void TravelTo(const std::string& scene);
    // Pays the scene's residence (its data "Price"); raises "GameState: No
    // residence in scene to buy" without one. False when refused.
    bool BuyResidence();
    // Pays the hotel unless the destination has its residence, saves all
    // profiles and clears the modified flag.
    void SaveAtHome();

    // The mailbox, oldest first, 15 mails at most: what the in-game computer
    // reads. A mail read there is marked with Mail(i).Unread = false and
    // then UpdateUnreadFlag.
    int MailCount() const { return static_cast<int>(Mails.size()); }
    TEmail& Mail(int index) { return Mails.at(static_cast<size_t>(index)); }
    const TEmail& Mail(int index) const { return Mails.at(static_cast<size_t>(index)); }
    int UnreadMailCount() const;
    bool HasUnreadMail() const { return UnreadFlag; }
    // Appended, unread flag set; a 16th mail deletes the oldest.
    void AddMail(TEmail mail);
    void UpdateUnreadFlag();
    static constexpr int MaxMails = 15;

    // Career (GameStateCareer.cpp). Tutorials by number 0-14.
    bool TutorialSent(int number) const;
    void SendTutorialMail(int number, bool markOnly);
    void SendStartTutorials();
    void CheckMoneyTutorials();
    void CheckRaceTutorials(int place);
    void CheckUnlocks();
    // The race of the current destination becomes the current race and the
    // game manager loads it, with computer opponents when asked.
    void StartCareerRace(int race, bool withOpponents);
    // place 0: the race was not finished. Prizes, records, unlocks and
    // tutorials for a finish; always the return to the free ride.
    void RecordRaceResult(int place, int score);
    // The current race's prize for places 1-3 (0 otherwise); outside a
    // career race an assertion.
    int CashPrize(int place) const;
    int PopularityPrize(int place) const;
    static int ScoreBonus(int score) { return score / 100; }
    int WonRaceCount() const;
    int FinishedRaceCount() const;
    int UnlockedStage() const;
    // Background, title, photos, hint, popularity stars and rank.
    void FillLoadingScreen(TGuiComponent& frame);
    void FillLoadingPhotos(TGuiComponent& frame);
    int LastLoadHint() const { return LastHint; }
    bool LoadHintsShown() const { return HintsShown; }

    int CurrentRace() const { return CurrentRaceIndex; }
    // The next free ride resumes where the boat was left (a return from a
    // race); EnterLocation stores that place.
    bool IsReturning() const { return Returning; }
    void SetReturning(bool returning) { Returning = returning; }
    const TMat4& StoredBoatMatrix() const { return BoatMatrix; }
    void StoreBoatMatrix(const TMat4& matrix) { BoatMatrix = matrix; }
    bool TestOpponents() const { return TestOpponentsFlag; }

    TGameStats& Stats() const { return *StatsObject; }
    TProfileSettings& Settings() const { return *SettingsObject; }
    TAlbum& Album() const { return *AlbumObject; }

    // settingsOnly: the settings, album and jukebox; else everything held.
    void SaveToProfile(const TXMLProfile& profile, bool settingsOnly) const;

    // The listener "GameState".
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    // Uniform in [0, 1): the loading screen's draws; replaceable for a
    // fixed sequence.
    std::function<double()> Random;
    // The finished race's time: the running session's race clock unless
    // replaced.
    std::function<float()> RaceTime;

private:
    // A random integer from 0 to count - 1.
    int RandomIndex(int count) const;
    // The HUD of the running session, nullptr when none runs.
    static class ISessionHud* SessionHud();

    std::string Name;
    int CharacterNumber = 0;
    std::vector<TBoatFeatures> Boats;
    int CurrentBoatNumber = -1;
    mutable std::vector<TDestination> DestinationList;
    size_t CurrentDestinationIndex = 0;
    int CashAmount = 0;
    int PopularityPoints = 0;
    int SponsorIndex = 0;
    std::vector<TEmail> Mails;
    std::unique_ptr<TGameStats> StatsObject;
    int CurrentRaceIndex = -1;  // of the current destination's "Races"; -1 none
    bool UnreadFlag = false;
    std::unique_ptr<TSponsorsLogic> SponsorsObject;
    std::unique_ptr<TProfileSettings> SettingsObject;
    std::unique_ptr<TAlbum> AlbumObject;
    std::vector<bool> Tutorials;
    bool HintsShown = false;
    int LastHint = 0;  // 1-based
    int HintCount = 0;
    bool TestOpponentsFlag = false;
    TMat4 BoatMatrix{};
    bool Returning = false;
};

// The number formats of the user interface. FormatMoney: the absolute value
// in groups of three digits split by a blank ("1 234 005"); signed puts "-"
// or "+" in front (unsigned drops a minus); currency puts "$ " before all.
std::string FormatMoney(int value, bool currency, bool sign);
// FormatMoney without the currency.
std::string FormatGrouped(int value, bool sign);
// "%.2f%%".
std::string FormatPercent(float value);
// Up to 15 significant digits, then "x" ("1.5x").
std::string FormatMultiplier(double value);

extern TGameState* GameState;
