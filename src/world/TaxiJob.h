// The taxi job (challenge kind 2): a passenger from one taxi stand is
// carried to a location the stand's dialog chose, for the scene's fare plus
// a tip that every stunt on the way may raise.
//
// Made by the free ride when its taxi dialog sends a passenger off, and
// freed by it when the ride is paid or given up; the destructor takes the
// passenger out of the boat and puts the navigation target, the markers and
// the HUD's taxi arrow back. The human player, the game scene and its
// locations are borrowed and outlive the job. Main thread only.
#pragma once

#include "world/Challenge.h"

class THumanPlayer;

class TTaxiJob final : public TChallenge {
public:
    TTaxiJob(IChallengeHost& host, THumanPlayer& human);
    ~TTaxiJob() override;

    int GetKind() const override { return ckTaxi; }
    // No ride yet; the tip allowed by two draws (never with a profit of 0 or
    // less); the map's TaxiProfit.
    void Start() override;
    void Update(float /*step*/) override {}
    bool IsAccomplished() const override { return false; }
    void InputEvent(const TInputReader& /*reader*/, uint8_t /*event*/) override {}
    std::string GetTitle() const override;
    std::string GetTask() const override;
    // The tip so far, while it may grow or is above 0; else empty.
    std::string GetProgress() const override;
    void ShowIntro() override;
    std::string GetResult() const override { return {}; }

    // Location indices of the game scene. The stand's passenger sits down
    // in the human's boat; the destination becomes the navigation target.
    void StartRide(int pickUp, int destination);
    // The stand gets its next passenger; paid, the fare plus the tip go to
    // the player and a ride is counted. The money paid.
    int FinishRide(bool paid);
    // A stunt: the tip grows by one step while it is allowed, up to 500
    // times the profit.
    void AddTip();
    // amount at the profit in whole steps of 100 x profit (at most 100), at
    // least one step; 0 when the profit is 0 or less.
    int RoundTip(float amount) const;

    int Destination = -1;  // location index; -1 none
    int PickUp = -1;
    bool TipAllowed = false;
    int Tip = 0;
    float TaxiProfit = 0;

private:
    // The mean of two draws.
    float Chance() const;

    THumanPlayer& Human;
};
