// ".fun" files through their binding: the detector when present, the
// script and the alignment, and the errors of missing values.
#include "scene/FunkyFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace XMLFunkies;
using testing::AllOf;
using testing::HasSubstr;

namespace {

class TFunkyFormatTest : public testing::Test {
protected:
    TFunkyDocument Load(const std::string& children)
    {
        Dir.Write("piece.fun", "<Funky>" + children + "</Funky>");
        return LoadFunky(Dir.Path("piece.fun"));
    }

    TTempFolder Dir{"funky"};
};

}  // namespace

TEST_F(TFunkyFormatTest, ADetectorGivesItsZoneAndTheRootItsScriptAndAlignment)
{
    const TFunkyDocument file = Load(R"(<Align>-90</Align><Script>HarbourRun</Script>
      <Detector><Radius>25.5</Radius><Translation X="1" Y="-2" Z="0.5"/></Detector>)");
    const TXMLFunkyType& root = file.Root;
    ASSERT_TRUE(root.HasDetector());
    EXPECT_FLOAT_EQ(root.Detector().Translation().X(), 1);
    EXPECT_FLOAT_EQ(root.Detector().Translation().Y(), -2);
    EXPECT_FLOAT_EQ(root.Detector().Translation().Z(), 0.5f);
    EXPECT_FLOAT_EQ(root.Detector().Radius(), 25.5f);
    EXPECT_EQ(root.Script(), "HarbourRun");
    EXPECT_FLOAT_EQ(root.Align(), -90);
}

TEST_F(TFunkyFormatTest, WithoutDetectorItReadsAbsentAndStaysSo)
{
    const TFunkyDocument file = Load("<Script>s</Script><Align>0</Align>");
    const std::string before = file.Document->SaveText();
    EXPECT_FALSE(file.Root.HasDetector());
    EXPECT_FALSE(file.Root.HasDetector());
    EXPECT_FLOAT_EQ(file.Root.Align(), 0);
    EXPECT_EQ(file.Document->SaveText(), before);
}

TEST_F(TFunkyFormatTest, AMissingRequiredValueFailsWhenItIsRead)
{
    struct TCase {
        const char* Children;
        const char* What;
    };
    const TCase cases[] = {
        {"<Script>s</Script>", "<Align>"},
        {"<Script>s</Script><Align></Align>", "<Align>"},
        {"<Align>east</Align>", "<Align>"},
        {"<Align>0</Align><Detector><Translation X='0' Y='0' Z='0'/></Detector>", "<Radius>"},
        {"<Align>0</Align><Detector><Radius>5</Radius><Translation X='0' Z='0'/></Detector>", "\"Y\""},
        {"<Align>0</Align><Detector><Radius>5</Radius></Detector>", "attribute \"X\""},
    };
    for (const TCase& c : cases) {
        const TFunkyDocument file = Load(c.Children);
        const TXMLFunkyType& root = file.Root;
        EXPECT_EQ(root.Script(), root.HasChildElement("Script") ? "s" : "");
        const std::string error = ErrorOf<EEngineError>([&] {
            root.Align();
            if (root.HasDetector()) {
                root.Detector().Radius();
                root.Detector().Translation().X();
                root.Detector().Translation().Y();
            }
        });
        EXPECT_THAT(error, AllOf(HasSubstr(Dir.Path("piece.fun")), HasSubstr(c.What))) << c.Children;
    }
}
