// The windows of a running game session: created by kind, stacked, focused,
// hidden and freed in one place, and told to their owners.
//
// TWindowManager keeps two lists: the open windows (the last one is the top
// window, the only one that receives input) and the hidden ones kept for
// reuse; a window is in at most one of them. It owns every window it made or
// was handed through Focus and frees a window that asked to close (state 3)
// in its next Update, so a window that closes itself while it handles input
// stays valid until then. It owns the template framework loaded from
// "windows.xml", from which window sprites are copied into the current GUI
// framework (never rendered itself); the windows' sprites live in that
// current framework, which must outlive the manager.
//
// Owners hear of their windows through messages (TMessageReader values with
// event 5): "mWM" 801 when the window was closed (freed or hidden), "mWM" 802
// when it became the top window. Owners and the session are borrowed.
//
// The manager is the listener of input group 1 from its creation to its
// destruction: the top window gets each event, then the open quick menu
// that the QuickMenuInput hook names. One instance, made and freed by the
// game session and reached through the global WindowManager. Main thread
// only.
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDialogueWindow;
class TGeneralWindow;
class TGuiComponent;
class TGuiFramework;

// The messages of the window manager to the windows' owners.
constexpr int32_t MessageWindowClosed = 801;
constexpr int32_t MessageWindowOnTop = 802;
// Init's flag for the in-game computer.
constexpr uint32_t WindowFlagComputer = 0x20000;

// The window kind codes that OpenWindow knows, with their window sprites.
struct TWindowKind {
    uint8_t Code;
    const char* SpriteName;
};
extern const TWindowKind WindowKinds[];
extern const int WindowKindCount;

class TWindowManager final : public TNonRefInterfacedObject, public IInputEventListener {
public:
    // Loads "windows.xml" into the template framework at the main window's
    // client size, fitted and translated, and binds input group 1. A missing
    // layout raises "File not found: windows.xml".
    explicit TWindowManager(IInputEventListener* session);
    ~TWindowManager() override;
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // The computer flag makes the computer menu (once, hidden and in no
    // list) with its applications; then, while the sound environment has no
    // bank "interface", builds "interface.sound" ("File not found: ..."
    // when it is not on the search paths).
    void Init(uint32_t flags);
    // The window of the kind code with owner as its listener (nullptr: the
    // session); focused, or hidden and kept. A code OpenWindow does not make
    // fails "WindowManager: Unknown window class".
    TGeneralWindow* OpenWindow(uint8_t kind, IInputEventListener* owner, bool focus);
    // Shows the window on top and tells its listener 802; fails "WindowManager:
    // Focusing on window requesting death" for a window in state 3.
    void Focus(TGeneralWindow* window);
    // A dialogue window (kind 0 information, 1 question) focused on top; the
    // caller sets caption and text.
    TDialogueWindow* ShowDialog(IInputEventListener* listener, int kind);
    // Opens or closes the computer menu; nothing without one.
    void ToggleComputer();
    // Frees the windows in state 3, hides those in state 4, and tells the
    // owners (801 to the closed one's, 802 to the new top's). Once per step.
    void Update();

    TGeneralWindow* GetTopWindow() const;
    // Some window is open and every open window is shown (state 1).
    bool HasOpenWindows() const;
    bool IsOpen(const TGeneralWindow* window) const;
    bool IsKindOpen(uint8_t kind) const;

    // Copies source with its children under parent, or without a parent
    // under the current framework's active frame (parentFrameName empty) or
    // its first frame of that name. The sprites a compound component makes
    // for itself (Owner set) are not copied: the copy makes its own. Fails
    // "WindowManager: Parent frame <name> not found" and "WindowManager:
    // Duplicated component is nil". The copy belongs to its parent.
    static TGuiComponent* DuplicateComponent(const TGuiComponent* source, const std::string& parentFrameName,
                                             TGuiComponent* parent);

    // Input group 1.
    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

    TGuiFramework* GetTemplateFramework() const { return TemplateFramework.get(); }
    TGeneralWindow* GetComputerMenu() const { return ComputerMenu.get(); }
    const std::vector<TGeneralWindow*>& GetOpenWindows() const { return OpenWindows; }
    const std::vector<TGeneralWindow*>& GetHiddenWindows() const { return HiddenWindows; }

    // The open quick menu's input handler, or nullptr while none is open;
    // filled by the head-up display.
    std::function<IInputEventListener*()> QuickMenuInput;

private:
    // Takes the window into Windows unless it is held already.
    void Adopt(TGeneralWindow* window);
    void Free(TGeneralWindow* window);
    void TellTopWindowOwner() const;

    IInputEventListener* Session;                          // borrowed
    std::vector<TGeneralWindow*> OpenWindows;              // the top window last
    std::vector<TGeneralWindow*> HiddenWindows;            // kept for reuse
    std::vector<std::unique_ptr<TGeneralWindow>> Windows;  // every window held, the computer menu aside
    std::unique_ptr<TGuiFramework> TemplateFramework;
    std::unique_ptr<TGeneralWindow> ComputerMenu;  // nullptr until Init with WindowFlagComputer
};

extern TWindowManager* WindowManager;
