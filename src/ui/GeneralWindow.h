// The base of every keyboard-driven window: the windows of a game session
// (opened by the window manager) and the screens of the main menu.
//
// A window is a named sprite of the current GUI framework (found in place or
// duplicated from the window manager's templates) plus an ordered list of
// controls, at most one of which holds the focus. "previous" and "next" move
// the focus over the enabled controls without wrapping; the focused button
// is marked by its own look and by two glows turning behind it, animated in
// time zone 0 while the window is shown. Windows have no mouse handling.
//
// Ownership: the window owns its controls and its window sprite, which it
// frees (taking it out of its frame) when it is destroyed, whether it was
// duplicated for it or found in place; the framework holding the sprite must
// therefore outlive the window. The two glows are components of the window
// sprite's tree and go with it. The listener is borrowed. Main thread only.
//
// States: 0 made, 1 shown, 2 hidden, 3 close and free, 4 close and keep (the
// window manager acts on 3 and 4 in its next update).
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "ui/WindowControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGuiButton;
class TGuiComponent;
class TSprite;

constexpr uint8_t WindowMade = 0;
constexpr uint8_t WindowShown = 1;
constexpr uint8_t WindowHidden = 2;
constexpr uint8_t WindowClosing = 3;
constexpr uint8_t WindowKept = 4;

// The input codes windows act on (the readers' running numbers).
constexpr int32_t CodePrevious = 1;
constexpr int32_t CodeNext = 2;
constexpr int32_t CodeSelect = 5;

class TGeneralWindow : public TNonRefInterfacedObject, public IAnimable, public IInputEventListener {
public:
    // Builds the window over the sprite frameName. With duplicate the
    // sprite is copied with its children from the active frame of the window
    // manager's templates into the current framework, under the frame named
    // parentFrame (the active frame when empty). Otherwise it is looked up
    // in the frames named parentFrame (the last one wins), or in the active
    // frame. Fails "GeneralWindow: Window <frameName> not found".
    TGeneralWindow(const std::string& frameName, bool duplicate, const std::string& parentFrame);
    ~TGeneralWindow() override;
    TGeneralWindow(const TGeneralWindow&) = delete;
    TGeneralWindow& operator=(const TGeneralWindow&) = delete;

    // 1 shows the sprite and animates the glows, 2 hides it; 3 and 4 are
    // only stored.
    virtual void SetState(uint8_t state);
    // Focus navigation; subclasses call it first and then act on the
    // focused control.
    virtual void HandleInput(const TInputReader& reader, uint8_t event);

    void OnInputEvent(const TInputReader& reader, uint8_t event) override { HandleInput(reader, event); }
    // The glows behind the focused button.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    // A control of kind 0-4 bound by the naming rules, appended to the focus
    // order. A missing component fails "GeneralWindow: Control <name> not
    // found" (a scroll control names its missing arrow, "<name>_Left").
    TWindowControl* AddControl(const std::string& name, uint8_t kind);
    // The same control kept out of the list, for the caller to own (the
    // action buttons of scroll and volume controls).
    std::unique_ptr<TWindowControl> MakeControl(const std::string& name, uint8_t kind) const;
    // The named component below the window sprite; fails "Component <name>
    // not found in <window sprite name>".
    TGuiComponent* FindSprite(const std::string& name) const;
    TWindowControl* FindControl(const std::string& name) const;
    TWindowControl* FocusedControl() const;
    int ControlCount() const { return static_cast<int>(Controls.size()); }
    TWindowControl* GetControl(int index) const { return Controls.at(static_cast<size_t>(index)).get(); }
    int GetFocusedIndex() const { return FocusedIndex; }
    // nullptr drops the focus; other controls that show focus lose it.
    void SetFocusedControl(TWindowControl* control);
    // The first enabled control from the focused one on (from the start
    // without focus), else the first before it; fails "GeneralWindow: No
    // enabled control found".
    void FocusFirstEnabled();
    TWindowControl* FirstEnabledControl() const;
    TWindowControl* LastEnabledControl() const;
    void EnableAllControls();
    void ClearControls();
    // No glow and no grow on any button (the main-menu screens).
    void ResetButtonEffects();
    // The window sprite to the middle of the current framework.
    void CenterOnScreen();

    uint8_t GetState() const { return State; }
    TSprite* GetWindowSprite() const { return WindowSprite; }
    TSprite* GetGlow(int index) const { return index == 0 ? Glow1 : Glow2; }

    IInputEventListener* Listener = nullptr;  // the owner, borrowed; may be nullptr
    uint8_t Kind = 0;                         // the window kind code, 0 when not opened by kind

protected:
    std::vector<std::unique_ptr<TWindowControl>> Controls;  // focus order

private:
    void MoveFocus(int from, int to);
    void PlaceGlow(TSprite* glow, const TGuiButton& button, float side, float degrees) const;

    uint8_t State = WindowMade;
    int FocusedIndex = -1;
    TSprite* WindowSprite = nullptr;  // owned, freed with its children
    TSprite* Glow1 = nullptr;         // in the window sprite's tree
    TSprite* Glow2 = nullptr;
    TAnimableReserved* Reserved = nullptr;
};
