#include "core/XmlBinding.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

const std::string FixturesDir = std::string(SEAWAY_FIXTURES_DIR) + "/xml/";
const std::string FleetFile = FixturesDir + "Fleet.xml";

// A format's node class in the few lines the binding base is meant for.
class TXMLBoatType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string BoatName() const { return AttrString("Name"); }
    float Mass() const { return AttrFloat("Mass"); }
    int Crew() const { return AttrInt("Crew", 1); }
};

class TXMLFleetType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLBoatType> Boats() const { return Children<TXMLBoatType>("Boat"); }
};

std::string ReadBytes(const std::string& fileName)
{
    std::ifstream stream(fileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

class TXmlBindingTest : public testing::Test {
protected:
    void SetUp() override
    {
        Document = TXmlDocument::LoadFile(FleetFile);
        Fleet = Document->RootAs<TXMLFleetType>("Fleet");
        const std::vector<TXMLBoatType> boats = Fleet.Boats();
        ASSERT_EQ(2u, boats.size());
        Alpha = boats[0];
        Beta = boats[1];
        Harbour = Fleet.Child("Harbour");
    }

    std::unique_ptr<TXmlDocument> Document;
    TXMLFleetType Fleet;
    TXMLBoatType Alpha, Beta;
    TXmlElement Harbour;
};

}  // namespace

TEST_F(TXmlBindingTest, PresentValuesAndDefaultsForMissingOnes)
{
    EXPECT_EQ("Alpha", Alpha.BoatName());
    EXPECT_FLOAT_EQ(1200.5f, Alpha.Mass());
    EXPECT_EQ(3, Alpha.Crew());
    EXPECT_TRUE(Alpha.AttrBool("Fast"));
    EXPECT_DOUBLE_EQ(12.5, Alpha.ChildDouble("Speed"));
    EXPECT_EQ(2, Fleet.AttrInt("Version", 0));

    EXPECT_FLOAT_EQ(7.5f, Alpha.AttrFloat("Length", 7.5f));
    EXPECT_EQ("none", Alpha.AttrString("Skipper", "none"));
    EXPECT_EQ(2, Alpha.ChildInt("Engines", 2));
    EXPECT_TRUE(Harbour.AttrBool("Open", true));
    EXPECT_EQ(1, Harbour.As<TXMLBoatType>().Crew());
    // Reading from an absent element gives the defaults too.
    const TXmlElement none = Alpha.FindChild("Sail");
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(4, none.AttrInt("Size", 4));
    EXPECT_TRUE(none.Children("Anything").empty());

    // A present empty text is a value, not a missing one.
    EXPECT_EQ("", Alpha.AttrString("Colour", "white"));
    EXPECT_EQ("", Alpha.ChildString("Note", "default"));
}

TEST_F(TXmlBindingTest, TextComesBackInWindows1252)
{
    EXPECT_EQ("K\xFCstenflotte \x80", Fleet.AttrString("Name"));
    EXPECT_EQ("K\xC3\xBCstenflotte \xE2\x82\xAC", Fleet.AttrUtf8("Name"));
}

TEST_F(TXmlBindingTest, MalformedValuesRaiseNamingFileElementAndAttribute)
{
    struct Case {
        const char* name;
        std::function<void()> read;
        std::string path, item, text;
    };
    const Case cases[] = {
        {"float", [&] { Beta.Mass(); }, "/Fleet/Boat[2]", "\"Mass\"", "heavy"},
        {"float with default", [&] { Beta.AttrFloat("Mass", 1.0f); }, "/Fleet/Boat[2]", "\"Mass\"", "heavy"},
        {"integer", [&] { Beta.AttrInt("Crew"); }, "/Fleet/Boat[2]", "\"Crew\"", "3.5"},
        {"boolean", [&] { Beta.AttrBool("Fast", false); }, "/Fleet/Boat[2]", "\"Fast\"", "maybe"},
        {"child element", [&] { Beta.ChildFloat("Speed", 0); }, "/Fleet/Boat[2]", "<Speed>", "fast"},
        {"empty attribute as a number", [&] { Alpha.AttrInt("Colour", 5); }, "/Fleet/Boat[1]", "\"Colour\"", ""},
        {"empty element as a number", [&] { Alpha.ChildFloat("Note", 1); }, "/Fleet/Boat[1]", "<Note>", ""},
        {"missing required attribute", [&] { Harbour.AttrInt("Berths"); }, "/Fleet/Harbour", "\"Berths\"", "missing"},
        {"missing required element", [&] { Alpha.Child("Sail"); }, "/Fleet/Boat[1]", "<Sail>", "missing"},
        {"missing required child value", [&] { Harbour.ChildString("Name"); }, "/Fleet/Harbour", "<Name>", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ErrorOf<EEngineError>(c.read);
        EXPECT_EQ(0u, message.find(FleetFile + ": " + c.path + ": ")) << message;
        EXPECT_NE(std::string::npos, message.find(c.item)) << message;
        EXPECT_NE(std::string::npos, message.find(c.text)) << message;
    }
}

TEST_F(TXmlBindingTest, PresenceTestsNeverChangeTheDocument)
{
    const std::string before = Document->SaveText();
    EXPECT_TRUE(XmlHasAttribute(Alpha, "Mass"));
    EXPECT_TRUE(XmlHasAttribute(Alpha, "Colour"));
    EXPECT_FALSE(XmlHasAttribute(Alpha, "Length"));
    EXPECT_FALSE(XmlHasAttribute(Alpha, "mass")) << "XML names are case-sensitive";
    EXPECT_TRUE(XmlHasChildElement(Alpha, "Speed"));
    EXPECT_FALSE(XmlHasChildElement(Alpha, "Sail"));
    // An attribute is not a child element and a grandchild is not a child.
    EXPECT_FALSE(XmlHasChildElement(Alpha, "Mass"));
    EXPECT_FALSE(XmlHasChildElement(Fleet, "Speed"));
    Alpha.FindChild("Sail");
    Alpha.AttrFloat("Length", 1);
    Harbour.ChildInt("Engines", 1);
    EXPECT_EQ(before, Document->SaveText());
}

TEST_F(TXmlBindingTest, RootNameIsChecked)
{
    EXPECT_EQ(FleetFile + ": root element is <Fleet>, expected <Boats>",
              ErrorOf<EEngineError>([&] { Document->Root("Boats"); }));
}

TEST(TXmlDocument, BrokenAndMissingFilesGiveClearErrors)
{
    const std::string truncated = FixturesDir + "Truncated.xml";
    const std::string message = ErrorOf<EEngineError>([&] { TXmlDocument::LoadFile(truncated); });
    EXPECT_EQ(0u, message.find(truncated + ": XML error: ")) << message;

    // No element at all, or nothing: still an error naming the source.
    for (const char* text : {"<!-- nothing -->", "", "<?xml version=\"1.0\"?>"}) {
        const std::string noRoot = ErrorOf<EEngineError>([&] { TXmlDocument::LoadText(text, "memory.xml"); });
        EXPECT_EQ(0u, noRoot.find("memory.xml: XML error: ")) << noRoot;
    }

    const std::string missing = FixturesDir + "NoSuchFile.xml";
    try {
        TXmlDocument::LoadFile(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const EEngineError& error) {
        ADD_FAILURE() << "a missing file is the general exception, got: " << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ("File not found: " + missing, error.what());
    }
}

TEST(TXmlDocument, WriterRoundTripKeepsWindows1252Text)
{
    const TTempFolder folder("xml");
    const std::string fileName = folder.Root + "Profiles.xml";
    {
        const std::unique_ptr<TXmlDocument> document = TXmlDocument::Create("Profiles", fileName);
        const TXmlElement profile = document->DocumentElement().AddChild("Profile");
        profile.SetAttr("Name", "Jos\xE9 \x80 \x9C");
        profile.SetAttr("Quote", "a<b & \"c\" 'd'");
        profile.SetAttr("Score", 42);
        profile.SetAttr("Ratio", 0.1);
        profile.SetAttr("Active", true);
        profile.SetAttr("Temp", 1);
        profile.RemoveAttr("Temp");
        profile.AddChild("Motto").SetText("Caf\xE9 & more");
        document->SaveFile(fileName);
    }
    const std::string bytes = ReadBytes(fileName);
    EXPECT_EQ(0u, bytes.find("<?xml"));
    EXPECT_NE(std::string::npos, bytes.find("Jos\xC3\xA9 \xE2\x82\xAC \xC5\x93")) << bytes;
    EXPECT_EQ(std::string::npos, bytes.find("Temp"));

    const std::unique_ptr<TXmlDocument> loaded = TXmlDocument::LoadFile(fileName);
    const TXmlElement profile = loaded->Root("Profiles").Child("Profile");
    EXPECT_EQ("Jos\xE9 \x80 \x9C", profile.AttrString("Name"));
    EXPECT_EQ("a<b & \"c\" 'd'", profile.AttrString("Quote"));
    EXPECT_EQ(42, profile.AttrInt("Score"));
    EXPECT_EQ(0.1, profile.AttrDouble("Ratio"));
    EXPECT_EQ(0.1f, profile.AttrFloat("Ratio"));
    EXPECT_TRUE(profile.AttrBool("Active"));
    EXPECT_FALSE(profile.HasAttribute("Temp"));
    EXPECT_EQ("Caf\xE9 & more", profile.ChildString("Motto"));

    const std::string unwritable = FixturesDir + "no-such-folder/out.xml";
    EXPECT_EQ(unwritable + ": cannot be written", ErrorOf<EEngineError>([&] { loaded->SaveFile(unwritable); }));
}
