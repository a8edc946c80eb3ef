// End to end through the game's own code: a photo taken in photo mode of a
// quick race on the demo island (the game's root, as Run runs it) shows in
// the launcher's album tab, goes to a server of the test's own on 127.0.0.1
// with the very bytes the game wrote, and the save file the launcher then
// writes is one the game trusts.
#include "app/InputManager.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/PhotoLab.h"
#include "flow/SaveFileDocument.h"
#include "flow/SessionFeatures.h"
#include "launcher/AlbumView.h"
#include "launcher/FakeProviders.h"
#include "launcher/TestAlbumServer.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "support/DemoWorldCopy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void Key(int key, bool down)
{
    TWindowMessage message;
    message.Message = down ? WM_KEYDOWN : WM_KEYUP;
    message.WParam = static_cast<uint32_t>(key);
    message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
    InputManager->HandleMessage(message);
}

}  // namespace

TEST(AlbumFromTheGame, APhotoOfTheGameIsShownUploadedAndItsSaveStaysTrusted)
{
    TDemoWorldCopy world("album-from-game");
    std::string photoName;
    {
        TRoot root(world.RootPath());
        root.Startup();
        GameManager->SelectProfile(GameManager->NewProfile());
        ASSERT_NE(nullptr, GameState);
        auto race = std::make_unique<TSingleRaceFeatures>();
        race->MapName = "Island";
        race->SetRace(0);
        race->BackToMenu = true;
        race->BoatAssembly = 1;
        GameManager->StartSingleRace(std::move(race));
        bool done = false;
        Engine->RunLoadEvent(done);
        TGameSession* session = GameManager->Session();
        ASSERT_NE(nullptr, session);
        Key('P', true);
        ASSERT_TRUE(session->PhotoLab->IsActive());
        Key('P', false);
        Key(' ', true);
        Key(' ', false);
        ASSERT_EQ(1, GameState->Album().PhotoCount());
        photoName = GameState->Album().Photo(0).FileName(false);
        // Leaving photo mode saves the album into Profiles.xml.
        Key(VK_ESCAPE, true);
        Key(VK_ESCAPE, false);
        ASSERT_FALSE(session->PhotoLab->IsActive());
    }
    ASSERT_TRUE(world.UserExists("Game/Album/" + photoName));

    TTestAlbumServer server;
    server.SetAnswer(
        [](const TAlbumRequest& request) { return std::string(request.Field("action") == "check" ? "-free" : "-ok"); });
    TTempFolder program("album-from-game-program");
    TLauncherSettings settings(program.Root, world.UserPath(), FakeProviders(TypicalMachine()));
    settings.SystemIni().WriteString("General", "AlbumHost", server.Host());
    TAlbumDialogs dialogs;
    std::vector<std::string> boxes;
    dialogs.Message = [&](const std::string& title, const std::string& text, bool) {
        boxes.push_back(title + ": " + text);
    };
    dialogs.Question = [](const std::string&, const std::string&, bool) { return true; };
    dialogs.Input = [](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>("Photographer");
    };
    TAlbumView view(settings, world.UserPath(), dialogs, [](std::string_view key) { return std::string(key); });
    view.InstallationAlbumFolder = world.RootPath() + "Game/Album/";
    view.LoadAll();
    EXPECT_FALSE(view.IntegrityMismatch());
    ASSERT_EQ(view.cbProfiles.Items.size(), 1u);
    EXPECT_EQ(view.lPhotoNum, "1/1");
    EXPECT_FALSE(view.PhotoMissing);
    view.cbPublishClick(true);
    view.lAlbumURLClick();
    ASSERT_TRUE(view.btnAlbumSyncEnabled) << (boxes.empty() ? "" : boxes[0]);
    view.btnAlbumSyncClick();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view.UploadRunning() && std::chrono::steady_clock::now() < end) {
        view.RunQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    view.RunQueue();
    EXPECT_EQ(view.lUploadState.Text, "launcher_album_upload_done");
    EXPECT_TRUE(boxes.empty()) << boxes[0];

    std::string sent;
    for (const TAlbumRequest& request : server.Requests())
        if (request.Field("action") == "add") sent = request.Field("photo");
    EXPECT_EQ(sent, world.UserRead("Game/Album/" + photoName));
    EXPECT_FALSE(sent.empty());

    // The game's own check, with the salt setting the game reads.
    TProfilesFile game(world.UserPath(),
                       settings.SystemIni().ReadString("Profiles", "IntegritySalt", DefaultIntegritySalt));
    EXPECT_EQ(game.Load(), TProfilesFile::TLoadResult::Verified);
}
