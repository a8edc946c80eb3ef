// The main menu's screens from a profile's centre screen into single-player
// play: the centre (screen 3), single player (4), the career's start (5) and
// the choice of destination (6).
//
// Built once by the main menu's LoadGui and owned by it. They start the
// sessions through the game manager and the selected profile's game state.
#pragma once

#include "ui/MenuScreen.h"

#include <string>

class TFrameSprite;
class TSprite;
class TTextSprite;

class TCenterScreen final : public TMenuScreen {
public:
    TCenterScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void DialogResult(bool yes) override;

private:
    void ShowHints();
};

class TSinglePlayerScreen final : public TMenuScreen {
public:
    TSinglePlayerScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
};

class TStartCareerScreen final : public TMenuScreen {
public:
    TStartCareerScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
};

class TMapSelectionScreen final : public TMenuScreen {
public:
    static constexpr int LocationIcons = 9;

    TMapSelectionScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    int GetSelected() const { return Selected; }

    // The region word of a scene ("r" russia, "g" greece, "c" caribbean,
    // else unknown) and its map number ("russia_map3" gives 3, 0 when the
    // rest is not one character).
    static std::string RegionOf(const std::string& scene);
    static int MapNumberOf(const std::string& scene);

private:
    TSprite* Preview;
    TFrameSprite* MapLogo;
    TTextSprite* MapDescription;
    TFrameSprite* Locations[LocationIcons];
    int Selected = 0;  // index into the game state's destinations
};

// The game state travels to the destination and the free ride starts there.
void TravelToDestination(const std::string& scene);
