#include <cstdlib>
#include "FloatingTestSupport.h"
#include "physics/CollisionApproxFormat.h"
using namespace floating_test;
class TTune : public TFloatingFixture {};
TEST_F(TTune, Speed) {
    SetWaves(8, 0.15f, 1.2f);
    TBuoyObject* body = CreatePhysicalObject(MakeNode({20,20,0}), (getenv("BOATFILE")?std::string(getenv("BOATFILE")):DemoFile("Boat.phys")));
    auto* boat = dynamic_cast<TPowerBoat*>(body);
    boat->Calm(); boat->StartEngines(); boat->SetThrottle(1);
    float lo=1e9,hi=0; for (int s = 0; s < 120; s += 5) {
        for(int k=0;k<50;++k){Simulate(0.1f); if(s>=60){lo=std::min(lo,boat->GetForwardSpeed());hi=std::max(hi,boat->GetForwardSpeed());}}
        auto* p = boat->GetPropulsion(0);
        printf("t=%d v=%.2f turns=%.3f z=%.3f pitch=%.3f sub=%.3f wet=%.2f sbx=%.2f thrust=%.0f\n", s+5, boat->GetForwardSpeed(), p->Turns,
          boat->GetNode()->GetLocalPosition().z, boat->GetNode()->GetLocalXAxis().z, boat->GetSubmergedVolume(), boat->GetBuoy(0)->WettedArea+boat->GetBuoy(1)->WettedArea, boat->GetBuoy(0)->SubmergedBoxSize.x, p->Thrust.x);
    }
    printf("range %.2f..%.2f\n",lo,hi);
}
