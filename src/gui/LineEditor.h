// The hidden single-line text control behind a GUI edit: text, selection and
// caret, edited by the main window's key and text events while it holds the
// keyboard focus.
//
// It takes the place of an invisible window-toolkit edit control on the main
// window. Its owner binds three notifications: change (after every change of
// the text), key down (before the control acts on the key) and key press
// (before a character is taken; setting it to 0 refuses it). Caret movement
// (Left, Right, Home, End; with Shift they move the selection's active end),
// deletion (Backspace, Delete) and typing are the control's own. Backspace,
// Enter and Escape come through key press as the characters 8, 13 and 27,
// as the window system sends them; only printable characters are inserted.
//
// Keyboard focus: at most one editor in the process holds it. The main window
// installs a focus hook that hears every change (the editor, or nullptr when
// none holds it) and routes its key and text events to that editor's
// HandleEvent. An editor freed while it holds the focus gives it up. Main
// thread only.
#pragma once

#include "gui/GuiControl.h"

#include <functional>
#include <string>

struct TPlatformEvent;

class TLineEditor {
public:
    using TChangeEvent = std::function<void()>;
    using TKeyDownEvent = std::function<void(uint16_t key, TShiftState shift)>;
    using TKeyPressEvent = std::function<void(char& key)>;

    TLineEditor() = default;
    ~TLineEditor();
    TLineEditor(const TLineEditor&) = delete;
    TLineEditor& operator=(const TLineEditor&) = delete;

    const std::string& GetText() const { return Text; }
    // A different text notifies the change; the caret goes to the start.
    void SetText(const std::string& text);

    // The selection is [SelStart, SelStart + SelLength); the caret is at one
    // of its ends. SetSelStart empties the selection at that place;
    // SetSelLength keeps SelStart and puts the caret at the selection's end.
    // Both clamp to the text.
    int GetSelStart() const;
    int GetSelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    int GetCaret() const { return Caret; }

    void SetFocus();
    // Nothing unless this editor holds the focus.
    void KillFocus();
    bool Focused() const;

    // Key messages and typed text of the main window.
    void HandleEvent(const TPlatformEvent& event);
    // A key going down (repeats included) and up: Windows virtual-key codes.
    void KeyDown(uint16_t key);
    void KeyUp(uint16_t key);
    // Typed Windows-1252 characters, each through key press.
    void TypeText(const char* text);

    TChangeEvent OnChange;
    TKeyDownEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

private:
    // The character through key press, then its effect.
    void PressCharacter(char key);
    void ReplaceSelection(const std::string& with);
    void MoveCaret(int to, bool extend);
    void Changed();

    std::string Text;
    int Anchor = 0;  // the selection's fixed end
    int Caret = 0;   // the selection's moving end
    TShiftState Shift = 0;
};

// Hears every change of the keyboard focus: the editor that holds it now, or
// nullptr.
using TKeyboardFocusHook = std::function<void(TLineEditor* editor)>;
void SetKeyboardFocusHook(TKeyboardFocusHook hook);
// The editor holding the keyboard focus, or nullptr.
TLineEditor* GetKeyboardFocus();
