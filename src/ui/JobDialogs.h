// The small dialogs of the free ride's job locations, each a location menu:
//
// - TAirportDialog (kind 11, "Airport"): "Fly" starts the air drops;
//   THumanAidDialog (kind 12, same window) the humanitarian aid. The player
//   stays with the seaplane.
// - TPortDialog (kind 13, "Port"): "Go" starts the sailor's job, or the
//   rescue at a port that lends a rescue boat ("RescueBoat").
// - TRescueDialog (kind 15, "Rescue", the boat not parked): counts the
//   swimmers brought in; "Yes" goes out again, "No" ends the rescue.
//
// The jobs start through the free ride (StartChallenge) and run as its job.
// Each dialog's hint is the translation of its prefix and the focused
// control's name in lower case. Made and owned by the window manager. Main
// thread only.
#pragma once

#include "ui/LocationMenu.h"

#include <string>

class TJobDialog : public TLocationMenu {
public:
    // Two buttons, both enabled, and the texts "Text" and "Hint".
    TJobDialog(IInputEventListener* owner, const std::string& windowName, bool park, const char* first,
               const char* second, const std::string& hintPrefix);

    void SetState(uint8_t state) override;
    void SetText(const std::vector<std::string>& lines);
    void SetHint();
    // Focus on the first enabled control, then the hint.
    void FocusAndHint();

protected:
    // The focused control's name when code 5 was pressed on an enabled one,
    // else empty.
    std::string Selected(const TInputReader& reader, uint8_t event);

private:
    std::string HintPrefix;
};

class TAirportDialog : public TJobDialog {
public:
    explicit TAirportDialog(IInputEventListener* owner, bool humanitarianAid = false);
    void HandleInput(const TInputReader& reader, uint8_t event) override;

private:
    const bool HumanitarianAid;
};

class THumanAidDialog final : public TAirportDialog {
public:
    explicit THumanAidDialog(IInputEventListener* owner) : TAirportDialog(owner, true) {}
};

class TPortDialog final : public TJobDialog {
public:
    explicit TPortDialog(IInputEventListener* owner);
    void Enter(const TDataEntity* location) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    bool Sailor = true;  // the sailor's job; off: the rescue
};

class TRescueDialog final : public TJobDialog {
public:
    explicit TRescueDialog(IInputEventListener* owner);
    // Fails "Not in challenge" unless a rescue runs; ends its run.
    void Enter(const TDataEntity* location) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    int BroughtIn = 0;
};
