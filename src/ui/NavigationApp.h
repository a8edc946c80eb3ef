// The computer's navigation application (kind 21, "Navigation"): the map
// cut-out of the scene's map with one icon per location and the player's,
// and the list of the map's active locations, one of which the player takes
// as navigation target (the HUD's arrow then points at it) with "Navigate".
//
// The icons are made here as children of the "Map" sprite and go with it.
// Locations, the human player and the data base are read through their
// globals while the session runs. Made hidden by the computer and owned by
// the window manager. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "ui/AppWindow.h"

#include <array>
#include <vector>

class TFrameSprite;
class TLocation;
class TSprite;

class TNavigationApp final : public TAppWindow {
public:
    static constexpr float IconSize = 14;
    static constexpr float PulseSmall = 21, PulseLarge = 24, PulseTime = 0.6f;

    // The map image's pixel of world point (x, y): the terrain of world side
    // groundSize has an image of imageSize pixels, of which the cut-out
    // (x, y, size) fills the map sprite of mapSize.
    static TVec2 MapPosition(float x, float y, float groundSize, float imageSize, const std::array<int, 3>& cutout,
                             const TVec2& mapSize);
    // The player icon kept on the map: beyond size - 7 it stops there, below
    // -7 it goes to 7; true when it was moved.
    static bool ClampToMap(TVec2& position, const TVec2& mapSize);

    // Fails "NavigationApp: Missing Map sprite".
    explicit TNavigationApp(IInputEventListener* owner);

    void Prepare() override;
    void Deactivate() override;
    void Activate() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Animate(int timerId, float dt) override;
    void Refresh();

    TSprite* GetMap() const { return Map; }
    TFrameSprite* GetPlayerIcon() const { return PlayerIcon; }
    // The icon of scene location index; nullptr in a race.
    TFrameSprite* GetLocationIcon(int index) const;
    TLocation* GetSelected() const { return Selected; }
    float GetPulse() const { return Pulse; }

private:
    // Over the map's list "Locations", wrapping, until an active location.
    void Step(int delta);
    TVec2 ToMap(const TVec3& world) const;
    int ListCount() const;
    TLocation* ListLocation(int position) const;

    TSprite* Map;
    TFrameSprite* PlayerIcon = nullptr;
    std::vector<TFrameSprite*> LocationIcons;  // by scene location index
    std::array<int, 3> Cutout{0, 0, 0};
    bool Race = false;
    TLocation* Selected = nullptr;
    int ListPosition = 0;
    int Rank = 0;
    int ActiveCount = 0;
    bool Pulsing = false;
    bool Growing = true;
    float Pulse = 0;  // 0 .. PulseTime
};
