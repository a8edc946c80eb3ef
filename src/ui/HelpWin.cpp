#include "ui/HelpWin.h"

#include "app/InputManager.h"
#include "flow/SingleFreeRide.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextExitHint = 64;

const char* const PageNames[THelpWin::PageCount] = {"Boat", "Common", "Plane"};

// One line pair: the language text of the action and the key (a reader's
// running number, or a fixed caption); Separator stands for the empty pair
// between groups.
struct TKeyLine {
    int Action;
    std::vector<int> Readers;
    const char* Fixed = nullptr;
};
const TKeyLine Separator{-1, {}};

const std::vector<TKeyLine> PageLines[THelpWin::PageCount] = {
    {{17, {22}},
     {16, {23}},
     Separator,
     {20, {25}},
     {19, {24}},
     Separator,
     {23, {26}},
     {22, {13}},
     Separator,
     {9, {27}}},
    {{18, {10}},
     {10, {11}},
     {11, {9}},
     Separator,
     {2, {15}},
     {1, {17, 18, 19, 20}},
     Separator,
     {21, {}, "F11"},
     {8, {16}}},
    {{17, {28}},
     {16, {29}},
     Separator,
     {7, {23}},
     {4, {22}},
     {6, {25}},
     {5, {24}},
     Separator,
     {15, {31}},
     {14, {30}},
     Separator,
     {13, {13}}},
};

std::string KeyCaption(int reader)
{
    const auto* found =
        dynamic_cast<const TKeyboardReader*>(InputManager != nullptr ? InputManager->GetReader(reader) : nullptr);
    return found != nullptr ? found->Caption : std::string();
}

void FillPage(TGuiComponent& page, const std::vector<TKeyLine>& lines)
{
    auto* attribs = dynamic_cast<TTextSprite*>(page.FindComponent("Attribs"));
    auto* values = dynamic_cast<TTextSprite*>(page.FindComponent("Values"));
    if (attribs == nullptr || values == nullptr)
        AssertionFailed("KeyboardHelp: Page " + page.Name + " lacks its texts", __FILE__, __LINE__);
    std::vector<std::string> left, right;
    for (const TKeyLine& line : lines) {
        if (line.Action < 0) {
            left.emplace_back();
            right.emplace_back();
            continue;
        }
        left.push_back(Text(line.Action));
        std::string keys = line.Fixed != nullptr ? line.Fixed : "";
        for (int reader : line.Readers) keys += (keys.empty() ? "" : ", ") + KeyCaption(reader);
        right.push_back(keys);
    }
    attribs->SetLines(left);
    values->SetLines(right);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

THelpWin::THelpWin(IInputEventListener* owner)
    : TGeneralWindow("KeyboardHelp", true, ""),
      PageListText(TextOf(*this, "PageList")),
      PageListBG(dynamic_cast<TSprite*>(FindSprite("PageListBG"))),
      Hint(TextOf(*this, "Hint"))
{
    Listener = owner;
    for (int i = 0; i < PageCount; ++i) {
        Pages[static_cast<size_t>(i)] = FindSprite(PageNames[i]);
        FillPage(*Pages[static_cast<size_t>(i)], PageLines[i]);
    }
    auto* pageList = dynamic_cast<TScrollControl*>(AddControl("PageList", ControlScroll));
    pageList->ValueText = PageListText;
    AddControl("Exit", ControlButton);
    Page = SingleFreeRide != nullptr && SingleFreeRide->IsFlying() ? 3 : 1;
    EnableAllControls();
    SetFocusedControl(FindControl("Exit"));
    ShowPage();
    CenterOnScreen();
}

void THelpWin::ShowPage()
{
    for (int i = 0; i < PageCount; ++i) Pages[static_cast<size_t>(i)]->Visible = i + 1 == Page;
    PageListText->SetText(Translation("controls_" + Lower(PageNames[Page - 1])));
    const TWindowControl* focused = FocusedControl();
    const bool onList = focused != nullptr && focused->Name == "PageList";
    if (PageListBG != nullptr) PageListBG->BlendMode = onList ? BlendAdditive : BlendTransparency;
    Hint->SetText(focused != nullptr && focused->Name == "Exit" ? Text(TextExitHint) : std::string());
}

void THelpWin::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (name == "PageList" && reader.Index == CodeRight) Page = std::min(Page + 1, PageCount);
    if (name == "PageList" && reader.Index == CodeLeft) Page = std::max(Page - 1, 1);
    if (name == "Exit" && reader.Index == CodeSelect) SetState(WindowClosing);
    if (GetState() == WindowShown) ShowPage();
}
