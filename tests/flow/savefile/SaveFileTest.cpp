// The save-file library on its own: digest, text, writes and the safe save.
#include "core/EngineError.h"
#include "core/TextEncoding.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "flow/SaveFileRecords.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string HandMade = std::string(SEAWAY_FIXTURES_DIR) + "/save/HandMade.xml";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A profile as the game writes it in a full write.
void WriteFullProfile(const TXMLProfile& profile, const std::string& name, int money)
{
    TProfileRecord record;
    record.PlayerName = name;
    record.Money = money;
    record.CurrentBoat = 0;
    record.Boats = {{1, "", 2, 0, 1, 0, 1, true, false}};
    record.CurrentDestination = "Island";
    record.Destinations = {{"Island", false, true, true, {{1, 0, 0, 61.25f, 300}}}};
    record.Mails = {{"Harbour Paints", 1, "Offer", "Dear player,\r\nsign here.", true}};
    record.TutorialSent = std::vector<bool>(15, false);
    WriteProfileRecord(profile, record);
    TStatsRecord stats;
    stats.TrackPlays = {3, 1};
    WriteStatsRecord(profile.Stats(), stats, false);
    WriteSponsorsRecord(profile.Sponsors(), {{false, false}, {true, false}});
    WriteSettingsRecord(profile.Settings(), {});
    WriteAlbumRecord(profile.Album(), {2, "anna", {{1, true, false}, {2, false, false}}});
}

std::vector<std::string> ChildNames(const TXmlElement& element)
{
    std::vector<std::string> names;
    for (const TXmlElement& child : element.ChildElements()) names.push_back(child.NodeName());
    return names;
}

std::string Printed(const TXmlElement& element)
{
    std::ostringstream text;
    element.Raw().print(text, "", pugi::format_raw);
    return text.str();
}

// A user folder with a saved file of one full profile.
struct TSavedFolder : TTempFolder {
    TSavedFolder() : TTempFolder("savefile"), File(Root, DefaultIntegritySalt)
    {
        File.Load();
        File.Save([](const TXMLProfiles& root) { WriteFullProfile(root.Profiles().Add(), "Anna", 100); });
    }
    std::string Saved() const { return Read("Game/Profiles.xml"); }
    TProfilesFile File;
};

bool TextVerifies(const TTempFolder& folder, const std::string& text)
{
    folder.Write("check.xml", text);
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("check.xml"));
    return VerifyProfilesIntegrity(document->DocumentElement().As<TXMLProfiles>(), DefaultIntegritySalt);
}

}  // namespace

TEST(SaveFileDigest, ChangedTextFailsAndLineBreakStylesHashAlike)
{
    const TSavedFolder folder;
    const std::string saved = folder.Saved();
    struct TCase {
        const char* Name;
        std::string Text;
        bool Verifies;
    };
    const TCase cases[] = {
        {"as saved", saved, true},
        {"one character", Replaced(saved, "Anna", "Anne"), false},
        {"whitespace in a value", Replaced(saved, "<Money>100</Money>", "<Money>100 </Money>"), false},
        {"LF line breaks", Replaced(saved, "\r\n", "\n"), true},
        {"CR line breaks", Replaced(saved, "\r\n", "\r"), true},
        {"another salt's digest", Replaced(saved, folder.File.Root().Integrity(), std::string(32, 'a')), false},
    };
    for (const TCase& c : cases) EXPECT_EQ(TextVerifies(folder, c.Text), c.Verifies) << c.Name;
}

TEST(SaveFileDigest, NoIntegrityFailsAndLeavesItEmpty)
{
    const TSavedFolder folder;
    const std::string stored = folder.File.Root().Integrity();
    folder.Write("check.xml", Replaced(folder.Saved(), " Integrity=\"" + stored + "\"", ""));
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("check.xml"));
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    EXPECT_FALSE(VerifyProfilesIntegrity(root, DefaultIntegritySalt));
    EXPECT_TRUE(root.HasAttribute("Integrity"));
    EXPECT_EQ(root.Integrity(), "");
}

TEST(SaveFileDigest, KnownDigestPinsTheSaltTheIndentationAndCrLf)
{
    const std::unique_ptr<TXmlDocument> document = NewProfilesDocument();
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    root.Profiles().Add().SetPlayerName("Anna");
    StoreProfilesIntegrity(root, DefaultIntegritySalt);
    EXPECT_EQ(root.Integrity(), "54fe8931bc4d9a57d02cebbd6afc2bd7");
    EXPECT_EQ(SerializeProfiles(root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Profiles "
              "Integrity=\"54fe8931bc4d9a57d02cebbd6afc2bd7\">\r\n\t<Profile>\r\n\t\t<PlayerName>Anna</"
              "PlayerName>\r\n\t</Profile>\r\n</Profiles>\r\n");
    EXPECT_EQ(std::string(DefaultIntegritySalt).size(), 63u);
}

TEST(SaveFileDigest, AFailedHashNeverVerifiesAndIsNeverStored)
{
    const TDigestFunction failing = [](std::string_view) { return std::string(); };
    TSavedFolder folder;
    const TXMLProfiles root = folder.File.Root();
    const std::string stored = root.Integrity();
    EXPECT_FALSE(VerifyProfilesIntegrity(root, DefaultIntegritySalt, failing));
    root.SetIntegrity("");
    EXPECT_FALSE(VerifyProfilesIntegrity(root, DefaultIntegritySalt, failing));
    root.SetIntegrity(stored);

    const std::string before = folder.Saved();
    folder.File.Digest = failing;
    EXPECT_NE(ErrorOf<EEngineError>([&] { folder.File.Save(); }).find("integrity digest cannot be computed"),
              std::string::npos);
    EXPECT_EQ(folder.File.Root().Integrity(), stored);
    EXPECT_EQ(folder.Saved(), before);
}

TEST(SaveFileText, AWrittenFileWritesBackToTheSameBytes)
{
    const TSavedFolder folder;
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("Game/Profiles.xml"));
    WriteProfilesFile(document->DocumentElement().As<TXMLProfiles>(), folder.Path("again.xml"), false);
    EXPECT_EQ(folder.Read("again.xml"), folder.Saved());
    EXPECT_NE(folder.Saved().find("\r\n\t\t<Garage CurrentBoat=\"0\">\r\n\t\t\t<Boat>\r\n\t\t\t\t<Name/>"),
              std::string::npos)
        << folder.Saved();
}

TEST(SaveFileText, AHandMadeFileKeepsItsWhitespace)
{
    std::ifstream stream(HandMade, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(HandMade);
    const std::string text = SerializeProfiles(document->DocumentElement().As<TXMLProfiles>());
    // Only the line break after the root is the serialiser's own.
    const std::string root = original.substr(original.find("<Profiles"));
    EXPECT_EQ(text.substr(text.find("<Profiles")), root.substr(0, root.size() - 1) + "\r\n");
}

TEST(SaveFileWrites, TheFullWriteInTheFilesOrder)
{
    const std::unique_ptr<TXmlDocument> document = NewProfilesDocument();
    const TXMLProfile profile = document->DocumentElement().As<TXMLProfiles>().Profiles().Add();
    WriteFullProfile(profile, "Anna", 100);
    EXPECT_EQ(ChildNames(profile), (std::vector<std::string>{"PlayerName", "Character", "Money", "Popularity",
                                                             "Sponsor", "Garage", "Destinations", "MailBox", "Tutorial",
                                                             "Stats", "Sponsors", "Settings", "Album"}));
    EXPECT_EQ(ChildNames(profile.Garage().Boats().Item(0)),
              (std::vector<std::string>{"Name", "Assembly", "Skin", "Mascot", "Horn", "Stickers", "NitroSlots",
                                        "MotorUpgrade", "RudderUpgrade"}));
    const TXMLDestination island = profile.Destinations().Destinations().Item(0);
    EXPECT_EQ(ChildNames(island), (std::vector<std::string>{"OwnsResidence", "Unlocked", "Visited", "RaceStats"}));
    EXPECT_EQ(Printed(island.RaceStats().Races().Item(0)),
              "<Race Place1=\"1\" Place2=\"0\" Place3=\"0\" Time=\"61.25\" Score=\"300\"/>");
    EXPECT_EQ(ChildNames(profile.MailBox().Mails().Item(0)),
              (std::vector<std::string>{"Sender", "SenderId", "Subject", "Body", "Unread"}));
    EXPECT_EQ(ChildNames(profile.Settings()),
              (std::vector<std::string>{"SfxVolume", "MusicVolume", "RotatingMinimap", "MetricUnits", "Visibility",
                                        "CatchUp", "VideoMode"}));
    EXPECT_EQ(ChildNames(profile.Album()),
              (std::vector<std::string>{"LastId", "Signature", "Username", "Photo", "Photo"}));
    const std::vector<std::string> stats = ChildNames(profile.Stats());
    EXPECT_EQ(stats.front(), "Jukebox");
    EXPECT_EQ(stats.size(), 16u);
    EXPECT_EQ(stats.back(), "Items");
    EXPECT_EQ(profile.Stats().Items().PickUps().Count(), 9);
    EXPECT_EQ(Printed(profile.Sponsors().States().Item(1)), "<SponsorState OfferSent=\"True\" Visited=\"False\"/>");
    EXPECT_EQ(profile.Tutorial().Messages().Count(), 15);
}

TEST(SaveFileWrites, ASettingsOnlyWriteLeavesTheRestAsItWas)
{
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(HandMade);
    const TXMLProfile profile = document->DocumentElement().As<TXMLProfiles>().Profiles().Item(0);
    const char* const untouched[] = {"Garage", "Destinations", "MailBox", "Tutorial", "Sponsors"};
    std::vector<std::string> before;
    for (const char* name : untouched) before.push_back(Printed(profile.Child(name)));
    TXMLStats stats = profile.Stats();
    std::string countersBefore = Printed(stats);
    countersBefore.erase(countersBefore.find("<Jukebox>"),
                         countersBefore.find("</Jukebox>") + 10 - countersBefore.find("<Jukebox>"));
    TStatsRecord changed = ReadStatsRecord(stats);
    changed.Jumps = 99;
    changed.TrackPlays = {5, 6};
    WriteStatsRecord(stats, changed, /*jukeboxOnly*/ true);
    WriteSettingsRecord(profile.Settings(), {0.25f, 0.75f, true, false, 3, false, true});
    WriteAlbumRecord(profile.Album(), {3, "hand", {}});

    for (size_t i = 0; i < std::size(untouched); ++i) EXPECT_EQ(Printed(profile.Child(untouched[i])), before[i]);
    // Every counter and the pick-ups as they were in the document.
    std::string counters = Printed(stats);
    counters.erase(counters.find("<Jukebox>"), counters.find("</Jukebox>") + 10 - counters.find("<Jukebox>"));
    EXPECT_EQ(counters, countersBefore);
    EXPECT_EQ(stats.Jumps(), 3);
    EXPECT_EQ(ReadStatsRecord(stats).TrackPlays, (std::vector<int>{5, 6}));
    EXPECT_EQ(profile.Settings().Visibility(), 3);
    EXPECT_EQ(profile.Album().Username(), "web name");
    EXPECT_EQ(profile.Album().Photos().Count(), 0);
}

TEST(SaveFileValues, TextFormsAndWhatReadsBack)
{
    EXPECT_EQ(SaveFloatText(0.8f), "0.800000011920929");
    EXPECT_EQ(SaveFloatText(100.0f), "100");
    EXPECT_EQ(SaveElementBoolText(true), "true");
    EXPECT_EQ(SaveAttrBoolText(false), "False");

    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(HandMade);
    const TXMLProfile profile = document->DocumentElement().As<TXMLProfiles>().Profiles().Item(0);
    const TXMLBoat boat = profile.Garage().Boats().Item(0);
    EXPECT_TRUE(boat.MotorUpgrade());                                      // "True"
    EXPECT_FALSE(boat.RudderUpgrade());                                    // "FALSE"
    EXPECT_TRUE(profile.Destinations().Destinations().Item(0).Visited());  // "1"
    EXPECT_EQ(profile.PlayerName(), "  Hand  Made ");
    EXPECT_EQ(profile.MailBox().Mails().Item(0).Body(), "Line one\nline two");

    // The game's Windows-1252 names go through the file as UTF-8 and back.
    const std::string name = "Zo\xEB M\xFCller \x80";
    profile.SetPlayerName(Win1252ToUtf8(name));
    TTempFolder folder("savefile");
    WriteProfilesFile(document->DocumentElement().As<TXMLProfiles>(), folder.Path("p.xml"), false);
    EXPECT_NE(folder.Read("p.xml").find("Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC"), std::string::npos);
    const std::unique_ptr<TXmlDocument> again = LoadProfilesDocument(folder.Path("p.xml"));
    EXPECT_EQ(Utf8ToWin1252(again->DocumentElement().As<TXMLProfiles>().Profiles().Item(0).PlayerName()), name);
}

TEST(SaveFileValues, BadValuesNameTheFileAndTheElement)
{
    TTempFolder folder("savefile");
    std::ifstream stream(HandMade, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    folder.Write("bad.xml",
                 Replaced(Replaced(text, "<Money>1500</Money>", "<Money>lots</Money>"), "<PickUps>2</PickUps>", ""));
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("bad.xml"));
    const TXMLProfile profile = document->DocumentElement().As<TXMLProfiles>().Profiles().Item(0);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { profile.Money(); }),
              folder.Path("bad.xml") + ": /Profiles/Profile: element <Money>: \"lots\" is not an integer");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { profile.Sponsors().States().Item(0).Visited(); }), "(no error)");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { ReadStatsRecord(profile.Stats()); }),
              folder.Path("bad.xml") + ": /Profiles/Profile/Stats/Items: holds 8 <PickUps>, expected 9");
    folder.Write("broken.xml", "<Profiles><Profile>");
    EXPECT_EQ(ErrorOf<EEngineError>([&] {
                  LoadProfilesDocument(folder.Path("broken.xml"));
              }).rfind(folder.Path("broken.xml") + ": XML error: ", 0),
              0u);
    folder.Write("other.xml", "<Other/>");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadProfilesDocument(folder.Path("other.xml")); }),
              folder.Path("other.xml") + ": root element is <Other>, expected <Profiles>");
}

TEST(SaveFileSafeWrite, AFailingStepLeavesTheOldFileWholeAndTheLastGoodBackup)
{
    struct TCase {
        TSaveStep Step;
        bool BackupIsPrevious;  // the failing save already kept the file it replaces
    };
    for (const TCase c : {TCase{TSaveStep::Write, false}, TCase{TSaveStep::Flush, false}, TCase{TSaveStep::Copy, false},
                          TCase{TSaveStep::Rename, true}}) {
        TSavedFolder folder;
        const std::string first = folder.Saved();
        folder.File.Save([](const TXMLProfiles& root) { root.Profiles().Item(0).SetMoney(200); });
        const std::string second = folder.Saved();
        ASSERT_EQ(folder.Read("Game/Profiles.xml.bak"), first);

        folder.File.Faults = [&](TSaveStep step) { return step == c.Step; };
        const std::string error = ErrorOf<EEngineError>(
            [&] { folder.File.Save([](const TXMLProfiles& root) { root.Profiles().Item(0).SetMoney(300); }); });
        EXPECT_EQ(error.rfind(folder.File.FileName() + ": cannot be written: ", 0), 0u) << error;
        EXPECT_EQ(folder.Saved(), second);
        EXPECT_EQ(folder.Read("Game/Profiles.xml.bak"), c.BackupIsPrevious ? second : first);
        EXPECT_EQ(folder.File.Root().Profiles().Item(0).Money(), 200);
        size_t files = 0;
        for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder.Path("Game"))) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left";

        folder.File.Faults = {};
        folder.File.Save([](const TXMLProfiles& root) { root.Profiles().Item(0).SetMoney(300); });
        EXPECT_EQ(folder.Read("Game/Profiles.xml.bak"), second);
        EXPECT_TRUE(TextVerifies(folder, folder.Saved()));
    }
}

TEST(SaveFileLoad, MissingTamperedAndFoundFiles)
{
    TTempFolder folder("savefile");
    TProfilesFile file(folder.Root, DefaultIntegritySalt);
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Missing);
    EXPECT_EQ(file.Root().Profiles().Count(), 0);
    file.Save([](const TXMLProfiles& root) { WriteFullProfile(root.Profiles().Add(), "Anna", 5); });
    EXPECT_TRUE(folder.Exists("Game/Profiles.xml"));
    EXPECT_FALSE(folder.Exists("Game/Profiles.xml.bak"));
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);
    EXPECT_EQ(file.Root().Profiles().Item(0).Money(), 5);

    const std::string tampered = Replaced(folder.Read("Game/Profiles.xml"), "<Money>5<", "<Money>9<");
    folder.Write("Game/Profiles.xml", tampered);
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Failed);
    EXPECT_EQ(file.Root().Profiles().Count(), 0);
    EXPECT_EQ(folder.Read("Game/Profiles.xml"), tampered);
    // The tampered file is not worth a backup.
    file.Save();
    EXPECT_FALSE(folder.Exists("Game/Profiles.xml.bak"));
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);

    // The user folder itself comes before its Game\ folder.
    TTempFolder other("savefile");
    other.Write("Game/Album/Profiles.xml", "<Profiles/>");
    EXPECT_EQ(FindProfilesFile(other.Root), other.Path("Game/Album/Profiles.xml"));
    other.Write("Profiles.xml", "<Profiles/>");
    EXPECT_EQ(FindProfilesFile(other.Root), other.Path("Profiles.xml"));
}

TEST(SaveFileAlbum, SignaturesStayUniqueAndInsideTheAlbum)
{
    EXPECT_EQ(MakeAlbumSignature("Anna-Maria 2"), "annamaria2");
    EXPECT_EQ(MakeAlbumSignature("J\xC3\xBCrgen!"), "jrgen");
    EXPECT_EQ(MakeAlbumSignature("!?"), "");

    const std::unique_ptr<TXmlDocument> document = NewProfilesDocument();
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    struct TCase {
        const char* Name;
        const char* Stored;
        const char* Expected;
    };
    // In order: each profile stores the signature it got.
    const TCase cases[] = {
        {"Anna", "", "anna"},  {"anna!", "", "anna2"},    {"Player", "", "player"}, {"", "", "player2"},
        {"!!", "", "player3"}, {"Bob", "kept7", "kept7"}, {"Eve", "../x", "eve"},
    };
    for (const TCase& c : cases) {
        const TXMLProfile profile = root.Profiles().Add();
        profile.Album().SetSignature(c.Stored);
        const std::string signature = UniqueAlbumSignature(root, root.Profiles().Count() - 1, c.Name);
        EXPECT_EQ(signature, c.Expected) << c.Name;
        profile.Album().SetSignature(signature);
    }
    // "anna!" keeps its photos' names after "Anna" is gone; a new "Anna"
    // may take the freed one.
    root.Profiles().Delete(0);
    EXPECT_EQ(UniqueAlbumSignature(root, 0, "anna!"), "anna2");
    root.Profiles().Add();
    EXPECT_EQ(UniqueAlbumSignature(root, root.Profiles().Count() - 1, "Anna!"), "anna");
    EXPECT_EQ(PhotoFileName("anna2", 3, false), "p_anna2_3.jpg");
    EXPECT_EQ(PhotoFileName("anna2", 3, true), "p_anna2_3_th.jpg");
    EXPECT_EQ(PhotoFileName("../x", 3, true), "");
}

TEST(SaveFileAlbum, DeletingPhotosTouchesOnlyTheirOwnFiles)
{
    TTempFolder folder("savefile");
    for (const char* name : {"Album/p_anna_1.jpg", "Album/p_anna_1_th.jpg", "Album/p_anna2_1.jpg",
                             "Album/p_anna2_1_th.jpg", "x_1.jpg", "x_1_th.jpg"})
        folder.Write(name);
    std::vector<std::string> log;
    const auto sink = [&](const std::string& source, const std::string& text) { log.push_back(source + ": " + text); };
    DeletePhotoFiles(folder.Path("Album/"), "anna2", 1, sink);
    EXPECT_FALSE(folder.Exists("Album/p_anna2_1.jpg"));
    EXPECT_FALSE(folder.Exists("Album/p_anna2_1_th.jpg"));
    EXPECT_TRUE(folder.Exists("Album/p_anna_1.jpg"));
    EXPECT_TRUE(folder.Exists("Album/p_anna_1_th.jpg"));
    EXPECT_TRUE(log.empty());

    DeletePhotoFiles(folder.Path("Album/"), "anna2", 1, sink);
    EXPECT_EQ(log, (std::vector<std::string>{"Photo: p_anna2_1_th.jpg already deleted",
                                             "Photo: p_anna2_1.jpg already deleted"}));
    log.clear();
    DeletePhotoFiles(folder.Path("Album/p_"), "../x", 1, sink);
    EXPECT_TRUE(folder.Exists("x_1.jpg"));
    EXPECT_TRUE(folder.Exists("x_1_th.jpg"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Photo: ", 0), 0u);
}
