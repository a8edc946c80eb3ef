// The writes of the save file: plain records of a profile's parts and the
// functions that write them into the element tree in the file's own order.
// The game's profile classes and the launcher fill the records; nothing here
// keeps a node.
//
// Every write updates the values of existing elements in place (a missing one
// is appended) and clears the lists it rewrites, which are then written whole
// again. Texts are UTF-8.
#pragma once

#include "flow/SaveFile.h"

#include <array>
#include <string>
#include <vector>

struct TBoatRecord {
    int Assembly = 0;
    std::string Name;  // empty: the catalogue's name
    int Skin = 1;
    int Mascot = 0;
    int Horn = 0;
    int Stickers = 0;
    int NitroSlots = 0;
    bool MotorUpgrade = false;
    bool RudderUpgrade = false;
};

struct TRaceRecord {
    int Place1 = 0;
    int Place2 = 0;
    int Place3 = 0;
    float Time = 0;  // best time in seconds, 0 = none
    int Score = 0;
};

struct TDestinationRecord {
    std::string Scene;
    bool OwnsResidence = false;
    bool Unlocked = false;
    bool Visited = false;
    std::vector<TRaceRecord> Races;
};

struct TMailRecord {
    std::string Sender;
    int SenderId = 0;
    std::string Subject;
    std::string Body;
    bool Unread = true;
};

// The part of a profile that only the full write rewrites.
struct TProfileRecord {
    std::string PlayerName;
    int Character = 0;
    int Money = 0;
    int Popularity = 0;
    int Sponsor = 0;
    int CurrentBoat = -1;
    std::vector<TBoatRecord> Boats;
    std::string CurrentDestination;
    std::vector<TDestinationRecord> Destinations;
    std::vector<TMailRecord> Mails;
    int LastLoadHint = 0;
    bool LoadHintsShown = false;
    std::vector<bool> TutorialSent;  // by tutorial number
};

constexpr int PickUpTypeCount = 9;

struct TStatsRecord {
    int Jumps = 0;
    int Hits = 0;
    int Earnings = 0;
    int SponsorsJoined = 0;
    float TravelDist = 0;
    float RaceDist = 0;
    float PlayTime = 0;
    int FinishedRaces = 0;
    int WonRaces = 0;
    int TaxiJobs = 0;
    int Crates = 0;
    int Coins = 0;
    int SavedOnes = 0;
    int Flights = 0;
    std::array<int, PickUpTypeCount> PickUps{};
    std::vector<int> TrackPlays;
};

struct TSettingsRecord {
    float SfxVolume = 1;
    float MusicVolume = 1;
    bool RotatingMinimap = false;
    bool MetricUnits = true;
    int Visibility = 2;
    bool CatchUp = false;
    bool VideoMode = false;
};

struct TSponsorStateRecord {
    bool OfferSent = false;
    bool Visited = false;
};

struct TPhotoRecord {
    int Id = 0;
    bool Publish = false;
    bool Uploaded = false;
};

struct TAlbumRecord {
    int LastId = 0;
    std::string Signature;
    std::vector<TPhotoRecord> Photos;  // deleted ones not yet purged included
};

// Reading: every value must be there and convert (EEngineError naming the
// file and element otherwise).
TProfileRecord ReadProfileRecord(const TXMLProfile& profile);
// Items must hold exactly 9 PickUps (EEngineError otherwise); the jukebox's
// plays are read as they are.
TStatsRecord ReadStatsRecord(const TXMLStats& stats);
TSettingsRecord ReadSettingsRecord(const TXMLSettings& settings);
std::vector<TSponsorStateRecord> ReadSponsorsRecord(const TXMLSponsors& sponsors);
TAlbumRecord ReadAlbumRecord(const TXMLAlbum& album);

// The full write up to the tutorial: name, character, money, popularity,
// sponsor, the garage, the destinations, the mails and the tutorial. The
// statistics, sponsors, settings and album writes follow it.
void WriteProfileRecord(const TXMLProfile& profile, const TProfileRecord& record);
// Jukebox always; the counters and the pick-ups unless jukeboxOnly.
void WriteStatsRecord(const TXMLStats& stats, const TStatsRecord& record, bool jukeboxOnly);
void WriteSettingsRecord(const TXMLSettings& settings, const TSettingsRecord& record);
void WriteSponsorsRecord(const TXMLSponsors& sponsors, const std::vector<TSponsorStateRecord>& states);
// Username is read first and written again as it was.
void WriteAlbumRecord(const TXMLAlbum& album, const TAlbumRecord& record);
