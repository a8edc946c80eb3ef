// Stands in for the GUI framework until the GUI work replaces it: a virtual
// screen of Width x Height units with its frames, and the process-wide
// current framework. It holds no components yet.
//
// Each owner (the engine's default framework, menus, intro, HUD) creates and
// frees its own framework; the engine's slot and the current framework only
// borrow one. A framework that is freed while current clears the current one.
#pragma once

#include <memory>

class TGuiFramework {
public:
    TGuiFramework(float width, float height);
    // The engine's own framework of 1 x 1 units.
    static std::unique_ptr<TGuiFramework> CreateDefault();
    ~TGuiFramework();
    TGuiFramework(const TGuiFramework&) = delete;
    TGuiFramework& operator=(const TGuiFramework&) = delete;

    float Width;
    float Height;
    int FrameCount = 1;         // one unnamed frame at creation
    int ActiveFrameIndex = 0;   // -1 when none

    // Draws the active frame over whatever was rendered before.
    void Render();
    // Frees all frames; no frame stays active.
    void Clear();
};

void SetGuiFramework(TGuiFramework* framework);
TGuiFramework* GetGuiFramework();
