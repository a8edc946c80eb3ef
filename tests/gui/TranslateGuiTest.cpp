// TLanguage's GUI translation, kept with the GUI tests because it walks
// framework and component trees.
#include "app/Language.h"

#include "app/DataTestEnvironment.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "gui/GuiFramework.h"
#include "gui/TextSprite.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

namespace {

class TTranslateGuiTest : public testing::Test {
protected:
    TTranslateGuiTest()
    {
        FileServices->AddPath(std::string(SEAWAY_FIXTURES_DIR) + "/gui/", false);
        Texts.Initialize("gui");
    }

    TDataTestEnvironment Environment;
    TLanguage Texts;
};

}  // namespace

TEST_F(TTranslateGuiTest, LocalisedTextSpritesOfEveryFrameGetTheirTranslation)
{
    TGuiFramework framework(640, 480);
    TGuiFrame* second = framework.AddFrame("second", false);
    auto* title = MakeChild<TTextSprite>(framework.GetActiveFrame(), "title");
    title->SetText("Title");
    title->Localize = true;
    auto* plain = MakeChild<TTextSprite>(title, "plain");  // not flagged: stays
    plain->SetText("Title");
    auto* nested = MakeChild<TTextSprite>(MakeChild<TGuiComponent>(second, "group"), "help");
    nested->SetText("Help\r\nignored");
    nested->Localize = true;
    auto* empty = MakeChild<TTextSprite>(second, "empty");  // flagged without lines: nothing to do
    empty->Localize = true;

    Texts.TranslateGui(&framework);
    EXPECT_EQ(title->GetLines(), (std::vector<std::string>{"Main menu"}));
    EXPECT_EQ(plain->GetLines(), (std::vector<std::string>{"Title"}));
    EXPECT_EQ(nested->GetLines(), (std::vector<std::string>{"First line", "Second line"}));
    EXPECT_EQ(empty->GetLineCount(), 0);
}

TEST_F(TTranslateGuiTest, FailsWithoutFrameworkOrTranslation)
{
    SetGuiFramework(nullptr);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Texts.TranslateGui(); }),
              "TLanguage.TranslateGui: TGuiFramework not assigned.");

    TGuiFramework framework(640, 480);  // current now
    auto* sprite = MakeChild<TTextSprite>(framework.GetActiveFrame(), "t");
    sprite->SetText("Empty");
    sprite->Localize = true;
    EXPECT_THROW(Texts.TranslateGui(), std::runtime_error);
    EXPECT_EQ(sprite->GetLines(), (std::vector<std::string>{"Empty"}));  // left as it was
}
