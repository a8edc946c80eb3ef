#include "world/Navi.h"

#include "app/Root.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "world/GameScene.h"

namespace {

// The race-lane count of a scene that has harbour slots.
constexpr int DefaultRaceLaneCount = 3;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("Navi", text);
}

void ReadTrack(const XMLNavTracks::TXMLNavTrackType& element, TNavTrack& track)
{
    const XMLNavTracks::TXMLNavPointTypeList points = element.NP();
    track.Points.reserve(static_cast<size_t>(points.Count()));
    for (int index = 0, count = points.Count(); index < count; ++index) {
        const XMLNavTracks::TXMLNavPointType point = points.Item(index);
        track.Points.push_back(TNavPoint{TVec3{point.X(), point.Y(), 0}});
    }
    const XMLNavTracks::TXMLNavInfoSectionTypeList sections = element.NavInfoSection();
    for (int index = 0, count = sections.Count(); index < count; ++index) {
        const XMLNavTracks::TXMLNavInfoSectionType section = sections.Item(index);
        const XMLNavTracks::TXMLIntervalType interval = section.Interval();
        track.Sections.push_back(
            TNavInfoSection{interval.First(), interval.Last(), static_cast<uint32_t>(section.Info()), section.Param()});
    }
}

}  // namespace

TNavi::TNavi()
{
    FatalError = [](const std::string& text) {
        if (Root != nullptr) Root->FatalError(text);
    };
    if (Console != nullptr) Console->RegisterListener("Navi", this);
}

TNavi::~TNavi()
{
    if (Console != nullptr) Console->UnregisterListener(this);
}

void TNavi::Load(const std::string& map, const std::string& race)
{
    AddTracks(LoadNavTracks(FileServices->FindFile(map + ".nav")), false);
    if (!race.empty()) AddTracks(LoadNavTracks(FileServices->FindFile(map + "." + race + ".nav")), true);
}

void TNavi::AddTracks(const TNavTracksDocument& document, bool isRace)
{
    if (isRace) {
        const int laneCount = GameScene != nullptr ? GameScene->RaceLaneCount : DefaultRaceLaneCount;
        RaceTracks.assign(static_cast<size_t>(laneCount) + 1, nullptr);
        const XMLNavTracks::TXMLNavTrackTypeList lanes = document.Root.NavRaceTrack();
        for (int index = 0, count = lanes.Count(); index < count; ++index) {
            const XMLNavTracks::TXMLNavTrackType element = lanes.Item(index);
            const std::string name = element.Name();
            const int lane = StrToInt(name.size() >= 10 ? name.substr(9, 1) : std::string());
            // Entry 0 stays empty, and nothing is written past the array.
            if (lane < 1 || lane > laneCount) {
                Log("Race track " + name + " has lane " + IntToStr(lane) + " outside 1.." + IntToStr(laneCount) +
                    ", left out");
                continue;
            }
            auto track = std::make_unique<TNavRaceTrack>(name, lane);
            ReadTrack(element, *track);
            RaceTracks[static_cast<size_t>(lane)] = track.get();
            Tracks.push_back(std::move(track));
        }
    }
    const XMLNavTracks::TXMLNavTrackTypeList civil = document.Root.NavCivilTrack();
    for (int index = 0, count = civil.Count(); index < count; ++index) {
        const XMLNavTracks::TXMLNavTrackType element = civil.Item(index);
        auto track = std::make_unique<TNavCivilTrack>(element.Name(), isRace);
        ReadTrack(element, *track);
        Tracks.push_back(std::move(track));
    }
}

TNavCivilTrack* TNavi::FindCivilTrack(const std::string& name) const
{
    for (const std::unique_ptr<TNavTrack>& track : Tracks)
        if (auto* civil = dynamic_cast<TNavCivilTrack*>(track.get()); civil != nullptr && SameText(civil->Name, name))
            return civil;
    const std::string text = "TNavi: Unknown civil track name " + name;
    if (FatalError) FatalError(text);
    throw EEngineError(text);
}

TNavRaceTrack* TNavi::GetRaceTrack(int lane) const
{
    return lane >= 0 && lane < GetRaceTrackCount() ? RaceTracks[static_cast<size_t>(lane)] : nullptr;
}
