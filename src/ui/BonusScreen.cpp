#include "ui/BonusScreen.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "gui/FontManager.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/MainMenu.h"

#include <fstream>

namespace {

constexpr int LineBack = 355;
constexpr float LayoutWidth = 640;
constexpr float Speed = 10.0f;     // units per second upwards
constexpr float FadeBand = 45.0f;  // units over which a line fades near either point
// The lines are centred between the top point and its mirror on the layout.
constexpr float LineWidth = LayoutWidth - 2 * 130.0f;

}  // namespace

// Lines --------------------------------------------------------------------------------

TCreditsLine::~TCreditsLine() { FreeSprite(); }

void TCreditsLine::FreeSprite()
{
    delete Sprite;  // leaves the frame as it goes
    Sprite = nullptr;
}

std::string TCreditsLine::FontOf(const std::string& style)
{
    if (style == "1") return "sans_15";
    if (style == "1r" || style == "2") return "sans_12_regular";
    return "sans_7_regular";
}

std::unique_ptr<TCreditsLine> TCreditsLine::Parse(const std::string& line)
{
    const size_t split = line.find(';');
    if (split == std::string::npos) return std::make_unique<TCreditsLine>("", line);
    return std::make_unique<TCreditsLine>(line.substr(0, split), line.substr(split + 1));
}

// The screen ---------------------------------------------------------------------------

TBonusScreen::TBonusScreen() : TMenuScreen("BonusWin")
{
    const TGuiFramework* framework = GetGuiFramework();
    const float margin = framework != nullptr ? (framework->Width - LayoutWidth) * 0.5f : 0.0f;
    Top.x += margin;
    Bottom.x += margin;
}

std::vector<std::unique_ptr<TCreditsLine>> TBonusScreen::ReadCreditsFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw EEngineError("Can't read " + fileName);
    std::vector<std::unique_ptr<TCreditsLine>> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(TCreditsLine::Parse(line));
    }
    return lines;
}

void TBonusScreen::ReadCredits()
{
    ENGINE_ASSERT(FileServices != nullptr, "TBonusScreen: no file services");
    Lines = ReadCreditsFile(FileServices->FindFile("Credits.txt"));
    Read = true;
}

void TBonusScreen::Open()
{
    TMenuScreen::Open();
    if (!Read) ReadCredits();
    float y = Top.y;
    for (const auto& line : Lines) {
        line->FreeSprite();
        TFontRef font;
        if (FontManager != nullptr && FontManager->Contains(TCreditsLine::FontOf(line->Style)))
            font = FontManager->GetFont(TCreditsLine::FontOf(line->Style));
        line->Sprite = MakeChild<TTextSprite>(GetWindowSprite(), "", font);
        line->Sprite->Visible = false;
        line->Sprite->Localize = false;
        line->Sprite->TextAlign = taCenter;
        line->Sprite->DrawShadow = true;
        line->Sprite->SetText(line->Text);
        line->Sprite->SetSize({LineWidth, line->Sprite->GetTextHeight()});
        line->Y = y;
        line->Sprite->SetPosition({Top.x, y});
        y += line->Sprite->GetTextHeight();
    }
    MainMenu->HideHints();
    MainMenu->AddHint(LineBack, HintKeyEsc);
}

void TBonusScreen::Close()
{
    TMenuScreen::Close();
    for (const auto& line : Lines) line->FreeSprite();
}

void TBonusScreen::Update(float dt)
{
    if (Lines.empty() || Lines.front()->Sprite == nullptr) return;
    for (const auto& line : Lines) {
        line->Y -= Speed * dt;
        TTextSprite* sprite = line->Sprite;
        sprite->SetPositionCoord(1, line->Y);
        sprite->Visible = line->Y > Top.y && line->Y < Bottom.y;
        if (line->Y - Top.y < FadeBand)
            sprite->SetAlpha((line->Y - Top.y) / FadeBand);
        else if (Bottom.y - line->Y < FadeBand)
            sprite->SetAlpha((Bottom.y - line->Y) / FadeBand);
        else
            sprite->SetAlpha(1.0f);
    }
    if (Lines.back()->Y < Top.y) MainMenu->SwitchScreen(ScreenCenter);
}

void TBonusScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeBack) MainMenu->SwitchScreen(ScreenCenter);
}
