// ".nav" navigation-track files, every value read as the navigation registry
// reads it.
#include "FuzzSupport.h"

#include "scene/NavTracksFormat.h"

namespace {

void ReadTracks(const XMLNavTracks::TXMLNavTrackTypeList& tracks)
{
    for (int index = 0, count = tracks.Count(); index < count; ++index) {
        Fuzz::Expect([&] {
            const XMLNavTracks::TXMLNavTrackType track = tracks.Item(index);
            track.Name();
            const XMLNavTracks::TXMLNavPointTypeList points = track.NP();
            for (int point = 0, pointCount = points.Count(); point < pointCount; ++point) {
                points.Item(point).X();
                points.Item(point).Y();
            }
            const XMLNavTracks::TXMLNavInfoSectionTypeList sections = track.NavInfoSection();
            for (int section = 0, sectionCount = sections.Count(); section < sectionCount; ++section) {
                sections.Item(section).Interval().First();
                sections.Item(section).Interval().Last();
                sections.Item(section).Info();
                sections.Item(section).Param();
            }
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.nav");
    Fuzz::Expect([&] {
        const TNavTracksDocument file = LoadNavTracks(path);
        ReadTracks(file.Root.NavRaceTrack());
        ReadTracks(file.Root.NavCivilTrack());
    });
    return 0;
}
