#include "flow/GameStats.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"

#include <algorithm>

TGameStats::TGameStats(const TXMLStats& stats, int trackCount) : Values(ReadStatsRecord(stats))
{
    if (static_cast<int>(Values.TrackPlays.size()) == trackCount) {
        for (const int plays : Values.TrackPlays) MostPlaysOfATrack = std::max(MostPlaysOfATrack, plays);
    } else {
        // Saved with another music set: the plays belong to other tracks.
        Values.TrackPlays.assign(static_cast<size_t>(std::max(trackCount, 0)), 0);
    }
}

int TGameStats::ItemPickups(int type) const
{
    ENGINE_ASSERT(type >= 0 && type < PickUpTypeCount, "TGameStats.ItemPickups: no item type " + std::to_string(type));
    return Values.PickUps[static_cast<size_t>(type)];
}

int TGameStats::TrackPlays(int track) const
{
    ENGINE_ASSERT(track >= 0 && track < static_cast<int>(Values.TrackPlays.size()),
                  "TGameStats.TrackPlays: no track " + std::to_string(track));
    return Values.TrackPlays[static_cast<size_t>(track)];
}

void TGameStats::AddPickup(int type)
{
    ENGINE_ASSERT(type >= 0 && type < PickUpTypeCount, "TGameStats.AddPickup: no item type " + std::to_string(type));
    ++Values.PickUps[static_cast<size_t>(type)];
}

void TGameStats::AddTrackPlay(int track)
{
    ENGINE_ASSERT(track >= 0 && track < static_cast<int>(Values.TrackPlays.size()),
                  "TGameStats.AddTrackPlay: no track " + std::to_string(track));
    const int plays = ++Values.TrackPlays[static_cast<size_t>(track)];
    MostPlaysOfATrack = std::max(MostPlaysOfATrack, plays);
}

void TGameStats::AddFinishedRace(int place)
{
    ++Values.FinishedRaces;
    if (place == 1) ++Values.WonRaces;
}

void TGameStats::SaveToXml(const TXMLStats& stats, bool jukeboxOnly, float runningTravel, float runningPlayTime) const
{
    TStatsRecord written = Values;
    written.TravelDist += runningTravel;
    written.PlayTime += runningPlayTime;
    WriteStatsRecord(stats, written, jukeboxOnly);
}

int MusicTrackCount()
{
    ENGINE_ASSERT(GameDataBase != nullptr, "MusicTrackCount: no game data base");
    return GameDataBase->GetEntity("Music").GetAttrib("Tracks").GetCount();
}
