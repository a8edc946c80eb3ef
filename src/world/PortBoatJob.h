// A job done on a boat the port lends: the rescuer's swimmers and the
// sailor's coins. Both take the port's boat when they start, keep the port
// marked as the way back and give the boat back when they end; their
// title and intro are a language text each.
//
// The free ride makes and frees the job (see Challenge.h); the player and
// the switch between the own boat and the port's are borrowed from it.
// This base's destructor unmarks the port and gives the boat back, so what
// a job must still do on the port's boat it does in its own destructor,
// which runs first. Main thread only.
#pragma once

#include "world/Challenge.h"

#include <functional>

class THumanPlayer;

class TPortBoatJob : public TChallenge {
public:
    // usePortBoat: the free ride's switch to the port's boat (true) and
    // back; titleText and introText: the job's language texts.
    TPortBoatJob(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat, int titleText,
                 int introText);
    ~TPortBoatJob() override;

    // Endless: a port boat job ends when the player ends it.
    bool IsAccomplished() const override { return false; }
    void InputEvent(const TInputReader& /*reader*/, uint8_t /*event*/) override {}
    std::string GetTitle() const override;
    // The intro on the HUD's keyboard hint for 10 s.
    void ShowIntro() override;

protected:
    // Onto the port's boat; then the port is marked, as the switch hides
    // every marker.
    void BoardPortBoat();

    THumanPlayer& Human;

private:
    std::function<void(bool)> UsePortBoat;
    int TitleText;
    int IntroText;
    bool OnPortBoat = false;
};
