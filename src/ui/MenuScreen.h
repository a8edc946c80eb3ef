// The screens of the main menu and its yes/no dialog.
//
// A screen is a keyboard-driven window over a frame sprite of the frame
// "Menu" of the main menu's framework, found in place (not duplicated) and
// created hidden. The main menu makes every screen once in its LoadGui and
// owns them; the framework must outlive them. Open and Close show and hide
// the screen; Update runs every menu step while it is the current screen;
// DialogResult receives the answer of a dialog the screen opened.
//
// TMenuDialogWin is the question the screens ask: "DialogWin" with its
// subject, text and the two key captions. Enter answers yes, Esc no; either
// closes it, and the main menu then hands the answer to the current screen.
// Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <string>

class TTextSprite;

// The input codes of the menu's readers beyond the window's own.
constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int32_t CodeBack = 6;
constexpr int32_t CodeDelete = 7;

class TMenuScreen : public TGeneralWindow {
public:
    explicit TMenuScreen(const std::string& frameName);

    // Shown, the focus on the first enabled control (none without one).
    virtual void Open();
    virtual void Close();
    virtual void Update(float /*dt*/) {}
    virtual void DialogResult(bool /*yes*/) {}

protected:
    // The main menu's current screen is this one: only then do screens
    // refresh their texts and hints.
    bool IsCurrent() const;
};

class TMenuDialogWin final : public TMenuScreen {
public:
    TMenuDialogWin();

    void Open() override;
    void Close() override;
    void SetTexts(const std::string& subject, const std::string& text);
    void SetKeyTexts(const std::string& key1, const std::string& key2);
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    bool IsOpen() const { return OpenFlag; }
    bool Answer() const { return AnswerFlag; }

private:
    TTextSprite* Subject;
    TTextSprite* Text;
    TTextSprite* Key1;
    TTextSprite* Key2;
    bool AnswerFlag = false;
    bool OpenFlag = false;
};
