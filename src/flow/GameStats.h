// The lifetime counters of the selected profile: jumps, hits, pick-ups per
// item type, earnings, sponsors, distances, play time, races, challenge
// counters and the plays of every music track (the jukebox).
//
// Owned by the game state, built from the profile's "Stats" element and
// written back into it; it keeps no node. The running parts of the session
// (its human player's travel and its clock) are passed in when saving and
// never stored: the session adds them when it ends.
#pragma once

#include "flow/SaveFileRecords.h"

#include <string>

class TGameStats {
public:
    // trackCount: the tracks of the data set "Music". A jukebox of another
    // length starts every track at 0 plays. Items must hold 9 PickUps.
    TGameStats(const TXMLStats& stats, int trackCount);

    int ItemPickups(int type) const;
    int TrackPlays(int track) const;
    int MostPlays() const { return MostPlaysOfATrack; }
    const TStatsRecord& Counters() const { return Values; }

    void AddJump() { ++Values.Jumps; }
    void AddHit() { ++Values.Hits; }
    void AddPickup(int type);
    void AddTrackPlay(int track);
    void AddEarnings(int amount) { Values.Earnings += amount; }
    void AddSponsorJoined() { ++Values.SponsorsJoined; }
    void AddTravelDist(float distance) { Values.TravelDist += distance; }
    void AddRaceDist(float distance) { Values.RaceDist += distance; }
    void AddPlayTime(float seconds) { Values.PlayTime += seconds; }
    // Finished + 1, won + 1 for first place.
    void AddFinishedRace(int place);
    void AddTaxiJob() { ++Values.TaxiJobs; }
    void AddCrates(int count) { Values.Crates += count; }
    void AddCoins(int count) { Values.Coins += count; }
    void AddSavedOnes(int count) { Values.SavedOnes += count; }
    void AddFlight() { ++Values.Flights; }

    // The jukebox always; unless jukeboxOnly the counters too, travel and
    // play time with the running session's parts added.
    void SaveToXml(const TXMLStats& stats, bool jukeboxOnly, float runningTravel = 0, float runningPlayTime = 0) const;

private:
    TStatsRecord Values;
    int MostPlaysOfATrack = 1;
};

// The number of tracks of the data set "Music" (its list "Tracks").
int MusicTrackCount();
