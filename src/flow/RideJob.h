// What the location dialogs ask of the free ride's running job: the taxi's
// ride and the rescue's swimmers. The challenge classes fill it; until they
// come, a free ride without a maker starts no job (tests make recording
// ones).
//
// Made by TSingleFreeRide::JobMaker and owned by the free ride while its
// challenge runs. Main thread only.
#pragma once

class IRideJob {
public:
    virtual ~IRideJob() = default;
    // Taxi: the passenger's ride ends, paid; the amount.
    virtual int EndRidePaid() { return 0; }
    // Taxi: a ride from one location of the scene to another, by index.
    virtual void StartRide(int /*from*/, int /*to*/) {}
    // Rescue: the run ends; the people brought in.
    virtual int FinishRescue() { return 0; }
    // Rescue: new swimmers for another run.
    virtual void SpawnSwimmers() {}
};
