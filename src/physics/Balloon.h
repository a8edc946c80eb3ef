// A floating body lifted by the air its probes displace instead of by
// water: the balloons that carry the game world's bombs.
//
// Made by CreatePhysicalObject from a "balloon" file (a BuoyObject element)
// and read with TBuoyObject::ReadFromXml. Its step replaces the floating
// body's entirely: no water buoyancy, no water resistance, no ropes. A step
// allocates nothing.
#pragma once

#include "physics/BuoyObject.h"

class TBalloon : public TBuoyObject {
public:
    explicit TBalloon(TSceneNode* node);

    // Air drag of each probe box, its turning drag, gravity and the lift of
    // the displaced air.
    void ApplyForces() override;
};
