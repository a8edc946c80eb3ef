// The main menu's bonus screen (17): the credits of "Credits.txt" rolling up
// between a top and a bottom point, fading in and out near them; after the
// last line the menu returns to the centre screen.
//
// Built once by the main menu's LoadGui and owned by it. The file is read on
// the first Open; each Open makes one text sprite per line under the
// screen's frame and Close frees them, so the credits start from the top
// every time.
#pragma once

#include "core/VectorMath.h"
#include "ui/MenuScreen.h"

#include <memory>
#include <string>
#include <vector>

class TTextSprite;

// One line of the credits: its style code, its text and, while the screen
// is open, its sprite (owned: freed out of the frame with the line).
class TCreditsLine {
public:
    TCreditsLine(std::string style, std::string text) : Style(std::move(style)), Text(std::move(text)) {}
    ~TCreditsLine();
    TCreditsLine(const TCreditsLine&) = delete;
    TCreditsLine& operator=(const TCreditsLine&) = delete;

    // "1": "sans_15"; "1r" and "2": "sans_12_regular"; else "sans_7_regular".
    static std::string FontOf(const std::string& style);
    // Split at the first ";" into the style and the text; without one the
    // whole line is the text with an empty style.
    static std::unique_ptr<TCreditsLine> Parse(const std::string& line);
    void FreeSprite();

    const std::string Style;
    const std::string Text;
    TTextSprite* Sprite = nullptr;
    float Y = 0;  // the sprite's top, GUI units
};

class TBonusScreen final : public TMenuScreen {
public:
    TBonusScreen();

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    const std::vector<std::unique_ptr<TCreditsLine>>& GetLines() const { return Lines; }
    // Every line of the credits file (CR LF or LF), parsed; a file that
    // cannot be read raises "Can't read <file>".
    static std::vector<std::unique_ptr<TCreditsLine>> ReadCreditsFile(const std::string& fileName);
    const TVec2& GetTop() const { return Top; }
    const TVec2& GetBottom() const { return Bottom; }

private:
    void ReadCredits();

    std::vector<std::unique_ptr<TCreditsLine>> Lines;
    bool Read = false;
    TVec2 Top{130, 80};
    TVec2 Bottom{130, 355};
};
