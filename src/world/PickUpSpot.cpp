#include "world/PickUpSpot.h"

#include "scene/GameSceneFormat.h"

TPickUpSpot::TPickUpSpot(const XMLGameScenes::TXMLPickUpSpotType& entry)
    : Position{entry.X(), entry.Y(), entry.Z()},
      Kind(entry.HasNitro() && entry.Nitro() ? 1 : 2),
      Static(entry.HasStatic() && entry.Static())
{
}

void TPickUpSpot::SetOccupied(bool on, double sessionTime)
{
    if (Occupied && !on) EmptiedAt = sessionTime;
    Occupied = on;
}
