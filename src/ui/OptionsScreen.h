// The main menu's options (screen 16): the effects and music volume sliders,
// the units, the view distance and the rotating minimap of the selected
// profile, through its settings (which apply each change at once). Leaving
// the screen writes the settings to the profiles file.
//
// Built once by the main menu's LoadGui and owned by it.
#pragma once

#include "ui/MenuScreen.h"

class TVolumeControl;

class TOptionsScreen final : public TMenuScreen {
public:
    TOptionsScreen();

    void Open() override;
    void Close() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    TVolumeControl* GetSfxVolume() const { return SfxVolume; }
    TVolumeControl* GetMusicVolume() const { return MusicVolume; }

private:
    TVolumeControl* AddVolume(const char* name);
    TScrollControl* AddScroll(const char* name, const char* action);
    void SliderChanged();

    TVolumeControl* SfxVolume;
    TVolumeControl* MusicVolume;
    TScrollControl* Units;
    TScrollControl* Visibility;
    TScrollControl* Minimap;
};
