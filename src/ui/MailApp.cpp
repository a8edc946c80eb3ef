#include "ui/MailApp.h"

#include "app/MainWindow.h"
#include "engine/Engine.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextPagesHint = 476;
constexpr int TextNoMailInRace = 477;
constexpr int TextOf_ = 478;

int ClientHeight()
{
    const TPlatformWindow* window = MainWindow != nullptr ? MainWindow : (Engine != nullptr ? Engine->Window : nullptr);
    return window != nullptr ? window->ClientHeight() : 0;
}

bool InRace() { return GameSession != nullptr && GameSession->IsRaceSession(); }

int MailCount() { return GameState != nullptr ? GameState->MailCount() : 0; }

}  // namespace

TMailApp::TMailApp(IInputEventListener* owner)
    : TAppWindow("Mail", owner), Body(TextOf(*this, "Body")), LinesPerPage(LinesPerPageFor(ClientHeight()))
{
    for (const char* name : {"Sender", "Subject", "PageOf", "Unread"}) TextOf(*this, name);
    AddList("MailList", "Number", "");
    SetFocusedControl(LastEnabledControl());
}

void TMailApp::Prepare()
{
    TAppWindow::Prepare();
    Selected = MailCount() - 1;
    for (int i = MailCount() - 1; i >= 0; --i)
        if (GameState->Mail(i).Unread) Selected = i;
    Show();
}

void TMailApp::Deactivate()
{
    if (GameState != nullptr) GameState->UpdateUnreadFlag();
}

void TMailApp::Activate()
{
    TAppWindow::Activate();
    SetHints("", Text(TextPagesHint));
}

void TMailApp::HandleInput(const TInputReader& reader, uint8_t event)
{
    TAppWindow::HandleInput(reader, event);
    if (event == InputEventMessage || InRace() || !IsFocused("MailList") || MailCount() == 0) return;
    const int count = MailCount();
    if (reader.Index == CodeLeft) {
        if (Pages < 2 || Page == 1) {
            Selected = Selected > 0 ? Selected - 1 : count - 1;
            Show();
        } else {
            --Page;
            ShowPage();
        }
    } else if (reader.Index == CodeRight) {
        if (Pages == 1 || Page == Pages) {
            Selected = Selected < count - 1 ? Selected + 1 : 0;
            Show();
        } else {
            ++Page;
            ShowPage();
        }
    }
}

void TMailApp::Show()
{
    TTextSprite* unread = TextOf(*this, "Unread");
    TTextSprite* number = TextOf(*this, "Number");
    Page = 1;
    Pages = 1;
    Body->FirstVisibleLine = 0;
    Body->CountVisibleLines = LinesPerPage;
    unread->Visible = false;
    if (InRace()) {
        TextOf(*this, "Sender")->SetText("");
        TextOf(*this, "Subject")->SetText("");
        Body->SetLines(Lines(TextNoMailInRace));
        number->SetText("0/0");
        TextOf(*this, "PageOf")->SetText("");
        return;
    }
    if (MailCount() == 0 || Selected < 0 || Selected >= MailCount()) {
        for (const char* name : {"Sender", "Subject", "Body", "PageOf"}) TextOf(*this, name)->SetText("");
        number->SetText("0/0");
        return;
    }
    TEmail& mail = GameState->Mail(Selected);
    unread->Visible = mail.Unread;
    mail.Unread = false;
    TextOf(*this, "Sender")->SetText(mail.Sender);
    TextOf(*this, "Subject")->SetText(mail.Subject);
    Body->SetLines(Split(mail.Body));
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", Selected + 1, MailCount());
    number->SetText(text);
    const int lines = Body->GetLineCount();
    Pages = lines > LinesPerPage ? (lines + LinesPerPage - 1) / LinesPerPage : 1;
    ShowPage();
}

void TMailApp::ShowPage()
{
    Body->CountVisibleLines = LinesPerPage;
    if (Pages <= 1) {
        Body->FirstVisibleLine = 0;
        TextOf(*this, "PageOf")->SetText("");
        return;
    }
    Body->FirstVisibleLine = (Page - 1) * LinesPerPage;
    TextOf(*this, "PageOf")->SetText(std::to_string(Page) + " " + Text(TextOf_) + " " + std::to_string(Pages));
}
