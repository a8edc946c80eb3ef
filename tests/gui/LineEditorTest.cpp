#include "gui/LineEditor.h"

#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TPlatformEvent KeyEvent(uint32_t message, uint32_t key)
{
    TPlatformEvent event;
    event.Kind = TPlatformEventKind::Key;
    event.KeyMessage.Message = message;
    event.KeyMessage.WParam = key;
    event.KeyMessage.LParam = 1;
    return event;
}

TPlatformEvent TextEvent(const char* text)
{
    TPlatformEvent event;
    event.Kind = TPlatformEventKind::Text;
    std::strncpy(event.Text, text, sizeof event.Text - 1);
    return event;
}

// A key as the window delivers it: down, its characters, up.
void Type(TLineEditor& editor, uint16_t key, const char* text)
{
    editor.HandleEvent(KeyEvent(WM_KEYDOWN, key));
    if (text != nullptr) editor.HandleEvent(TextEvent(text));
    editor.HandleEvent(KeyEvent(WM_KEYUP, key));
}

}  // namespace

TEST(TLineEditor, EditsWithTheKeysOfASingleLineControl)
{
    struct TCase {
        const char* Name;
        const char* Start;
        int SelStart, SelLength;
        std::vector<uint16_t> Keys;  // with Shift held around VK_SHIFT ... VK_SHIFT pairs
        const char* Typed;           // typed after the keys
        const char* Text;
        int ExpectedSelStart, ExpectedSelLength;
    };
    const TCase cases[] = {
        {"typing at the caret", "sail", 2, 0, {}, "x", "saxil", 3, 0},
        {"typing replaces a selection", "sail", 1, 2, {}, "o", "sol", 2, 0},
        {"backspace", "sail", 4, 0, {VK_BACK}, nullptr, "sai", 3, 0},
        {"backspace at the start", "sail", 0, 0, {VK_BACK}, nullptr, "sail", 0, 0},
        {"backspace removes a selection", "sail", 1, 2, {VK_BACK}, nullptr, "sl", 1, 0},
        {"delete", "sail", 0, 0, {VK_DELETE}, nullptr, "ail", 0, 0},
        {"delete at the end", "sail", 4, 0, {VK_DELETE}, nullptr, "sail", 4, 0},
        {"home and end", "sail", 2, 0, {VK_HOME}, "<", "<sail", 1, 0},
        {"left collapses a selection to its start", "sail", 1, 2, {VK_LEFT}, nullptr, "sail", 1, 0},
        {"right collapses a selection to its end", "sail", 1, 2, {VK_RIGHT}, nullptr, "sail", 3, 0},
        {"shift extends", "sail", 1, 0, {VK_SHIFT, VK_RIGHT, VK_RIGHT, VK_SHIFT}, nullptr, "sail", 1, 2},
        {"shift and home select backwards", "sail", 3, 0, {VK_SHIFT, VK_HOME, VK_SHIFT}, nullptr, "sail", 0, 3},
        {"the caret stays inside", "sail", 0, 0, {VK_LEFT, VK_END, VK_RIGHT}, nullptr, "sail", 4, 0},
        {"enter and escape insert nothing", "sail", 4, 0, {VK_RETURN, VK_ESCAPE}, nullptr, "sail", 4, 0},
        {"control characters of text are dropped", "sail", 4, 0, {}, "\t\x7f", "sail", 4, 0},
        {"Windows-1252 letters are typed", "", 0, 0, {}, "\xe9\xe6", "\xe9\xe6", 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLineEditor editor;
        editor.SetText(c.Start);
        editor.SetSelStart(c.SelStart);
        editor.SetSelLength(c.SelLength);
        bool shift = false;
        for (const uint16_t key : c.Keys) {
            if (key == VK_SHIFT) {
                editor.HandleEvent(KeyEvent(shift ? WM_KEYUP : WM_KEYDOWN, VK_SHIFT));
                shift = !shift;
                continue;
            }
            Type(editor, key, nullptr);
        }
        if (c.Typed != nullptr) editor.HandleEvent(TextEvent(c.Typed));
        EXPECT_EQ(editor.GetText(), c.Text);
        EXPECT_EQ(editor.GetSelStart(), c.ExpectedSelStart);
        EXPECT_EQ(editor.GetSelLength(), c.ExpectedSelLength);
    }
}

TEST(TLineEditor, NotifiesKeysFirstAndLetsKeyPressRefuseACharacter)
{
    TLineEditor editor;
    std::vector<std::string> heard;
    editor.OnKeyDown = [&](uint16_t key, TShiftState shift) {
        heard.push_back("down " + std::to_string(key) + ((shift & ssShift) != 0 ? " shift" : ""));
    };
    editor.OnKeyPress = [&](char& key) {
        heard.push_back(std::string("press ") + (key == 8 ? "BS" : std::string(1, key)));
        if (key == 'q') key = 0;
    };
    editor.OnChange = [&] { heard.push_back("change " + editor.GetText()); };

    Type(editor, 'A', "a");
    Type(editor, 'Q', "q");  // refused
    editor.HandleEvent(KeyEvent(WM_KEYDOWN, VK_SHIFT));
    Type(editor, 'B', "B");
    editor.HandleEvent(KeyEvent(WM_KEYUP, VK_SHIFT));
    Type(editor, VK_BACK, nullptr);
    EXPECT_EQ(editor.GetText(), "a");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"down 65", "press a", "change a", "down 81", "press q", "down 16 shift",
                                        "down 66 shift", "press B", "change aB", "down 8", "press BS", "change a"}));

    // A program change notifies once; the same text again does not.
    heard.clear();
    editor.SetText("tern");
    editor.SetText("tern");
    EXPECT_EQ(heard, std::vector<std::string>{"change tern"});
}

TEST(TLineEditor, OneEditorHoldsTheKeyboardAndGivesItUpWhenFreed)
{
    std::vector<TLineEditor*> changes;
    SetKeyboardFocusHook([&](TLineEditor* editor) { changes.push_back(editor); });
    {
        TLineEditor first, second;
        first.SetFocus();
        first.SetFocus();  // already focused: no second notification
        EXPECT_TRUE(first.Focused());
        second.SetFocus();
        EXPECT_FALSE(first.Focused());
        first.KillFocus();  // does not hold it: nothing happens
        EXPECT_EQ(GetKeyboardFocus(), &second);
        EXPECT_EQ(changes, (std::vector<TLineEditor*>{&first, &second}));
    }
    // The second went while it held the focus.
    EXPECT_EQ(GetKeyboardFocus(), nullptr);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), nullptr);
    SetKeyboardFocusHook(nullptr);
}
