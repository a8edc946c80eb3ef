#include "world/Player.h"

#include "core/SceneNode.h"

TVec3 TPlayer::BoatPosition() const { return Boat != nullptr ? Boat->GetWorldPosition() : TVec3{0, 0, 0}; }
