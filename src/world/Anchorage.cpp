#include "world/Anchorage.h"

#include "engine/Engine.h"

#include <numbers>

TAnchorage::TAnchorage(float x, float y, float angle, uint8_t waitFor, uint8_t action, float time)
    : Node(std::make_unique<TSceneNode>(nullptr, "Civ")), WaitFor(waitFor), Action(action), Time(time)
{
    Node->RotateLocalZ(angle * std::numbers::pi_v<float> / 180);
    Node->SetLocalPosition(TVec3{x, y, Engine != nullptr ? Engine->GetWaterHeight() : 0.0f});
    Node->UpdateWorld(true);
}
