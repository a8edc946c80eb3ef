// An object that applies forces to or between bodies in every physics step
// (springs, force lists).
//
// It registers itself with the solver when created and unregisters when
// destroyed; the solver never frees it. The solver must exist while it lives.
#pragma once

class TPhysicalParticipant {
public:
    TPhysicalParticipant();
    virtual ~TPhysicalParticipant();
    TPhysicalParticipant(const TPhysicalParticipant&) = delete;
    TPhysicalParticipant& operator=(const TPhysicalParticipant&) = delete;

    virtual void Apply(double dt) = 0;
};
