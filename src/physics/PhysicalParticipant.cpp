#include "physics/PhysicalParticipant.h"

#include <algorithm>

#include "core/EngineError.h"
#include "physics/PhysicsSolver.h"

TPhysicalParticipant::TPhysicalParticipant()
{
    ENGINE_ASSERT(PhysicsSolver != nullptr, "TPhysicalParticipant.Create: no physics solver");
    PhysicsSolver->Participants.push_back(this);
}

TPhysicalParticipant::~TPhysicalParticipant()
{
    // A destructor must not throw: a participant that is no longer listed
    // (the solver was cleared or freed first) has nothing to undo.
    if (!PhysicsSolver) return;
    auto& list = PhysicsSolver->Participants;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
}
