// A GUI: a virtual screen of Width x Height units mapped onto the whole GL
// viewport, an ordered list of frames (one named screen each) of which the
// active one is drawn over the scene, and the focus and hover controls.
//
// Ownership: the framework owns its frames (and through them every
// component). Each owner (the engine's default framework, menus, intro, HUD)
// creates and frees its own framework; the engine's slot and the process-wide
// current framework only borrow one, and a framework freed while current
// clears the current one. Focus and hover controls are borrowed and change
// only through SetFocusedControl and SetHoverControl; a control freed while
// held is dropped by the framework holding it.
//
// Creation and Render need the GL context current (the unit-quad display
// list, the viewport); Width and Height may be changed at any time (the main
// window fits them to its aspect).
#pragma once

#include "gui/GuiControl.h"
#include "gui/GuiFrame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGuiFramework {
public:
    using TNotifyEvent = std::function<void(TGuiFramework* sender)>;

    // One unnamed, active frame; becomes current when none is.
    TGuiFramework(float width, float height);
    // The engine's own framework of 1 x 1 units.
    static std::unique_ptr<TGuiFramework> CreateDefault();
    ~TGuiFramework();
    TGuiFramework(const TGuiFramework&) = delete;
    TGuiFramework& operator=(const TGuiFramework&) = delete;

    // Draws the active frame over whatever was rendered before; nothing, and
    // no GL state touched, without an active frame.
    void Render();
    // No focus, no hover, no frame, no active frame.
    void Clear();

    TGuiFrame* AddFrame(const std::string& name, bool activate);
    // nullptr when the active index is out of range.
    TGuiFrame* GetActiveFrame() const;
    int GetFrameCount() const { return static_cast<int>(Frames.size()); }
    TGuiFrame* GetFrame(int index) const { return Frames.at(static_cast<size_t>(index)).get(); }
    // The first frame of that name (case-sensitive) becomes active and focus
    // and hover are cleared; no match leaves no frame active (focus and hover
    // stay).
    void SetActiveFrame(const std::string& name);

    void SetFocusedControl(TGuiControl* control);
    void SetHoverControl(TGuiControl* control, TShiftState shift, int x, int y);
    TGuiControl* GetFocusedControl() const { return FocusedControl; }
    TGuiControl* GetHoverControl() const { return HoverControl; }

    // Projection and model-view pushed and set to the virtual screen; the
    // viewport is read again. EndOrtho pops both.
    void BeginOrtho();
    void EndOrtho();
    // Reads the GL viewport and recomputes the pixels per unit.
    void ReadViewport();
    // x on the pixel grid (ties to even); x itself while no pixel size is known.
    float SnapX(float x) const;
    float SnapY(float y) const;

    unsigned GetQuadList() const { return QuadList; }
    int GetViewportWidth() const { return ViewportWidth; }
    int GetViewportHeight() const { return ViewportHeight; }
    double GetPixelsPerUnitX() const { return PixelsPerUnitX; }
    double GetPixelsPerUnitY() const { return PixelsPerUnitY; }

    // Drops every reference of every live framework to a control being freed.
    static void ForgetControl(const TGuiControl* control);

    TNotifyEvent OnAfterRender;  // after the active frame is drawn
    int ActiveFrameIndex = 0;    // -1: none
    float Width;                 // the virtual screen, GUI units
    float Height;

private:
    void CreateQuadList();
    void UpdatePixelsPerUnit();

    int ViewportWidth = 0;
    int ViewportHeight = 0;
    double PixelsPerUnitX = 0;
    double PixelsPerUnitY = 0;
    unsigned QuadList = 0;
    std::vector<std::unique_ptr<TGuiFrame>> Frames;
    TGuiControl* HoverControl = nullptr;    // borrowed
    TGuiControl* FocusedControl = nullptr;  // borrowed
};

void SetGuiFramework(TGuiFramework* framework);
TGuiFramework* GetGuiFramework();
// SnapX / SnapY of the current framework; the value itself without one.
float SnapX(float x);
float SnapY(float y);
