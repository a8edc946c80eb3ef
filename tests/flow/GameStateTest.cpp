// The selected profile's game state over a small world: money and its
// tutorials, the mailbox's limit, the garage, the code word, destinations'
// regions, the console, the sponsors' offers and texts, and the career's
// prizes, records and unlocks.
#include "flow/GameState.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "flow/GameStats.h"
#include "flow/SaveFileDocument.h"
#include "flow/SponsorsLogic.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sponsors S0 (none) to S11, thresholds 0, 10, ... 110, so S10's 100 is the
// top; S1 pays 1.5 and 1.25 for popularity. The island has two races, Pine
// Bay one; the reef opens with one won race.
std::string Sets()
{
    std::string sponsors;
    for (int i = 0; i < 12; ++i)
        sponsors += "<Entity Instance=\"S" + std::to_string(i) + "\"><Str Attrib=\"Name\" Val=\"Sponsor " +
                    std::to_string(i) + "\"/><Int Attrib=\"PopThreshold\" Val=\"" + std::to_string(i * 10) +
                    "\"/><Float Attrib=\"PayMultiplier\" Val=\"" + (i == 1 ? "1.5" : "1") +
                    "\"/><Float Attrib=\"PopMultiplier\" Val=\"" + (i == 1 ? "1.25" : "1") +
                    "\"/><Str Attrib=\"HQ\" Val=\"" + (i == 2 ? "russia_map3" : "Island") +
                    "\"/><Int Attrib=\"Mascot\" Val=\"" + std::to_string(i * 10) + "\"/></Entity>\n";
    const std::string race =
        R"(<Int Attrib="Laps" Val="2"/><Int Attrib="MaxRacers" Val="1"/><Int Attrib="Rating" Val="1"/>
        <IntVector Attrib="CashPrizes" X="100" Y="50" Z="25"/><IntVector Attrib="Popularity" X="10" Y="6" Z="3"/>)";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True">
  <Entity Instance="Music"><List Attrib="Tracks"><Str Val="One.ogg"/><Str Val="Two.ogg"/></List></Entity>
  <Entity Instance="General"><Int Attrib="LoadingHints" Val="3"/></Entity>
  <Entity Instance="Catalogue">
    <List Attrib="Boats">
      <Entity Instance="Tern"><Int Attrib="Assembly" Val="1"/><Str Attrib="Name" Val="Tern"/><Int Attrib="Seats" Val="2"/>
        <Int Attrib="Skins" Val="2"/><Int Attrib="Category" Val="1"/><Int Attrib="Rating" Val="3"/></Entity>
      <Entity Instance="Skua"><Int Attrib="Assembly" Val="7"/><Int Attrib="Nitros" Val="2"/><Int Attrib="Category" Val="1"/>
        <Float Attrib="Rating" Val="4.5"/></Entity>
      <Entity Instance="Gannet"><Int Attrib="Assembly" Val="21"/><Int Attrib="Category" Val="2"/></Entity>
    </List>
  </Entity>
  <Entity Instance="Sponsoring"><List Attrib="Sponsors">)" +
           sponsors + R"(</List></Entity>
  <Entity Instance="World">
    <List Attrib="Maps"><Str Attrib="Island" Val="The Island"/><Str Attrib="russia_map3" Val="Pine Bay"/>
      <Str Attrib="caribbean_map2" Val="The Reef"/></List>
    <List Attrib="UnlockSeq"><Int Attrib="Island" Val="0"/><Int Attrib="russia_map3" Val="0"/>
      <Int Attrib="caribbean_map2" Val="1"/></List>
  </Entity>
  <Entity Instance="Island"><List Attrib="Races">
    <Entity Instance="race1">)" +
           race + R"(</Entity>
    <Entity Instance="race2">)" +
           race + R"(</Entity>
  </List></Entity>
  <Entity Instance="russia_map3"><List Attrib="Races"><Entity Instance="race1">)" +
           race + R"(</Entity></List></Entity>
</DataSet>
)";
}

// The numbered lines up to 641 (those the state takes filled), then the
// texts by symbol.
std::string Texts()
{
    std::ostringstream text;
    for (int i = 0; i <= 641; ++i) {
        text << "L" << i << "=";
        if (i == 450) text << "Offer";
        if (i == 594) text << "Arrived";
        if (i == 639) text << "Opened";
        if (i == 640) text << "@num won, @new open, @new";
        if (i == 641) text << "Office";
        text << "\n";
    }
    for (int i = 0; i <= 14; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%.2d", i);
        text << "tutorial_msg" << number << "_subj=Tutorial " << i << "\n";
        text << "tutorial_msg" << number << "_text=Text " << i << "\n";
    }
    for (const char* place : {"Island", "russia3", "caribbean2"})
        text << "tutorial_arrival_" << place << "=At " << place << "\n";
    for (int i = 1; i <= 10; ++i) {
        text << "offer_mail_S" << i << "=Dear @player, come to @area; @area waits, @player\n";
        text << "offer_dialog_S" << i << "=@player: @paynow then @paynow, @popnow; @newpay, @newpop\n";
    }
    return text.str();
}

// The demo template's profile with the given destinations and garage.
std::string ProfileText(const std::string& destinations, const std::string& garage)
{
    std::ifstream in(std::string(SEAWAY_DEMO_DIR) + "/Data/NewProfile.xml");
    std::ostringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    const auto replace = [&](const char* from, const char* to, const std::string& with) {
        const size_t begin = text.find(from);
        const size_t end = text.find(to, begin) + std::string(to).size();
        text.replace(begin, end - begin, with);
    };
    replace("<Destinations", "</Destinations>", destinations);
    replace("<Garage", "</Garage>", garage);
    return text;
}

std::string Destination(const char* scene, bool unlocked, int races)
{
    std::string text = std::string("<Destination Scene=\"") + scene +
                       "\"><OwnsResidence>false</OwnsResidence><Unlocked>" + (unlocked ? "true" : "false") +
                       "</Unlocked><Visited>false</Visited><RaceStats>";
    for (int i = 0; i < races; ++i) text += "<Race Place1=\"0\" Place2=\"0\" Place3=\"0\" Time=\"0\" Score=\"0\"/>";
    return text + "</RaceStats></Destination>";
}

const std::string Career = "<Destinations Current=\"Island\">" + Destination("Island", true, 2) +
                           Destination("russia_map3", false, 1) + Destination("caribbean_map2", false, 0) +
                           "</Destinations>";

std::string Garage(int current, const std::vector<int>& assemblies)
{
    std::string text = "<Garage CurrentBoat=\"" + std::to_string(current) + "\">";
    for (const int assembly : assemblies)
        text +=
            "<Boat><Name/><Assembly>" + std::to_string(assembly) +
            "</Assembly><Skin>2</Skin><Mascot>0</Mascot><Horn>0</Horn><Stickers>0</Stickers>"
            "<NitroSlots>0</NitroSlots><MotorUpgrade>false</MotorUpgrade><RudderUpgrade>false</RudderUpgrade></Boat>";
    return text + "</Garage>";
}

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class TGameStateTest : public testing::Test {
protected:
    TGameStateTest()
    {
        Folder.Write("System.ini", "[General]\n[Path]\nData\\=\n");
        Folder.Write("Data/Sets.xml", Sets());
        Folder.Write("Data/Language.en", Texts());
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->SetDefaultPaths();
        ConsoleObject = std::make_unique<TConsole>(false);
        ConsoleObject->SetOutputListener(&Lines);
        for (const char* line : {"def GameState setplayername s", "def GameState setcash s", "def GameState addcash s",
                                 "def GameState setmap s", "def GameState testmail s", "def GameState setskin ss",
                                 "def GameState unlock", "def SponsorsLogic sponsoroffers", "def SponsorsLogic visit"})
            ConsoleObject->ExecuteLine(line);
        Data = std::make_unique<TGameDataBase>();
        Data->LoadDataSet("Sets.xml");
        LanguageObject = std::make_unique<TLanguage>();
        LanguageObject->LoadLanguageFile("Language.en");
    }
    ~TGameStateTest() override
    {
        State.reset();
        ConsoleObject->SetOutputListener(nullptr);
    }

    TGameState& Load(const std::string& destinations = Career, const std::string& garage = Garage(0, {1}))
    {
        State.reset();
        Folder.Write("Game/Profiles.xml", ProfileText(destinations, garage));
        Document = LoadProfilesDocument(Folder.Path("Game/Profiles.xml"));
        State = std::make_unique<TGameState>(Document->DocumentElement().As<TXMLProfiles>(), 0);
        State->RaceTime = [this] { return RaceSeconds; };
        return *State;
    }
    // Saves the state into its document and loads it again from there.
    TGameState& Reload()
    {
        const TXMLProfile profile = Document->DocumentElement().As<TXMLProfiles>().Profiles().Item(0);
        State->SaveToProfile(profile, false);
        State.reset();
        State = std::make_unique<TGameState>(Document->DocumentElement().As<TXMLProfiles>(), 0);
        return *State;
    }
    // The modified flag cleared as a save at home would.
    void ClearModified() const { State->SaveAtHome(); }
    std::vector<std::string> Subjects() const
    {
        std::vector<std::string> subjects;
        for (int i = 0; i < State->MailCount(); ++i) subjects.push_back(State->Mail(i).Subject);
        return subjects;
    }

    TTempFolder Folder{"gamestate"};
    TLines Lines;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TGameDataBase> Data;
    std::unique_ptr<TLanguage> LanguageObject;
    std::unique_ptr<TXmlDocument> Document;
    std::unique_ptr<TGameState> State;
    float RaceSeconds = 60;
};

}  // namespace

TEST_F(TGameStateTest, ANewProfileGetsTheWelcomeMailOnceAndIsModified)
{
    TGameState& state = Load();
    EXPECT_TRUE(state.Modified);
    EXPECT_TRUE(state.TutorialSent(0));
    EXPECT_EQ(Subjects(), std::vector<std::string>{"Tutorial 2"});
    EXPECT_EQ(state.Mail(0).Sender, "Office");
    EXPECT_TRUE(state.HasUnreadMail());
    state.Mail(0).Unread = false;
    state.UpdateUnreadFlag();
    EXPECT_FALSE(state.HasUnreadMail());
    EXPECT_EQ(Reload().MailCount(), 1);  // not sent again
    EXPECT_FALSE(State->HasUnreadMail());
}

TEST_F(TGameStateTest, PaymentsIncomeAndTheirTutorials)
{
    TGameState& state = Load();
    state.ExecuteCommand({"setcash", "100"});
    ClearModified();
    EXPECT_TRUE(state.Pay(100));
    EXPECT_EQ(state.Cash(), 0);
    ClearModified();
    EXPECT_FALSE(state.Pay(1));
    EXPECT_EQ(state.Cash(), 0);
    EXPECT_TRUE(state.Modified);
    EXPECT_EQ(Lines.Lines.back(), "GameState: Payment higher than credit");
    EXPECT_NE(ErrorOf([&] { state.Pay(-1); }).find("GameState: Payment less than zero"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { state.AddIncome(-1); }).find("GameState: Income less than zero"), std::string::npos);

    // 149 sends nothing; 150 the first-cash tutorial; 3000 the rich one.
    state.AddIncome(149);
    EXPECT_FALSE(state.TutorialSent(3));
    state.AddIncome(1);
    EXPECT_TRUE(state.TutorialSent(3));
    EXPECT_FALSE(state.TutorialSent(14));
    state.AddIncome(2850);
    EXPECT_TRUE(state.TutorialSent(14));
    EXPECT_EQ(state.Stats().Counters().Earnings, 3000);
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"Tutorial 2", "Tutorial 3", "Tutorial 14"}));
}

TEST_F(TGameStateTest, TheMailboxKeepsTheNewestFifteen)
{
    TGameState& state = Load();
    for (int i = 1; i <= 15; ++i) state.AddMail({"test", 0, "mail " + std::to_string(i), "", true});
    EXPECT_EQ(state.MailCount(), 15);
    EXPECT_EQ(state.Mail(0).Subject, "mail 1");  // the welcome went
    EXPECT_EQ(state.Mail(14).Subject, "mail 15");
    EXPECT_EQ(Reload().MailCount(), 15);
}

TEST_F(TGameStateTest, TheGarageAndItsUsedBoat)
{
    // A current boat past the garage loads as none.
    EXPECT_EQ(Load(Career, Garage(5, {1, 7, 21})).UsedBoat(), nullptr);
    EXPECT_EQ(State->CurrentBoatIndex(), -1);

    TGameState& state = Load(Career, Garage(1, {1, 7, 21}));
    EXPECT_EQ(state.UsedBoat()->Assembly, 7);
    EXPECT_EQ(state.UsedBoat()->Skin, 2);
    EXPECT_EQ(state.GarageBoat(0)->Name, "Tern");
    EXPECT_EQ(state.GarageBoat(0)->ExtraSeats, 1);
    EXPECT_FLOAT_EQ(state.GarageBoat(0)->Rating, 3);
    EXPECT_FLOAT_EQ(state.GarageBoat(1)->Rating, 4.5f);
    EXPECT_EQ(state.GarageBoat(3), nullptr);
    state.RemoveFromGarage(1);  // another boat: the used one stays in use
    EXPECT_EQ(state.UsedBoat()->Assembly, 7);
    state.RemoveFromGarage(7);  // the used boat: the last one takes over
    EXPECT_EQ(state.UsedBoat()->Assembly, 21);
    state.RemoveFromGarage(21);
    EXPECT_EQ(state.CurrentBoatIndex(), -1);
    EXPECT_EQ(state.UsedBoat(), nullptr);

    // A new boat under a sponsor wears its stickers and mascot, and a boat
    // with nitros gets a slot.
    state.SetSponsor(3);
    state.AddToGarage(7);
    EXPECT_EQ(state.GarageBoat(0)->Stickers, 3);
    EXPECT_EQ(state.GarageBoat(0)->Mascot, 30);
    EXPECT_EQ(state.GarageBoat(0)->NitroSlots, 1);
    EXPECT_NE(ErrorOf([&] { state.AddToGarage(7); }).find("GameState: boat already in garage"), std::string::npos);
    state.SetSponsor(4);
    EXPECT_EQ(state.GarageBoat(0)->Stickers, 4);
    EXPECT_EQ(state.GarageBoat(0)->Mascot, 40);
    state.AddToGarage(1);
    EXPECT_EQ(state.GarageBoat(1)->SkinPictureName(2), "boat1_skin2.jpg");
    for (int skin : {0, 3})
        EXPECT_EQ(ErrorOf([&] { state.GarageBoat(1)->SkinPictureName(skin); }),
                  "BoatFeatures: Nonexsting skin " + std::to_string(skin) + " of boat 1");
}

TEST_F(TGameStateTest, TheCodeWordInAnyCaseButNeverThroughTheConsole)
{
    TGameState& state = Load();
    ConsoleObject->ExecuteLine("setplayername gullrest");
    EXPECT_EQ(state.PlayerName(), "gullrest");
    EXPECT_EQ(state.Cash(), 5000);
    EXPECT_FALSE(state.IsUnlocked("russia_map3"));
    state.SetPlayerName("GullRest");
    EXPECT_EQ(state.PlayerName(), "GullRest");
    EXPECT_EQ(state.Cash(), 1000000);
    for (const TDestination& destination : state.Destinations()) {
        EXPECT_TRUE(destination.Unlocked && destination.Visited && destination.OwnsResidence) << destination.Scene;
    }
}

TEST_F(TGameStateTest, DestinationsTheirRegionsNamesAndUnlockOrder)
{
    const struct {
        const char* Scene;
        const char* Region;
        int Number;
    } cases[] = {{"russia_map3", "russia", 3},
                 {"greece_map12", "greece", 0},
                 {"Caribbean_map1", "caribbean", 0},
                 {"caribbean_map1", "caribbean", 1},
                 {"Island", "unknown", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDestination::RegionOf(c.Scene), c.Region) << c.Scene;
        EXPECT_EQ(TDestination::MapNumberOf(c.Scene), c.Number) << c.Scene;
    }
    TGameState& state = Load();
    EXPECT_EQ(state.Destination("russia_map3").DisplayName, "Pine Bay");
    EXPECT_EQ(state.Destination("caribbean_map2").UnlockIndex(), 2);
    EXPECT_EQ(state.Destination("caribbean_map2").UnlockRequirement(), 1);
    EXPECT_EQ(ErrorOf([&] { state.Destination("Lake"); }), "Destination Lake not found");
    EXPECT_EQ(ErrorOf([&] { state.TravelTo("Lake"); }), "GameState: Unknow destination: Lake");

    // The first arrival mails, the second does not.
    state.TravelTo("russia_map3");
    EXPECT_EQ(state.CurrentDestination(), "russia_map3");
    EXPECT_EQ(state.Mail(state.MailCount() - 1).Body, "At russia3");
    const int mails = state.MailCount();
    state.TravelTo("russia_map3");
    EXPECT_EQ(state.MailCount(), mails);

    // A profile whose current destination is not among its own.
    EXPECT_EQ(
        ErrorOf([&] { Load("<Destinations Current=\"Lake\">" + Destination("Island", true, 2) + "</Destinations>"); }),
        "Destination Lake not found");
    EXPECT_EQ(GameState, nullptr);
}

TEST_F(TGameStateTest, ConsoleCommandsAndTheirReplies)
{
    TGameState& state = Load();
    const auto run = [&](const std::string& line) {
        Lines.Lines.clear();
        ConsoleObject->ExecuteLine(line);
        return Lines.Lines.empty() ? std::string() : Lines.Lines.back();
    };
    EXPECT_EQ(run("addcash 25"), "- Cash added");
    EXPECT_EQ(state.Cash(), 5025);
    EXPECT_EQ(ErrorOf([&] { state.ExecuteCommand({"addcash", "lots"}); }), ErrorOf([] { StrToInt("lots"); }));
    EXPECT_EQ(run("setskin 3 2"), "- Boat index is not in range");
    EXPECT_EQ(run("setskin 0 1"), "- Skin set");
    EXPECT_EQ(state.GarageBoat(0)->Skin, 1);
    EXPECT_EQ(run("testmail 2"), "- Test mail sent");
    EXPECT_EQ(state.Mail(state.MailCount() - 1).Body, "lorem ipsum lorem ipsum ");
    EXPECT_EQ(run("setmap russia_map3"), "- Current map changed");
    EXPECT_EQ(state.CurrentDestination(), "russia_map3");
    EXPECT_EQ(ErrorOf([&] { state.ExecuteCommand({"setmap", "Lake"}); }), "Unknown map Lake");
    state.ExecuteCommand({"nomail"});
    EXPECT_EQ(state.MailCount(), 0);
    EXPECT_FALSE(state.HasUnreadMail());
    EXPECT_EQ(run("unlock"), "- All destinations unlocked");
    EXPECT_TRUE(state.IsUnlocked("caribbean_map2"));
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"Opened", "Opened"}));  // the two that were locked
    EXPECT_EQ(state.Mail(1).Body, "0 won, The Reef open, @new");
}

TEST_F(TGameStateTest, SponsorsOfferOnceFromTheFirstToTheTenth)
{
    TGameState& state = Load();
    ASSERT_EQ(state.SponsorsLogic().SponsorCount(), 12);
    state.ExecuteCommand({"nomail"});
    state.AddPopularity(15);  // past sponsor 1's threshold
    EXPECT_EQ(Subjects(), std::vector<std::string>{"Offer"});
    EXPECT_EQ(state.Mail(0).SenderId, 1);
    EXPECT_EQ(state.Mail(0).Sender, "Sponsor 1");
    EXPECT_EQ(state.Mail(0).Body, "Dear Player, come to The Island; The Island waits, Player");
    state.AddPopularity(0);  // no second offer
    EXPECT_EQ(state.MailCount(), 1);

    // Well past every threshold: 2 to 10 offer (2 from Pine Bay), 11 never;
    // the top of the scale sends its tutorial. The flags survive a save.
    state.ExecuteCommand({"nomail"});
    state.AddPopularity(500);
    ASSERT_EQ(state.MailCount(), 10);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(state.Mail(i).SenderId, i + 2);
    EXPECT_EQ(state.Mail(0).Body, "Dear Player, come to Pine Bay; Pine Bay waits, Player");
    EXPECT_EQ(state.Mail(9).Subject, "Tutorial 12");
    TGameState& again = Reload();
    again.ExecuteCommand({"nomail"});
    again.SponsorsLogic().Notify(0, 0);
    EXPECT_EQ(again.MailCount(), 0);
    EXPECT_TRUE(again.SponsorsLogic().SponsorOfferSent(10));
    EXPECT_FALSE(again.SponsorsLogic().SponsorOfferSent(11));
}

TEST_F(TGameStateTest, SponsorsVisitsContractsAndDialogTexts)
{
    TGameState& state = Load();
    state.SponsorsLogic().Notify(2, 0);  // signing with no sponsor is no join
    EXPECT_EQ(state.Stats().Counters().SponsorsJoined, 0);
    state.SponsorsLogic().Notify(2, 3);
    EXPECT_EQ(state.Stats().Counters().SponsorsJoined, 1);
    state.SponsorsLogic().Notify(1, 4);
    EXPECT_TRUE(state.SponsorsLogic().SponsorVisited(4));

    // The first @paynow only; @player everywhere; the multipliers of the
    // current sponsor and of the offering one.
    EXPECT_EQ(state.SponsorsLogic().OfferText(1, false), "Player: 1x then @paynow, 1x; 1.5x, 1.25x");
    state.SetSponsor(1);
    EXPECT_FLOAT_EQ(state.PayMultiplier(), 1.5f);
    EXPECT_EQ(state.SponsorsLogic().OfferText(3, false), "Player: 1.5x then @paynow, 1.25x; 1x, 1x");

    Lines.Lines.clear();
    ConsoleObject->ExecuteLine("sponsoroffers");
    // A name, a mail and a dialog each, from sponsor 1 to 10.
    const auto first = std::find(Lines.Lines.begin(), Lines.Lines.end(), "* Sponsor 1");
    ASSERT_EQ(Lines.Lines.end() - first, 30);
    EXPECT_EQ(first[27], "* Sponsor 10");
    EXPECT_EQ(first[28], "Dear Player, come to The Island; The Island waits, Player");
    ConsoleObject->ExecuteLine("visit");
    EXPECT_TRUE(state.SponsorsLogic().SponsorVisited(10));
    EXPECT_FALSE(state.SponsorsLogic().SponsorVisited(11));
}

TEST_F(TGameStateTest, ARaceResultPaysScaledPrizesAndBooksTheRecord)
{
    TGameState& state = Load();
    state.SetSponsor(1);  // pays 1.5, popularity 1.25
    state.ExecuteCommand({"setcash", "0"});
    state.ExecuteCommand({"nomail"});
    EXPECT_NE(ErrorOf([&] { state.CashPrize(1); }).find("GameState: Not in race"), std::string::npos);

    // 1st of (100, 50, 25): 150 cash; 10 * 1.25 = 12.5 and the score's
    // 2 * 1.25 = 2.5 both round to the even 12 and 2.
    const struct {
        int Place, Score;
        float Seconds;
        int Cash, Popularity, Wins;
        float Best;
        int BestScore;
    } results[] = {
        {1, 250, 60, 150, 14, 1, 60, 250},  // the first finish sets the time
        {4, 99, 50, 150, 14, 1, 50, 250},   // no prize, but a better time
        {2, 300, 70, 225, 26, 1, 50, 300},  // 7.5 -> 8 and 3.75 -> 4
        {0, 900, 10, 225, 26, 1, 50, 300},  // not finished: nothing booked
    };
    for (const auto& r : results) {
        SCOPED_TRACE(r.Place);
        state.StartCareerRace(0, false);
        EXPECT_EQ(state.CurrentRace(), 0);
        RaceSeconds = r.Seconds;
        state.RecordRaceResult(r.Place, r.Score);
        EXPECT_EQ(state.Cash(), r.Cash);
        EXPECT_EQ(state.Popularity(), r.Popularity);
        const TRaceStats& record = state.Destination("Island").RaceStats(0);
        EXPECT_EQ(record.Place1, r.Wins);
        EXPECT_FLOAT_EQ(record.Time, r.Best);
        EXPECT_EQ(record.Score, r.BestScore);
        EXPECT_TRUE(state.IsReturning());
        EXPECT_EQ(state.CurrentRace(), -1);
    }
    EXPECT_EQ(state.Stats().Counters().FinishedRaces, 3);
    EXPECT_EQ(state.Destination("Island").RaceStats(0).Place2, 1);
    // A first finish, a win and a finish below third; the hints wait while
    // more than two mails are unread, then come one a race.
    for (int tutorial : {5, 6, 7}) EXPECT_TRUE(state.TutorialSent(tutorial)) << tutorial;
    EXPECT_FALSE(state.TutorialSent(8));
    for (int i = 0; i < state.MailCount(); ++i) state.Mail(i).Unread = false;
    state.StartCareerRace(0, false);
    state.RecordRaceResult(3, 0);
    EXPECT_TRUE(state.TutorialSent(8));
    EXPECT_FALSE(state.TutorialSent(9));
}

TEST_F(TGameStateTest, TheSecondFinishedRaceOpensPineBayThenTheSequence)
{
    TGameState& state = Load();
    state.StartCareerRace(0, false);
    state.RecordRaceResult(1, 0);  // a win would open the reef, but one race is not enough
    EXPECT_FALSE(state.IsUnlocked("russia_map3"));
    EXPECT_FALSE(state.IsUnlocked("caribbean_map2"));
    state.StartCareerRace(0, false);
    state.RecordRaceResult(1, 0);  // the same race again: still one finished
    EXPECT_FALSE(state.IsUnlocked("russia_map3"));
    state.ExecuteCommand({"nomail"});
    state.StartCareerRace(1, false);
    state.RecordRaceResult(5, 0);
    EXPECT_EQ(state.FinishedRaceCount(), 2);
    EXPECT_TRUE(state.IsUnlocked("russia_map3"));
    EXPECT_TRUE(state.TutorialSent(13));
    EXPECT_TRUE(state.IsUnlocked("caribbean_map2"));
    EXPECT_EQ(state.UnlockedStage(), 2);
    // Pine Bay's opening is the tutorial's mail, the reef's its own.
    const std::vector<std::string> subjects = Subjects();
    EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "Tutorial 13"), 1);
    EXPECT_EQ(std::count(subjects.begin(), subjects.end(), "Opened"), 1);
}
