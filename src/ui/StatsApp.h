// The computer's statistics (kind 22, "Stats"): three sections of the
// career's figures as label and value columns ("Attributes", "Values"):
// the player's standing, the counted deeds, and time and distances.
//
// Made hidden by the computer and owned by the window manager; the game
// state and the session are read through their globals. Main thread only.
#pragma once

#include "ui/AppWindow.h"

#include <string>
#include <vector>

class TStatsApp final : public TAppWindow {
public:
    static constexpr int SectionCount = 3;

    explicit TStatsApp(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void Activate() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Fill();

    // Whole hours and the minutes past them: "1 h 40 min" for 6000 s with
    // the demo's texts.
    static std::string PlayTime(float seconds, const std::string& hours, const std::string& minutes);
    // Metres as "%.1f <unit>" of kilometres, or of miles without metric
    // units.
    static std::string Distance(float metres, bool metric, const std::string& unit);

    int GetSection() const { return Section; }
    void SetSection(int section) { Section = section; }

private:
    std::vector<std::string> Attributes, Values;
    int Section = 0;
};
