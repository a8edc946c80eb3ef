// The main menu's screens of network play: the kind of network (screen 7),
// host or join (10), the list of announced sessions (9), the host's session
// settings (11), the race (12) and the boat (13), and the room where the
// players get ready (14).
//
// Built once by the main menu's LoadGui and owned by it. They drive the
// lobby (the global NetPlayManager) and read the game data's "World"
// "MapsMP", the maps' "Races" and the catalogue's boats; the hosted and
// joined sessions they change are the lobby's. Main thread only.
#pragma once

#include "ui/MenuScreen.h"

#include <string>
#include <vector>

class TFrameSprite;
class TGuiModelViewer;
class TScrollBarControl;
class TScrollControl;
class TSprite;
class TTextSprite;

class TMultiPlayerScreen final : public TMenuScreen {
public:
    TMultiPlayerScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
};

class TMultiModeScreen final : public TMenuScreen {
public:
    TMultiModeScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
};

class TMultiListScreen final : public TMenuScreen {
public:
    static constexpr int Rows = 9;
    // A held move key steps one session per this many seconds.
    static constexpr float RepeatDelay = 0.1f;

    TMultiListScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Update(float dt) override;
    void Refresh();

    int GetSelected() const { return Selected; }

private:
    void FillRows();

    TFrameSprite* RowBackground[Rows];
    TTextSprite* RowName[Rows];
    TTextSprite* RowNumber[Rows];
    TTextSprite* RowMap[Rows];
    TTextSprite* RowPing[Rows];
    TScrollBarControl* Scroll;
    int Selected = -1;  // into the lobby's sessions; -1 none
    float UpTimer = 0;
    float DownTimer = 0;
};

class TMultiCreateScreen final : public TMenuScreen {
public:
    TMultiCreateScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    int GetPlayers() const { return Players; }
    int GetBoatClass() const { return BoatClass; }
    int GetUpgrades() const { return Upgrades; }

private:
    TScrollControl* PlayersList;
    TScrollControl* ClassList;
    TScrollControl* UpgradesList;
    int Players = 2;
    int BoatClass = 0;
    int Upgrades = 0;
};

class TMultiRaceScreen final : public TMenuScreen {
public:
    TMultiRaceScreen();

    void Open() override;
    void Close() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    int GetMapIndex() const { return MapIndex; }
    int GetRaceIndex() const { return RaceIndex; }
    int GetLaps() const { return Laps; }

private:
    TScrollControl* MapList;
    TScrollControl* RaceList;
    TScrollControl* LapsList;
    TSprite* Preview;
    int MapIndex = 0;
    int RaceIndex = 0;
    int Laps = 1;
    std::string MapName;
};

class TMultiBoatScreen final : public TMenuScreen {
public:
    TMultiBoatScreen();

    void Open() override;
    void Close() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    // The catalogue index of the boat shown and its skin.
    int GetBoat() const { return Boat; }
    int GetSkin() const { return Skin; }
    int GetClassFilter() const { return ClassFilter; }
    TGuiModelViewer* GetViewer() const { return Viewer; }

    // Stepping through the catalogue's categories, in order, by the class
    // filter: back to the previous boat of the filter's category (any boat
    // for filter 0), forward to the next of it (any non-zero category for
    // filter 0), a category-0 boat ending the forward search. The boat
    // found, or from when none is.
    static int StepBack(const std::vector<int>& categories, int from, int filter);
    static int StepForward(const std::vector<int>& categories, int from, int filter);

private:
    TScrollControl* BoatList;
    TScrollControl* SkinList;
    TTextSprite* ClassText;
    TGuiModelViewer* Viewer;
    int Boat = 0;
    int Skin = 1;
    int ClassFilter = 0;
    int ShownBoat = -1;
    int ShownSkin = -1;
};

class TMultiCenterScreen final : public TMenuScreen {
public:
    static constexpr int Rows = 9;

    TMultiCenterScreen();

    void Open() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Update(float dt) override;

private:
    void ShowHints();

    TTextSprite* StartCaption;
    TTextSprite* InfoMap;
    TTextSprite* InfoRace;
    TTextSprite* InfoLaps;
    TTextSprite* StatusText;
    TTextSprite* BoatName;
    TSprite* InfoPreview;
    TTextSprite* RowName[Rows];
    TTextSprite* RowStatus[Rows];
    TWindowControl* RaceButton;
    bool CaptionBuilt = false;  // "BoatNameCapt" with its colon
};

// The preview picture of a network race: "menu_races_<map>_<race>.tga" with
// every "_map" taken out of the map's name.
std::string RacePreviewName(const std::string& mapName, const std::string& raceName);
