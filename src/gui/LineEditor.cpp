#include "gui/LineEditor.h"

#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

TLineEditor* FocusedEditor = nullptr;
TKeyboardFocusHook FocusHook;

void NotifyFocus(TLineEditor* editor)
{
    if (FocusHook) FocusHook(editor);
}

bool Printable(char key)
{
    const auto code = static_cast<unsigned char>(key);
    return code >= 32 && code != 127;
}

}  // namespace

void SetKeyboardFocusHook(TKeyboardFocusHook hook) { FocusHook = std::move(hook); }

TLineEditor* GetKeyboardFocus() { return FocusedEditor; }

TLineEditor::~TLineEditor() { KillFocus(); }

void TLineEditor::SetText(const std::string& text)
{
    if (text == Text) return;
    Text = text;
    Anchor = Caret = 0;
    Changed();
}

int TLineEditor::GetSelStart() const { return std::min(Anchor, Caret); }

int TLineEditor::GetSelLength() const { return std::abs(Caret - Anchor); }

void TLineEditor::SetSelStart(int start) { Anchor = Caret = std::clamp(start, 0, static_cast<int>(Text.size())); }

void TLineEditor::SetSelLength(int length)
{
    Anchor = GetSelStart();
    Caret = std::clamp(Anchor + std::max(length, 0), 0, static_cast<int>(Text.size()));
}

void TLineEditor::SetFocus()
{
    if (FocusedEditor == this) return;
    FocusedEditor = this;
    // Modifier keys went up and down elsewhere meanwhile.
    Shift = 0;
    NotifyFocus(this);
}

void TLineEditor::KillFocus()
{
    if (FocusedEditor != this) return;
    FocusedEditor = nullptr;
    NotifyFocus(nullptr);
}

bool TLineEditor::Focused() const { return FocusedEditor == this; }

void TLineEditor::HandleEvent(const TPlatformEvent& event)
{
    switch (event.Kind) {
    case TPlatformEventKind::Key:
        if (event.KeyMessage.Message == WM_KEYDOWN)
            KeyDown(static_cast<uint16_t>(event.KeyMessage.WParam));
        else if (event.KeyMessage.Message == WM_KEYUP)
            KeyUp(static_cast<uint16_t>(event.KeyMessage.WParam));
        break;
    case TPlatformEventKind::Text: TypeText(event.Text); break;
    default: break;
    }
}

void TLineEditor::KeyDown(uint16_t key)
{
    if (key == VK_SHIFT) Shift |= ssShift;
    if (key == VK_CONTROL) Shift |= ssCtrl;
    if (key == VK_MENU) Shift |= ssAlt;
    if (OnKeyDown) OnKeyDown(key, Shift);
    const bool extend = (Shift & ssShift) != 0;
    const int length = static_cast<int>(Text.size());
    switch (key) {
    case VK_LEFT:
        // Without Shift a selection collapses to its start first.
        if (!extend && GetSelLength() > 0)
            MoveCaret(GetSelStart(), false);
        else
            MoveCaret(Caret - 1, extend);
        break;
    case VK_RIGHT:
        if (!extend && GetSelLength() > 0)
            MoveCaret(GetSelStart() + GetSelLength(), false);
        else
            MoveCaret(Caret + 1, extend);
        break;
    case VK_HOME: MoveCaret(0, extend); break;
    case VK_END: MoveCaret(length, extend); break;
    case VK_DELETE:
        if (GetSelLength() == 0 && Caret < length) ++Caret;
        ReplaceSelection("");
        break;
    case VK_BACK: PressCharacter(8); break;
    case VK_RETURN: PressCharacter(13); break;
    case VK_ESCAPE: PressCharacter(27); break;
    default: break;
    }
}

void TLineEditor::KeyUp(uint16_t key)
{
    if (key == VK_SHIFT) Shift &= ~ssShift;
    if (key == VK_CONTROL) Shift &= ~ssCtrl;
    if (key == VK_MENU) Shift &= ~ssAlt;
}

void TLineEditor::TypeText(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) PressCharacter(*c);
}

void TLineEditor::PressCharacter(char key)
{
    if (OnKeyPress) OnKeyPress(key);
    if (key == 8) {
        // Backspace: the selection, or the character before the caret.
        if (GetSelLength() == 0) {
            if (Caret == 0) return;
            Anchor = Caret - 1;
        }
        ReplaceSelection("");
    } else if (key != 0 && Printable(key)) {
        ReplaceSelection(std::string(1, key));
    }
}

void TLineEditor::ReplaceSelection(const std::string& with)
{
    const int start = GetSelStart(), length = GetSelLength();
    if (length == 0 && with.empty()) return;
    Text.replace(static_cast<size_t>(start), static_cast<size_t>(length), with);
    Anchor = Caret = start + static_cast<int>(with.size());
    Changed();
}

void TLineEditor::MoveCaret(int to, bool extend)
{
    Caret = std::clamp(to, 0, static_cast<int>(Text.size()));
    if (!extend) Anchor = Caret;
}

void TLineEditor::Changed()
{
    if (OnChange) OnChange();
}
