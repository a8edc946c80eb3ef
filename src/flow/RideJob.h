// What the location dialogs ask of the free ride's running job: the taxi's
// ride and the rescue's swimmers. The free ride answers for its taxi and
// rescue challenges (tests make recording jobs through its JobMaker).
//
// Made by TSingleFreeRide::JobMaker, or by the free ride over its running
// challenge, and owned by the free ride while that challenge runs. Main
// thread only.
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
