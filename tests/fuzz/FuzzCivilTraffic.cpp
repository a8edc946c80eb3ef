// ".civ" civil-traffic files, every value read as the traffic manager reads
// it.
#include "FuzzSupport.h"

#include "scene/CivilTrafficFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.civ");
    Fuzz::Expect([&] {
        const TCivilTrafficDocument file = LoadCivilTraffic(path);
        for (int index = 0, count = file.Root.Count(); index < count; ++index) {
            Fuzz::Expect([&] {
                const XMLCivilTraffic::TXMLCivilianType civilian = file.Root.Item(index);
                civilian.Name();
                civilian.BoatAsm().Values();
                civilian.OnlySkin();
                civilian.NavTrack();
                civilian.Speed();
                const XMLCivilTraffic::TXMLAnchoragesType anchorages = civilian.Anchorages();
                for (int anchorage = 0, anchorageCount = anchorages.Count(); anchorage < anchorageCount; ++anchorage) {
                    anchorages.Item(anchorage).Placement().X();
                    anchorages.Item(anchorage).Placement().Y();
                    anchorages.Item(anchorage).Placement().Angle();
                    anchorages.Item(anchorage).WaitFor();
                    anchorages.Item(anchorage).Action();
                    anchorages.Item(anchorage).Time();
                }
            });
        }
    });
    return 0;
}
