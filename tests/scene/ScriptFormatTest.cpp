// ".script" files through their binding: the script's own values, the shots
// in document order with their optional elements, and bad values.
#include "scene/ScriptFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace XMLScripts;
using testing::AllOf;
using testing::HasSubstr;

namespace {

class TScriptFormatTest : public testing::Test {
protected:
    TScriptDocument Load(const std::string& text)
    {
        Dir.Write("cut.script", text);
        return LoadScript(Dir.Path("cut.script"));
    }

    TTempFolder Dir{"script"};
};

}  // namespace

TEST_F(TScriptFormatTest, ShotsReadInDocumentOrderWithTheirOptionalElements)
{
    const TScriptDocument file = Load(R"(<Script Context="race">
      <GuiFrame>film</GuiFrame><Widescreen>TRUE</Widescreen>
      <Shot><Trigger>time</Trigger><StartTime>2</StartTime><Camera>Pier</Camera>
            <Distance Min="1" Max="2"/><TakeOnlyOnce/></Shot>
      <Comment/>
      <Shot><Trigger>distance</Trigger><Distance Min="0" Max="40.5"/><Duration>3</Duration>
            <Camera>Light</Camera><Speed>12</Speed></Shot>
      <Shot><Trigger>Always</Trigger></Shot>
    </Script>)");
    const TXMLScriptType& root = file.Root;
    EXPECT_EQ(root.Context(), "race");
    EXPECT_EQ(root.GuiFrame(), "film");
    EXPECT_TRUE(root.Widescreen());
    const TXMLShotTypeList shots = root.Shot();
    ASSERT_EQ(shots.Count(), 3);

    const TXMLShotType first = shots.Item(0);
    EXPECT_EQ(first.Trigger(), "time");
    ASSERT_TRUE(first.HasStartTime());
    EXPECT_FLOAT_EQ(first.StartTime(), 2);
    EXPECT_EQ(first.Camera(), "Pier");
    EXPECT_TRUE(first.HasTakeOnlyOnce());
    EXPECT_FALSE(first.HasDuration());
    EXPECT_FALSE(first.HasSpeed());

    const TXMLShotType second = shots.Item(1);
    EXPECT_FALSE(second.HasTakeOnlyOnce());
    EXPECT_FALSE(second.HasStartTime());
    ASSERT_TRUE(second.HasDistance());
    EXPECT_FLOAT_EQ(second.Distance().Min(), 0);
    EXPECT_FLOAT_EQ(second.Distance().Max(), 40.5f);
    EXPECT_FLOAT_EQ(second.Duration(), 3);
    EXPECT_FLOAT_EQ(second.Speed(), 12);

    // The trigger words are the game's to compare: read as written.
    EXPECT_EQ(shots.Item(2).Trigger(), "Always");
    EXPECT_EQ(shots.Item(2).Camera(), "");
}

TEST_F(TScriptFormatTest, AScriptWithoutItsOptionalValuesReportsThemAbsentAndStaysSo)
{
    const TScriptDocument file = Load("<Script><Shot><Trigger>always</Trigger></Shot></Script>");
    const std::string before = file.Document->SaveText();
    const TXMLScriptType& root = file.Root;
    EXPECT_FALSE(root.HasContext());
    EXPECT_FALSE(root.HasGuiFrame());
    EXPECT_FALSE(root.HasWidescreen());
    const TXMLShotType shot = root.Shot().Item(0);
    EXPECT_FALSE(shot.HasStartTime());
    EXPECT_FALSE(shot.HasDistance());
    EXPECT_FALSE(shot.HasDuration());
    EXPECT_FALSE(shot.HasSpeed());
    EXPECT_FALSE(shot.HasTakeOnlyOnce());
    EXPECT_EQ(file.Document->SaveText(), before);
}

TEST_F(TScriptFormatTest, APresentValueThatDoesNotConvertNamesTheFileAndTheValue)
{
    struct TCase {
        const char* Body;
        const char* What;
    };
    const TCase cases[] = {
        {"<Widescreen>wide</Widescreen>", "<Widescreen>"},
        {"<Shot><StartTime/></Shot>", "<StartTime>"},
        {"<Shot><Duration>long</Duration></Shot>", "<Duration>"},
        {"<Shot><Speed>1,5</Speed></Shot>", "<Speed>"},
        {"<Shot><Distance Min='1'/></Shot>", "\"Max\""},
        {"<Shot><Distance Min='x' Max='2'/></Shot>", "\"Min\""},
    };
    for (const TCase& c : cases) {
        const TScriptDocument file = Load(std::string("<Script>") + c.Body + "</Script>");
        const TXMLScriptType& root = file.Root;
        const std::string error = ErrorOf<EEngineError>([&] {
            if (root.HasWidescreen()) root.Widescreen();
            for (int i = 0; i < root.Shot().Count(); ++i) {
                const TXMLShotType shot = root.Shot().Item(i);
                if (shot.HasStartTime()) shot.StartTime();
                if (shot.HasDuration()) shot.Duration();
                if (shot.HasSpeed()) shot.Speed();
                if (shot.HasDistance()) {
                    shot.Distance().Min();
                    shot.Distance().Max();
                }
            }
        });
        EXPECT_THAT(error, AllOf(HasSubstr(Dir.Path("cut.script")), HasSubstr(c.What))) << c.Body;
    }
}
