// The generic information and yes/no dialog that the window manager shows on
// request: kind 0 over the template "InfoWin" with the button "Yes" (the
// acknowledgement), kind 1 over "DialogWin" with "Yes" and "No". Selecting
// a button sends the listener its answer (703 acknowledged, 701 yes, 702 no)
// and asks the window manager to free the dialog; without a listener the
// dialog closes silently.
//
// Made and owned by the window manager (ShowDialog); the caller sets the
// caption and the text afterwards and must not keep the pointer past the
// answer.
#pragma once

#include "ui/GeneralWindow.h"

#include <string>

class TTextSprite;

constexpr int32_t AnswerYes = 701;
constexpr int32_t AnswerNo = 702;
constexpr int32_t AnswerAcknowledged = 703;

class TDialogueWindow final : public TGeneralWindow {
public:
    static constexpr int KindInformation = 0;
    static constexpr int KindQuestion = 1;

    TDialogueWindow(IInputEventListener* listener, int dialogKind);

    void HandleInput(const TInputReader& reader, uint8_t event) override;

    void SetCaption(const std::string& text);
    // Lines split at "|", then the window is centred on the screen.
    void SetText(const std::string& text);

    int GetDialogKind() const { return DialogKind; }
    TTextSprite* GetTitle() const { return Title; }
    TTextSprite* GetText() const { return Text; }

    const std::string MessageName;  // never assigned: the answers carry no name

private:
    int DialogKind;
    TTextSprite* Title;  // in the window sprite
    TTextSprite* Text;
};
