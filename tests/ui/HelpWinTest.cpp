// The keyboard help over the demo world's "windows.xml" and key scheme: the
// three pages with their actions and key captions, paging and closing.
#include "ui/HelpWin.h"

#include "WindowTestRig.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTest;

namespace {

constexpr int32_t CodeLeft = 3, CodeRight = 4;

class THelpWinTest : public testing::Test {
protected:
    THelpWinTest() : Manager(std::make_unique<TWindowManager>(&Session)) {}

    static std::vector<std::string> Lines(const THelpWin& help, const char* page, const char* column)
    {
        return dynamic_cast<TTextSprite*>(help.FindSprite(page)->FindComponent(column))->GetLines();
    }
    std::vector<std::string> Actions(std::initializer_list<int> texts) const
    {
        std::vector<std::string> lines;
        for (int text : texts) lines.push_back(text < 0 ? std::string() : Rig.Texts->GetTextByIndex(text));
        return lines;
    }
    void Press(int32_t code) const { Manager->OnInputEvent(Key(code), InputEventDown); }

    TWindowRig Rig;
    TRecordingListener Session;
    std::unique_ptr<TWindowManager> Manager;
};

}  // namespace

TEST_F(THelpWinTest, ThePagesPairEachActionWithItsKeysInTheScheme)
{
    auto* help = dynamic_cast<THelpWin*>(Manager->OpenWindow(24, nullptr, true));
    ASSERT_NE(help, nullptr);
    struct TPage {
        const char* Name;
        std::vector<std::string> Actions;
        std::vector<std::string> Keys;
    };
    const TPage pages[] = {
        {"Boat",
         Actions({17, 16, -1, 20, 19, -1, 23, 22, -1, 9}),
         {"Up", "Down", "", "Right", "Left", "", "Space", "Ctrl", "", "H"}},
        {"Common",
         Actions({18, 10, 11, -1, 2, 1, -1, 21, 8}),
         {"Q", "C", "P", "", "H", "Z, X, PgUp, E", "", "F11", "F1"}},
        {"Plane",
         Actions({17, 16, -1, 7, 4, 6, 5, -1, 15, 14, -1, 13}),
         {"W", "S", "", "Down", "Up", "Right", "Left", "", "D", "A", "", "Ctrl"}},
    };
    for (const TPage& page : pages) {
        EXPECT_EQ(Lines(*help, page.Name, "Attribs"), page.Actions) << page.Name;
        EXPECT_EQ(Lines(*help, page.Name, "Values"), page.Keys) << page.Name;
        for (const std::string& action : page.Actions) EXPECT_TRUE(action.empty() || action.size() > 1);
    }
    // Outside a flight it opens on the boat's page, "Exit" focused.
    EXPECT_EQ(help->GetPage(), 1);
    EXPECT_TRUE(help->FindSprite("Boat")->Visible);
    EXPECT_FALSE(help->FindSprite("Plane")->Visible);
    EXPECT_EQ(help->FocusedControl()->Name, "Exit");
}

TEST_F(THelpWinTest, ThePageListStepsWithinTheThreePagesAndExitCloses)
{
    auto* help = dynamic_cast<THelpWin*>(Manager->OpenWindow(24, nullptr, true));
    const auto text = [&](const char* name) {
        const std::vector<std::string>& lines = dynamic_cast<TTextSprite*>(help->FindSprite(name))->GetLines();
        return lines.empty() ? std::string() : lines.front();
    };
    const auto* listBackground = dynamic_cast<const TSprite*>(help->FindSprite("PageListBG"));
    EXPECT_EQ(text("Hint"), Rig.Texts->GetTextByIndex(64));
    EXPECT_EQ(listBackground->BlendMode, BlendTransparency);
    Press(CodePrevious);
    EXPECT_EQ(help->FocusedControl()->Name, "PageList");
    EXPECT_EQ(text("Hint"), "");
    EXPECT_EQ(listBackground->BlendMode, BlendAdditive);
    struct TStep {
        int32_t Code;
        int Page;
        const char* Caption;
    };
    for (const TStep& step :
         {TStep{CodeLeft, 1, "Boat"}, TStep{CodeRight, 2, "Everywhere"}, TStep{CodeRight, 3, "Seaplane"},
          TStep{CodeRight, 3, "Seaplane"}, TStep{CodeLeft, 2, "Everywhere"}}) {
        Press(step.Code);
        EXPECT_EQ(help->GetPage(), step.Page);
        EXPECT_EQ(text("PageList"), step.Caption);
        EXPECT_EQ(help->FindSprite("Common")->Visible, step.Page == 2);
    }
    Press(CodeNext);
    Press(CodeSelect);
    EXPECT_EQ(help->GetState(), WindowClosing);
}
