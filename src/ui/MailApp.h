// The computer's mail application (kind 19, "Mail"): one mail of the game
// state's mailbox at a time, its body in pages of 11 lines (12 on screens
// taller than 799 pixels). Reading a mail marks it read; the unread flag is
// recomputed when the computer closes. In races it only says that mail
// waits for the free ride.
//
// Made hidden by the computer and owned by the window manager; the game
// state is read through its global. Main thread only.
#pragma once

#include "ui/AppWindow.h"

class TTextSprite;

class TMailApp final : public TAppWindow {
public:
    explicit TMailApp(IInputEventListener* owner);

    void Prepare() override;
    void Deactivate() override;
    void Activate() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    // The selected mail from its first page.
    void Show();

    // The lines of a page for a client of that height.
    static int LinesPerPageFor(int clientHeight) { return clientHeight > 799 ? 12 : 11; }
    int GetSelected() const { return Selected; }
    int GetPage() const { return Page; }
    int GetPageCount() const { return Pages; }
    int GetLinesPerPage() const { return LinesPerPage; }
    void SetLinesPerPage(int lines) { LinesPerPage = lines; }

private:
    void ShowPage();

    TTextSprite* Body;
    int LinesPerPage;
    int Selected = 0;
    int Page = 1;
    int Pages = 1;
};
