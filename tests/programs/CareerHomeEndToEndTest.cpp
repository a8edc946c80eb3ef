// End to end: a new profile's career in the built Run on a virtual X server
// of the test's own, driven with keys sent by xdotool. The free ride starts
// at the hotel's home menu (its first-time note, the hotel's camera with the
// skipper on the quay, the boat's name and the money); "Sponsors" lists the
// sponsors with their thresholds; "Travel" shows the second destination,
// locked, with the won races it needs; "Save" pays the hotel and writes the
// whole profile, read back from Profiles.xml. The display's shots show it
// (ImageMagick's import); SEAWAY_SAVE_IMAGES=<folder> keeps them.
#include "core/ImageFileData.h"
#include "core/XmlBinding.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <signal.h>

#include <memory>
#include <string>

namespace {

bool IsGold(const TScreenRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }

int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TScreenRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

// On the 1280 x 720 display the windows' 640 x 480 units are 1.5 pixels
// each from the left edge: the home menu's panel stands on the left, the
// other windows in the middle.
constexpr int HomeX0 = 45, HomeX1 = 430, HomeY0 = 150, HomeY1 = 640;

}  // namespace

TEST(TCareerHomeEndToEnd, TheHotelsHomeMenuListsSponsorsShowsTheLockedMapAndSavesTheProfile)
{
    TTestDisplay screen;
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("career-e2e", /*withProgram*/ true);
    // The second destination opens after two won races.
    const std::string worldData = world.Read("Data/GameWorld.xml");
    const std::string open = R"(<Int Attrib="russia_map3" Val="0"/>)";
    if (const size_t at = worldData.find(open); at != std::string::npos)
        world.Write("Data/GameWorld.xml",
                    std::string(worldData).replace(at, open.size(), R"(<Int Attrib="russia_map3" Val="2"/>)"));
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // A new profile, "Single", "Continue" and the career's start.
    ASSERT_TRUE(game.NewProfilesCareer()) << game.Log();

    // 1. The home menu's panel on the left, its gilt rim, captions and
    // buttons, under its first-time note in the middle.
    const auto panelShown = [](const TImageFileData& shot) {
        return Count(shot, HomeX0, HomeY0, HomeX1, HomeY1, IsGold) > 1500;
    };
    std::unique_ptr<TImageFileData> note;
    ASSERT_TRUE(WaitUntil([&] {
        note = game.DisplayScreenshot("career-e2e-1-note");
        return note && panelShown(*note) && Count(*note, 560, 420, 720, 462, IsGold) > 1500;
    })) << game.Log();
    game.Keys("Return");
    SleepSeconds(1.0);
    const auto home = game.DisplayScreenshot("career-e2e-2-home");
    ASSERT_TRUE(home);
    // The note has gone from the middle; the panel stays.
    EXPECT_GT(ShareChanged(*note, *home, 560, 240, 720, 470), 0.1);
    EXPECT_LT(Count(*home, 560, 420, 720, 462, IsGold), 300);
    EXPECT_TRUE(panelShown(*home));

    // 2. "Sponsors", three up from the boat list (the one boat cannot be
    // sold): the list over the middle of the screen; any key closes it.
    game.Keys("Up Up Up Return");
    SleepSeconds(1.0);
    const auto sponsors = game.DisplayScreenshot("career-e2e-3-sponsors");
    ASSERT_TRUE(sponsors);
    EXPECT_GT(ShareChanged(*home, *sponsors, 480, 100, 1240, 620), 0.3);
    game.Keys("Return");
    SleepSeconds(1.0);

    // 3. "Travel", two down from "Sponsors": the second destination,
    // locked; "Exit" one down.
    game.Keys("Down Down Return");
    SleepSeconds(1.0);
    const auto travel = game.DisplayScreenshot("career-e2e-4-travel");
    ASSERT_TRUE(travel);
    EXPECT_GT(ShareChanged(*home, *travel, 480, 100, 1240, 620), 0.3);
    game.Keys("Down Return");
    SleepSeconds(1.0);

    // 4. "Save", one up from "Travel": the hotel's night is paid and the
    // profile written.
    const std::string profilesFile = world.UserPath() + "Game/Profiles.xml";
    game.Keys("Up Return");
    ASSERT_TRUE(WaitUntil([&] {
        return world.UserExists("Game/Profiles.xml") &&
               world.UserRead("Game/Profiles.xml").find("<Money>4880</Money>") != std::string::npos;
    })) << game.Log();
    const auto saved = game.DisplayScreenshot("career-e2e-5-saved");
    ASSERT_TRUE(saved);
    const std::unique_ptr<TXmlDocument> written = LoadProfilesDocument(profilesFile);
    const TXMLProfiles root = written->DocumentElement().As<TXMLProfiles>();
    EXPECT_TRUE(VerifyProfilesIntegrity(root, DefaultIntegritySalt));
    ASSERT_EQ(root.Profiles().Count(), 1);
    const TXMLProfile profile = root.Profiles().Item(0);
    EXPECT_EQ(profile.Money(), 5000 - 120);
    EXPECT_EQ(profile.Garage().Boats().Count(), 1);
    EXPECT_EQ(profile.Destinations().Destinations().Count(), 2);
    game.Keys("Return");
    game.Signal(SIGTERM);
    game.WaitForExit();
}
