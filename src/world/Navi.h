// The navigation registry of the loaded map and race: every track by name,
// and the race lanes by their lane number.
//
// Owned by the game scene, which creates it, loads it during the scene load
// and frees it with the scene. It owns the tracks; a track pointer it hands
// out stays valid until the registry dies. Filled once (the map's civil
// file, then the race file) and read-only afterwards. Registers the console
// listener "Navi", which accepts no command.
#pragma once

#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"
#include "scene/NavTracksFormat.h"
#include "world/NavTrack.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TNavi final : public TNonRefInterfacedObject, public IConsoleInListener {
public:
    TNavi();
    ~TNavi() override;
    TNavi(const TNavi&) = delete;
    TNavi& operator=(const TNavi&) = delete;

    // "<map>.nav" as civil tracks, then "<map>.<race>.nav" with the race flag
    // (skipped without a race). A missing file raises "File not found: ".
    void Load(const std::string& map, const std::string& race);
    // isRace: the race-lane array is sized to the scene's race-lane count
    // + 1 and every "NavRaceTrack" joins it at the lane of the tenth
    // character of its name (a name without a digit there raises the
    // conversion's error; a lane outside the array is left out with a log
    // line naming the track). "NavCivilTrack" elements are taken from
    // either file, "NavRaceTrack" elements of a civil file are ignored.
    void AddTracks(const TNavTracksDocument& document, bool isRace);

    // An unknown name is fatal: "TNavi: Unknown civil track name <name>"
    // goes to FatalError, then raises EEngineError with the same text so
    // that no caller goes on without its track.
    TNavCivilTrack* FindCivilTrack(const std::string& name) const;
    // nullptr for a lane not loaded or outside the array.
    TNavRaceTrack* GetRaceTrack(int lane) const;
    // The race-lane count + 1 once a race file was added, else 0.
    int GetRaceTrackCount() const { return static_cast<int>(RaceTracks.size()); }
    int GetTrackCount() const { return static_cast<int>(Tracks.size()); }
    TNavTrack* GetTrack(int index) const { return Tracks.at(static_cast<size_t>(index)).get(); }

    void ExecuteCommand(const std::vector<std::string>& /*tokens*/) override {}

    // The program's fatal-error path: the root's when there is one.
    std::function<void(const std::string& text)> FatalError;

private:
    std::vector<std::unique_ptr<TNavTrack>> Tracks;  // in the order read
    std::vector<TNavRaceTrack*> RaceTracks;          // by lane; entry 0 stays empty
};
