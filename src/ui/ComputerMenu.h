// The in-game computer (window kind 17, "Computer"): a row of application
// icons, the application list and "Exit" over the HUD's frame
// "HUD_computer", with the selected application shown beneath, and three
// hint slots of that frame at the bottom.
//
// The keys go to the computer until the player moves up onto the hidden
// "Window" button: then the selected application takes them, until it sends
// "mFocusDown" back. Opening switches the HUD to its computer mode; the
// session pauses while the computer is on top (it hears 802 and 801).
//
// Made once per session by the window manager's Init, which owns it; the
// five applications are made hidden through the window manager, which owns
// them too and frees them before the computer. The computer's listener is
// the session, borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <array>
#include <string>

class TAppWindow;
class TGuiComponent;
class TTextSprite;

class TComputerMenu final : public TGeneralWindow {
public:
    static constexpr int AppCount = 5;
    static constexpr int MailApp = 2;  // the index of the mail application

    // Fails "HUD_computer missing" without that frame in the current
    // framework.
    explicit TComputerMenu(IInputEventListener* session);

    void Open();
    void Close();
    bool IsOpen() const { return OpenFlag; }
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    // The icons' focus and alpha and the computer's own hints.
    void Refresh();

    // The key icon shows only beside a text.
    void SetHint2(const std::string& text);
    void SetHint3(const std::string& text);
    // The caption shows only with a text.
    void SetHint4(const std::string& text);

    int GetSelected() const { return Selected; }
    TAppWindow* App(int index) const { return Apps.at(static_cast<size_t>(index)); }
    TTextSprite* GetHintText(int slot) const;
    TGuiComponent* GetHintKey(int slot) const;

private:
    void Select(int index);
    // Hidden: kept by the window manager when it is open, else only hidden.
    void HideApp(TAppWindow* app) const;

    std::array<TAppWindow*, AppCount> Apps{};  // navigation, jukebox, mail, statistics, album
    TWindowControl* AppList;
    TWindowControl* WindowButton;
    TWindowControl* Exit;
    TTextSprite *Hint2Text, *Hint3Text, *Hint4Text;
    TGuiComponent *Hint2Key, *Hint3Key;
    int Selected = 0;
    bool OpenFlag = false;
};
