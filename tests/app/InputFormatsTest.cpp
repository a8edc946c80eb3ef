#include "app/InputFormats.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testing::AllOf;
using testing::HasSubstr;

namespace {

std::string Fixture(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/input/" + name; }

TEST(TXMLInputDefinitionType, ReadsGroupsAndReadersInDocumentOrder)
{
    const TInputDefinitionDocument definition = LoadInputDefinition(Fixture("InputDefinition.xml"));
    const std::vector<TXMLEventGroupType> groups = definition.Root.EventGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Handle(), "Menu");
    EXPECT_EQ(groups[0].IRs().size(), 3u);
    EXPECT_TRUE(groups[1].IRs().empty());
    ASSERT_EQ(groups[2].IRs().size(), 2u);

    const TXMLIRType first = groups[0].IRs()[0];
    EXPECT_EQ(first.Handle(), "MenuUp");
    ASSERT_TRUE(first.HasEvent());
    EXPECT_EQ(first.Event(), "down");
    ASSERT_TRUE(first.HasRepeat());
    EXPECT_TRUE(first.Repeat());

    const TXMLIRType polled = groups[2].IRs()[1];
    EXPECT_EQ(polled.Handle(), "CameraTurn");
    EXPECT_FALSE(polled.HasEvent());
}

TEST(TXMLInputDefinitionType, AbsentHandleIsEmpty)
{
    const TInputDefinitionDocument definition = LoadInputDefinition(Fixture("EventWords.xml"));
    EXPECT_EQ(definition.Root.EventGroups()[0].IRs().back().Handle(), "");
}

TEST(TXMLInputSchemesType, ReadsSchemesAndSettings)
{
    const TInputSchemesDocument schemes = LoadInputSchemes(Fixture("InputSchemes.xml"));
    const std::vector<TXMLInputSchemeType> all = schemes.Root.InputSchemes();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].Name(), "Default");
    EXPECT_EQ(all[1].Name(), "default");

    const TXMLIRSettingType setting = all[1].IRSettings()[1];
    EXPECT_EQ(setting.Device(), 0);
    ASSERT_TRUE(setting.HasKeyCode());
    EXPECT_EQ(setting.KeyCode(), 13);
    EXPECT_EQ(setting.Caption(), "Enter");

    const std::vector<TXMLIRSettingType> holes = all[3].IRSettings();
    ASSERT_EQ(all[3].Name(), "holes");
    EXPECT_FALSE(holes[1].HasKeyCode());
    EXPECT_EQ(holes[2].Caption(), "");  // KeyCode without Caption
}

// Every broken file gives an error that names it.
TEST(TXMLInputSchemesType, BrokenFilesNameTheFile)
{
    const struct {
        const char* File;
        bool Definition;
        const char* Detail;
    } cases[] = {
        {"Missing.xml", true, "File not found: "},
        {"Missing.xml", false, "File not found: "},
        {"Malformed.xml", true, "XML error"},
        {"Truncated.xml", false, "XML error"},
        {"WrongRoot.xml", false, "expected <InputSchemes>"},
        {"InputSchemes.xml", true, "expected <InputDefinition>"},
    };
    for (const auto& c : cases) {
        const std::string path = Fixture(c.File);
        const std::string message = ErrorOf([&] {
            if (c.Definition)
                LoadInputDefinition(path);
            else
                LoadInputSchemes(path);
        });
        EXPECT_THAT(message, AllOf(HasSubstr(path), HasSubstr(c.Detail))) << c.File;
    }
}

TEST(TXMLInputSchemesType, ValuesThatDoNotConvertNameFileAndElement)
{
    const TInputSchemesDocument schemes = LoadInputSchemes(Fixture("BadKeyCode.xml"));
    const TXMLIRSettingType setting = schemes.Root.InputSchemes()[0].IRSettings()[1];
    EXPECT_THAT(ErrorOf([&] { setting.KeyCode(); }),
                AllOf(HasSubstr(Fixture("BadKeyCode.xml")), HasSubstr("IRSetting[2]"), HasSubstr("KeyCode"),
                      HasSubstr("\"Enter\"")));

    const TInputDefinitionDocument definition = LoadInputDefinition(Fixture("BadRepeat.xml"));
    const TXMLIRType ir = definition.Root.EventGroups()[0].IRs()[0];
    EXPECT_THAT(ErrorOf([&] { ir.Repeat(); }),
                AllOf(HasSubstr(Fixture("BadRepeat.xml")), HasSubstr("Repeat"), HasSubstr("sometimes")));
}

}  // namespace
