// The My Album tab's logic without a display: browsing, publishing and
// deleting photos, registering an account and the uploads on their threads,
// against a server of the test's own on 127.0.0.1.
#include "launcher/AlbumView.h"

#include "core/IniFile.h"
#include "launcher/AlbumFixture.h"
#include "launcher/FakeProviders.h"
#include "launcher/TestAlbumServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using TNames = std::vector<std::string>;

struct TBox {
    std::string Title, Text;
    bool Error = false;
};

class AlbumView : public ::testing::Test {
protected:
    void SetUp() override { Folder.Write("program/.keep"); }

    // The tab over the data folder, its texts the keys themselves.
    TAlbumView& Open(const std::vector<TProfileSpec>& profiles, bool signedWell = true)
    {
        WriteAlbumData(Folder, profiles, signedWell);
        Settings = std::make_unique<TLauncherSettings>(Folder.Path("program/"), Folder.Path("data/"),
                                                       FakeProviders(TypicalMachine()));
        Settings->SystemIni().WriteString("Profiles", "IntegritySalt", AlbumTestSalt);
        Settings->SystemIni().WriteString("General", "AlbumHost", Server.Host());
        TAlbumDialogs dialogs;
        dialogs.Message = [this](const std::string& title, const std::string& text, bool error) {
            Boxes.push_back({title, text, error});
        };
        dialogs.Question = [this](const std::string& title, const std::string&, bool) {
            Questions.push_back(title);
            return AnswerYes;
        };
        dialogs.Input = [this](const std::string&, const std::string&, const std::string& initial) {
            Prefilled = initial;
            return Entered;
        };
        dialogs.OpenAddress = [this](const std::string& address) { Opened.push_back(address); };
        View = std::make_unique<TAlbumView>(*Settings, Folder.Path("data/"), dialogs,
                                            [](std::string_view key) { return std::string(key); });
        View->Limits = {2, 1, 1, 4};
        View->Changed = [this] {
            if (Statuses.empty() || Statuses.back() != View->lUploadState.Text)
                Statuses.push_back(View->lUploadState.Text);
        };
        View->LoadAll();
        return *View;
    }

    // Runs the queue as the window's loop would until no upload runs.
    void WaitForUploads()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (View->UploadRunning() && std::chrono::steady_clock::now() < end) {
            View->RunQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        View->RunQueue();
        ASSERT_FALSE(View->UploadRunning());
    }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const TAlbumRequest& request : Server.Requests())
            paths.push_back(request.Path + " " + request.Field("action"));
        return paths;
    }

    TTempFolder Folder{"album-view"};
    TTestAlbumServer Server;
    std::unique_ptr<TLauncherSettings> Settings;
    std::unique_ptr<TAlbumView> View;
    std::vector<TBox> Boxes;
    TNames Questions, Opened, Statuses;
    bool AnswerYes = true;
    std::optional<std::string> Entered;
    std::string Prefilled;
};

TProfileSpec WithPhotos(std::vector<TPhotoSpec> photos, std::string username = "skipper")
{
    TProfileSpec spec;
    spec.Username = std::move(username);
    spec.Photos = std::move(photos);
    return spec;
}

}  // namespace

TEST_F(AlbumView, OneProfileIsSelectedAtOnceAndBrowsingWrapsAround)
{
    TAlbumView& view = Open({WithPhotos({{3}, {5}, {8}})});
    EXPECT_EQ(view.cbProfiles.Items, (TNames{"Skipper"}));
    EXPECT_EQ(view.CurrentProfile(), 0);
    EXPECT_TRUE(view.gbAlbumEnabled);
    EXPECT_EQ(view.lPhotoNum, "1/3");
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/p_skipper_3_th.jpg"));
    EXPECT_TRUE(view.btnAlbumSyncEnabled);
    EXPECT_EQ(view.lAlbumURL.Text, "http://" + Server.Host() + "/skipper/");
    view.btnPhotoLeftClick();
    EXPECT_EQ(view.lPhotoNum, "3/3");
    view.btnPhotoRightClick();
    view.btnPhotoRightClick();
    EXPECT_EQ(view.lPhotoNum, "2/3");
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/p_skipper_5_th.jpg"));
}

TEST_F(AlbumView, SeveralProfilesWaitForAChoiceAndAProfileWithoutAccountOffersRegistration)
{
    TProfileSpec other = WithPhotos({}, "");
    other.Name = "Mate";
    other.Signature = "mate";
    TAlbumView& view = Open({WithPhotos({{1}}), other});
    EXPECT_EQ(view.CurrentProfile(), -1);
    EXPECT_FALSE(view.gbAlbumEnabled);
    EXPECT_EQ(view.ProfilePrompt, "launcher_profile_select");
    view.cbProfilesChange(1);
    EXPECT_TRUE(view.gbAlbumEnabled);
    EXPECT_EQ(view.lPhotoNum, "0/0");
    EXPECT_TRUE(view.lNoPhotosVisible);
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/empty.jpg"));
    EXPECT_FALSE(view.btnAlbumSyncEnabled);
    EXPECT_EQ(view.lAlbumURL.Text, "launcher_album_register");
    // Browsing an empty album does nothing.
    view.btnPhotoRightClick();
    EXPECT_EQ(view.lPhotoNum, "0/0");
}

TEST_F(AlbumView, AtMostTenPhotosArePublishedAndUnpublishingForgetsTheUpload)
{
    std::vector<TPhotoSpec> photos;
    for (int id = 1; id <= 11; ++id) photos.push_back({id, id <= 10, id == 1});
    TAlbumView& view = Open({WithPhotos(photos)});
    view.btnPhotoLeftClick();  // the eleventh
    view.cbPublishClick(true);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Title, "launcher_album_full_title");
    EXPECT_EQ(Boxes[0].Text, "launcher_album_full");
    EXPECT_FALSE(view.cbPublish.Checked);
    EXPECT_EQ(view.CountPublished(), 10);

    view.btnPhotoRightClick();  // the first: published and uploaded
    view.cbPublishClick(false);
    view.btnPhotoLeftClick();
    view.cbPublishClick(true);
    EXPECT_TRUE(view.cbPublish.Checked);
    EXPECT_EQ(view.CountPublished(), 10);
    view.SaveProfiles();
    EXPECT_EQ(PhotoMarksOnDisk(Folder).substr(0, 2), "pu");
    EXPECT_EQ(PhotoMarksOnDisk(Folder).substr(30), "Pu");
    EXPECT_TRUE(AlbumDataVerifies(Folder));
}

TEST_F(AlbumView, DeletingShowsTheLastPhotoOrThePlaceholder)
{
    TAlbumView& view = Open({WithPhotos({{1}, {2}, {3}})});
    view.btnDeletePhotoClick();
    EXPECT_EQ(Questions, (TNames{"launcher_album_warning"}));
    EXPECT_FALSE(Folder.Exists("data/Game/Album/p_skipper_1.jpg"));
    EXPECT_FALSE(Folder.Exists("data/Game/Album/p_skipper_1_th.jpg"));
    EXPECT_EQ(view.lPhotoNum, "2/2");
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/p_skipper_3_th.jpg"));
    EXPECT_EQ(PhotoMarksOnDisk(Folder), "pu pu");
    EXPECT_TRUE(AlbumDataVerifies(Folder));

    AnswerYes = false;
    view.btnDeletePhotoClick();
    EXPECT_EQ(view.lPhotoNum, "2/2");
    AnswerYes = true;
    view.btnDeletePhotoClick();
    view.btnDeletePhotoClick();
    EXPECT_EQ(view.lPhotoNum, "0/0");
    EXPECT_TRUE(view.lNoPhotosVisible);
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/empty.jpg"));
    EXPECT_EQ(PhotoMarksOnDisk(Folder), "");
}

TEST_F(AlbumView, AThumbnailThatCannotBeDeletedKeepsThePhotoButTheEntryGoes)
{
    TAlbumView& view = Open({WithPhotos({{1}, {2}})});
    ::remove(Folder.Path("data/Game/Album/p_skipper_1_th.jpg").c_str());
    view.btnDeletePhotoClick();
    EXPECT_TRUE(Folder.Exists("data/Game/Album/p_skipper_1.jpg"));
    EXPECT_EQ(view.lPhotoNum, "1/1");
}

TEST_F(AlbumView, AnEntryWhoseNameLeavesTheAlbumShowsMissingAndTouchesNoFile)
{
    TProfileSpec spec = WithPhotos({{1, true, false}});
    spec.Signature = "../x";
    Folder.Write("data/Game/x_1.jpg", "outside");
    Folder.Write("data/Game/x_1_th.jpg", "outside");
    Folder.Write("data/Game/Album/p_.._x_1_th.jpg", "not this either");
    TAlbumView& view = Open({spec});
    EXPECT_TRUE(view.PhotoMissing);
    EXPECT_EQ(view.PhotoFile, Folder.Path("data/Game/Album/empty.jpg"));
    view.btnDeletePhotoClick();
    EXPECT_EQ(view.lPhotoNum, "0/0");
    EXPECT_EQ(Folder.Read("data/Game/x_1.jpg"), "outside");
    EXPECT_EQ(Folder.Read("data/Game/x_1_th.jpg"), "outside");
    EXPECT_TRUE(Folder.Exists("data/Game/Album/p_.._x_1_th.jpg"));
}

TEST_F(AlbumView, RegistrationLowersTheNameChecksItAndCreatesTheAccount)
{
    Server.SetAnswer(
        [](const TAlbumRequest& request) { return std::string(request.Field("action") == "check" ? "-free" : "-ok"); });
    TAlbumView& view = Open({WithPhotos({}, "")});
    Entered = "SeaWolf7";
    view.lAlbumURLClick();
    EXPECT_EQ(Prefilled, "skipper");
    EXPECT_EQ(Questions, (TNames{"launcher_album_free"}));
    EXPECT_EQ(Paths(), (TNames{"/user.php check", "/user.php create", "/sync.php stats"}));
    EXPECT_EQ(Server.Requests()[1].Field("username"), "seawolf7");
    EXPECT_EQ(Server.Requests()[2].Field("username"), "seawolf7");
    EXPECT_EQ(view.lAlbumURL.Text, "http://" + Server.Host() + "/seawolf7/");
    EXPECT_TRUE(view.btnAlbumSyncEnabled);
    EXPECT_TRUE(AlbumDataVerifies(Folder));
    // Now the link opens the album page.
    view.lAlbumURLClick();
    EXPECT_EQ(Opened, (TNames{"http://" + Server.Host() + "/seawolf7/"}));
}

TEST_F(AlbumView, RegistrationRefusesBadAndTakenNamesAndShowsErrors)
{
    const struct {
        const char* Entered;
        const char* Answer;
        const char* Title;
        size_t Requests;
    } cases[] = {
        {"", "-free", "launcher_album_badchars", 0},
        {"sea wolf", "-free", "launcher_album_badchars", 0},
        {"abcdefghijklmnop", "-free", "launcher_album_badchars", 0},
        {"seawolf", "-taken", "launcher_album_occupied", 1},
    };
    size_t before = 0;
    for (const auto& c : cases) {
        Server.SetAnswer([&c](const TAlbumRequest&) { return std::string(c.Answer); });
        Boxes.clear();
        if (!View) Open({WithPhotos({}, "")});
        Entered = c.Entered;
        View->lAlbumURLClick();
        ASSERT_EQ(Boxes.size(), 1u) << c.Entered;
        EXPECT_EQ(Boxes[0].Title, c.Title) << c.Entered;
        EXPECT_EQ(Server.Requests().size() - before, c.Requests) << c.Entered;
        before = Server.Requests().size();
    }
    // The server fails the creation: the album error box, nothing changed.
    Server.SetAnswer([](const TAlbumRequest& request) {
        return std::string(request.Field("action") == "check" ? "-free" : "-error");
    });
    Boxes.clear();
    Entered = "seawolf";
    View->lAlbumURLClick();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Title, "launcher_album_error");
    EXPECT_TRUE(Boxes[0].Error);
    EXPECT_EQ(View->lAlbumURL.Text, "launcher_album_register");
}

TEST_F(AlbumView, AManualUploadReportsEachStepAndSavesTheMarks)
{
    TAlbumView& view = Open({WithPhotos({{1, true, false}, {2, false, true}, {3, true, false}})});
    view.btnAlbumSyncClick();
    WaitForUploads();
    EXPECT_EQ(Paths(), (TNames{"/sync.php stats", "/sync.php sync", "/sync.php add", "/sync.php add"}));
    EXPECT_EQ(Statuses, (TNames{"", "launcher_album_upload_stats", "launcher_album_upload_pics (1/2)...",
                                "launcher_album_upload_pics (2/2)...", "launcher_album_upload_done"}));
    EXPECT_EQ(PhotoMarksOnDisk(Folder), "PU pu PU");
    EXPECT_TRUE(AlbumDataVerifies(Folder));
    EXPECT_EQ(view.btnAlbumSyncCaption, "launcher_btnAlbumSync");
    EXPECT_TRUE(view.btnAlbumSyncEnabled);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(AlbumView, AnUnknownAccountIsForgottenAndTheUploadCountsAsDone)
{
    TAlbumView& view = Open({WithPhotos({{1, true, false}})});
    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-unknown"); });
    view.btnAlbumSyncClick();
    WaitForUploads();
    EXPECT_EQ(view.lUploadState.Text, "launcher_album_upload_done");
    EXPECT_EQ(view.lAlbumURL.Text, "launcher_album_register");
    EXPECT_FALSE(view.btnAlbumSyncEnabled);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(AlbumView, AFailedUploadKeepsTheMarksAlreadyMadeWhileTheWindowGoesOn)
{
    const TServerMode modes[] = {TServerMode::Silent, TServerMode::CloseMidAnswer};
    // The server's threads count the photos they were sent.
    std::atomic<int> adds{0};
    for (const TServerMode mode : modes) {
        TAlbumView& view = Open({WithPhotos({{1, true, false}, {2, true, false}})});
        Boxes.clear();
        Statuses.clear();
        adds = 0;
        Server.SetAnswer([&adds, this, mode](const TAlbumRequest& request) {
            if (request.Field("action") == "add" && ++adds == 2) Server.Mode = mode;
            return std::string("-ok");
        });
        Server.Mode = TServerMode::Answer;
        view.btnAlbumSyncClick();
        // The window's thread keeps running its queue while the request hangs.
        int turnsWhileSending = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (view.UploadRunning() && std::chrono::steady_clock::now() < end) {
            view.RunQueue();
            turnsWhileSending += view.lUploadState.Text == "launcher_album_upload_pics (2/2)...";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        WaitForUploads();
        if (mode == TServerMode::Silent) EXPECT_GT(turnsWhileSending, 10);
        EXPECT_EQ(Statuses, (TNames{"", "launcher_album_upload_stats", "launcher_album_upload_pics (1/2)...",
                                    "launcher_album_upload_pics (2/2)...", "launcher_album_upload_failed"}));
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Title, "launcher_album_error");
        EXPECT_EQ(PhotoMarksOnDisk(Folder), "PU Pu");
        EXPECT_TRUE(AlbumDataVerifies(Folder));
        View.reset();
    }
}

TEST_F(AlbumView, AFailedCheckDisablesTheButtonButTheAutomaticUploadRuns)
{
    TProfileSpec other = WithPhotos({{4, true, false}}, "mate");
    other.Name = "Mate";
    other.Signature = "mate";
    TProfileSpec none = WithPhotos({{5, true, false}}, "");
    none.Name = "Nobody";
    none.Signature = "nobody";
    TAlbumView& view = Open({WithPhotos({{1, true, false}}), none, other}, false);
    view.cbProfilesChange(0);
    EXPECT_TRUE(view.IntegrityMismatch());
    EXPECT_FALSE(view.btnAlbumSyncEnabled);
    EXPECT_EQ(view.lAlbumURL.Text, "http://" + Server.Host() + "/skipper/");
    view.cbAlbumUpdatesClick(true);
    EXPECT_TRUE(Settings->SystemIni().ReadBool("General", "AlbumUpdates", false));
    WaitForUploads();
    EXPECT_EQ(Paths(), (TNames{"/sync.php stats", "/sync.php sync", "/sync.php add", "/sync.php stats",
                               "/sync.php sync", "/sync.php add"}));
    EXPECT_EQ(Server.Requests()[3].Field("username"), "mate");
    EXPECT_EQ(view.lUploadState.Text, "launcher_album_upload_all");
    EXPECT_EQ(PhotoMarksOnDisk(Folder, 2), "PU");
    EXPECT_TRUE(AlbumDataVerifies(Folder));
}

TEST_F(AlbumView, LanguageChangesDuringUploadsWaitAndNothingIsSentTwice)
{
    TProfileSpec other = WithPhotos({{4, true, false}, {6, true, false}}, "mate");
    other.Name = "Mate";
    other.Signature = "mate";
    Settings.reset();
    TAlbumView& view = Open({WithPhotos({{1, true, false}, {2, true, false}, {3, true, false}}), other});
    for (int round = 0; round < 30; ++round) {
        view.cbAlbumUpdatesClick(true);
        // What a language change does: the settings and the album again.
        for (int i = 0; i < 3; ++i) {
            view.LoadAll();
            view.cbProfilesChange(round % 2);
            view.RunQueue();
        }
        WaitForUploads();
        view.cbAlbumUpdatesClick(false);
    }
    int adds = 0;
    for (const TAlbumRequest& request : Server.Requests()) adds += request.Field("action") == "add";
    EXPECT_EQ(adds, 5);
    EXPECT_EQ(PhotoMarksOnDisk(Folder, 0), "PU PU PU");
    EXPECT_EQ(PhotoMarksOnDisk(Folder, 1), "PU PU");
    EXPECT_TRUE(AlbumDataVerifies(Folder));
}
