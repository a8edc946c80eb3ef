// The album client against a server of the test's own on 127.0.0.1: the
// requests' fields in order, the answers' effects on the profiles document,
// and requests that end within their limits when the server misbehaves.
#include "launcher/Synchronizer.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "launcher/AlbumFixture.h"
#include "launcher/TestAlbumServer.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

using TNames = std::vector<std::string>;

class Synchronizer : public ::testing::Test {
protected:
    // The document of the given profiles, loaded, and a synchronizer of the
    // first profile talking to host.
    TSynchronizer& Open(const std::vector<TProfileSpec>& profiles, const std::string& host)
    {
        WriteAlbumData(Folder, profiles);
        Ini.WriteString("General", "AlbumHost", host);
        Ini.WriteString("General", "RegionId", "fr");
        Profiles = std::make_unique<TAlbumProfiles>(Folder.Path("data/"), AlbumTestSalt);
        Profiles->Load();
        Sync = std::make_unique<TSynchronizer>(Ini, *Profiles, 0);
        Sync->Limits = {2, 1, 1, 4};
        Sync->Events.Status = [this](const std::string& key, const std::string& suffix) {
            Statuses.push_back(key + suffix);
        };
        Sync->Events.Refused = [this](const std::string& answer) { Refusals.push_back(answer); };
        return *Sync;
    }

    std::string Marks()
    {
        return Profiles->Access([](const TXMLProfiles& root) {
            std::string marks;
            for (const TAlbumPhoto& photo : TAlbumProfiles::Photos(root.Profiles().Item(0))) {
                if (!marks.empty()) marks += " ";
                marks += std::string(photo.Publish ? "P" : "p") + (photo.Uploaded ? "U" : "u");
            }
            return marks;
        });
    }

    TTempFolder Folder{"album-sync"};
    TIniFile Ini{""};
    TTestAlbumServer Server;
    std::unique_ptr<TAlbumProfiles> Profiles;
    std::unique_ptr<TSynchronizer> Sync;
    TNames Statuses;
    TNames Refusals;
};

TProfileSpec Registered(std::vector<TPhotoSpec> photos = {})
{
    TProfileSpec spec;
    spec.Username = "skipper";
    spec.Photos = std::move(photos);
    return spec;
}

}  // namespace

TEST(SynchronizerNames, OnlyLowerCaseLettersAndDigitsUpToFifteen)
{
    const struct {
        const char* Name;
        bool Valid;
    } cases[] = {
        {"abcdefghijklmno", true}, {"abcdefghijklmnop", false}, {"sea2wolf", true},   {"sea wolf", false},
        {"Seawolf", false},        {"sea_wolf", false},         {"s\xc3\xa9", false}, {"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(TSynchronizer::IsValidName(c.Name), c.Valid) << "\"" << c.Name << "\"";
}

TEST_F(Synchronizer, AccountRequestsGoToTheUserScriptWithTheirFieldsInOrder)
{
    Server.SetAnswer([](const TAlbumRequest& request) {
        if (request.Field("action") == "check")
            return std::string(request.Field("username") == "free1" ? "-free" : "-taken");
        return std::string("-ok");
    });
    TSynchronizer& sync = Open({TProfileSpec()}, Server.Host());
    EXPECT_TRUE(sync.IsNameFree("free1"));
    EXPECT_FALSE(sync.IsNameFree("other"));
    EXPECT_TRUE(sync.CreateUser("free1", 3600.6f));
    EXPECT_EQ(sync.UserName(), "free1");
    EXPECT_EQ(sync.AlbumURL(), "http://" + Server.Host() + "/free1/");

    const std::vector<TAlbumRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Path, "/user.php");
    EXPECT_EQ(requests[0].Names(), (TNames{"action", "username"}));
    EXPECT_EQ(requests[0].Field("username"), "free1");
    EXPECT_EQ(requests[2].Path, "/user.php");
    EXPECT_EQ(requests[2].Names(), (TNames{"action", "username", "playtime", "lang"}));
    EXPECT_EQ(requests[2].Field("action"), "create");
    EXPECT_EQ(requests[2].Field("playtime"), "3601");
    EXPECT_EQ(requests[2].Field("lang"), "fr");
}

TEST_F(Synchronizer, CreateAnswersOtherThanOkLeaveTheNameAndErrorRaises)
{
    TSynchronizer& sync = Open({TProfileSpec()}, Server.Host());
    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-error"); });
    EXPECT_EQ(ErrorOf<EEngineError>([&] { sync.CreateUser("sea", 1); }), "-error");
    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-ok "); });
    EXPECT_FALSE(sync.CreateUser("sea", 1));
    EXPECT_EQ(sync.UserName(), "");
}

TEST_F(Synchronizer, StatsSendTheProfileAndZeroForMissingBoats)
{
    TSynchronizer& sync = Open({Registered()}, Server.Host());
    sync.UploadStats();
    const std::vector<TAlbumRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TAlbumRequest& stats = requests[0];
    EXPECT_EQ(stats.Path, "/sync.php");
    EXPECT_EQ(stats.Names(), (TNames{"username", "action", "earnings", "fans", "distance", "boat1", "boat2", "boat3"}));
    EXPECT_EQ(stats.Field("username"), "skipper");
    EXPECT_EQ(stats.Field("action"), "stats");
    EXPECT_EQ(stats.Field("earnings"), "1250");
    EXPECT_EQ(stats.Field("fans"), "42");
    EXPECT_EQ(stats.Field("distance"), "120.75");
    EXPECT_EQ(stats.Field("boat1"), "3");
    EXPECT_EQ(stats.Field("boat2"), "0");
    EXPECT_EQ(stats.Field("boat3"), "0");
    EXPECT_EQ(Statuses, (TNames{"launcher_album_upload_stats"}));

    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-unknown"); });
    EXPECT_EQ(ErrorOf<EUnknownUser>([&] { sync.UploadStats(); }), "Unknown account!");
}

TEST_F(Synchronizer, PhotoListNamesThePublishedPhotosAndOkForgetsUnpublishedUploads)
{
    TSynchronizer& sync = Open({Registered({{4, true, true}, {7, false, true}, {9, true, false}})}, Server.Host());
    sync.SyncPhotoList();
    EXPECT_EQ(Marks(), "PU pu Pu");
    const TAlbumRequest list = Server.Requests().at(0);
    EXPECT_EQ(list.Names(), (TNames{"username", "action", "photo0", "photo1", "photos"}));
    EXPECT_EQ(list.Field("photo0"), "4");
    EXPECT_EQ(list.Field("photo1"), "9");
    EXPECT_EQ(list.Field("photos"), "2");

    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-unknown"); });
    EXPECT_EQ(ErrorOf<EUnknownUser>([&] { sync.SyncPhotoList(); }), "Unknown account!");
}

TEST_F(Synchronizer, PhotoListOfAnAlbumWithNothingPublished)
{
    TSynchronizer& sync = Open({Registered({{1, false, false}})}, Server.Host());
    Server.SetAnswer([](const TAlbumRequest&) { return std::string("-fine"); });
    sync.SyncPhotoList();
    const TAlbumRequest list = Server.Requests().at(0);
    EXPECT_EQ(list.Names(), (TNames{"username", "action", "photos"}));
    EXPECT_EQ(list.Field("photos"), "0");
}

TEST_F(Synchronizer, NewPhotosGoUpAsJpegFilesWithTheirLocalTimeCountedAsUtc)
{
    // Two hours east of Greenwich all year: the local time is UTC + 2 h.
    const char* oldZone = std::getenv("TZ");
    const std::string savedZone = oldZone != nullptr ? oldZone : "";
    ::setenv("TZ", "TST-2", 1);
    ::tzset();

    TSynchronizer& sync =
        Open({Registered({{4, true, true}, {5, true, false}, {6, false, false}, {8, true, false}, {9, true, false}})},
             Server.Host());
    ::remove(Folder.Path("data/Game/Album/p_skipper_8.jpg").c_str());
    const timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(Folder.Path("data/Game/Album/p_skipper_5.jpg").c_str(), times);
    sync.UploadNewPhotos();

    if (oldZone != nullptr)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    const std::vector<TAlbumRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const TAlbumRequest& add = requests[0];
    EXPECT_EQ(add.Path, "/sync.php");
    EXPECT_EQ(add.Names(), (TNames{"username", "action", "number", "taken", "photo"}));
    EXPECT_EQ(add.Field("action"), "add");
    EXPECT_EQ(add.Field("number"), "5");
    EXPECT_EQ(add.Field("taken"), std::to_string(1000000000 + 7200));
    EXPECT_EQ(add.Fields[4].Value, "JPEG bytes of p_skipper_5.jpg");
    EXPECT_EQ(add.Fields[4].ContentType, "image/jpeg");
    EXPECT_EQ(add.Fields[4].FileName, "p_skipper_5.jpg");
    EXPECT_EQ(requests[1].Field("number"), "9");
    // The missing file is skipped without counting.
    EXPECT_EQ(Statuses, (TNames{"launcher_album_upload_pics (1/3)...", "launcher_album_upload_pics (2/3)...",
                                "launcher_album_upload_pics (2/3)..."}));
    EXPECT_EQ(Marks(), "PU PU pu Pu PU");
}

TEST_F(Synchronizer, ARefusedPhotoStopsTheLoopAfterItsAnswerIsShown)
{
    TSynchronizer& sync = Open({Registered({{1, true, false}, {2, true, false}})}, Server.Host());
    Server.SetAnswer([](const TAlbumRequest&) { return std::string("Too big!"); });
    sync.UploadNewPhotos();
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Refusals, (TNames{"Too big!"}));
    EXPECT_EQ(Marks(), "Pu Pu");
}

TEST_F(Synchronizer, ABrokenServerFailsTheRequestWithinItsLimits)
{
    const struct {
        const char* What;
        TServerMode Mode;
        bool ClosedPort;
        int Status;
    } cases[] = {
        {"never answers", TServerMode::Silent, false, 200},
        {"closes half-way", TServerMode::CloseMidAnswer, false, 200},
        {"nothing listens", TServerMode::Answer, true, 200},
        {"HTTP error", TServerMode::Answer, false, 500},
    };
    for (const auto& c : cases) {
        Server.Mode = c.Mode;
        Server.Status = c.Status;
        TSynchronizer& sync =
            Open({Registered()},
                 c.ClosedPort ? "127.0.0.1:" + std::to_string(TTestAlbumServer::ClosedPort()) : Server.Host());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(ErrorOf<EEngineError>([&] { sync.UploadStats(); }).find("TSynchronizer.PostForm: sync.php: "),
                  std::string::npos)
            << c.What;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << c.What;
    }
}

TEST_F(Synchronizer, AnOversizedAnswerFailsTheRequest)
{
    TSynchronizer& sync = Open({Registered()}, Server.Host());
    Server.SetAnswer([](const TAlbumRequest&) { return std::string(70000, 'x'); });
    EXPECT_NE(ErrorOf<EEngineError>([&] { sync.UploadStats(); }).find("TSynchronizer.PostForm: sync.php: "),
              std::string::npos);
}

TEST_F(Synchronizer, TheAlbumPageKeepsAStoredUserNameInsideItsPath)
{
    TProfileSpec spec = Registered();
    spec.Username = "a/../b?c d";
    TSynchronizer& sync = Open({spec}, Server.Host());
    EXPECT_EQ(sync.AlbumURL(), "http://" + Server.Host() + "/a%2F..%2Fb%3Fc%20d/");
}

TEST_F(Synchronizer, AHostThatIsNoPlainHostNameIsRefusedBeforeAnyRequest)
{
    for (const char* host : {"evil.example/x?", "user@127.0.0.1", "127.0.0.1 /"}) {
        TSynchronizer& sync = Open({Registered()}, host);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { sync.UploadStats(); }),
                  "TSynchronizer: the album host is not a plain host name")
            << host;
    }
}

TEST_F(Synchronizer, PhotosWithoutAUsableNameAreNeverReadNorListed)
{
    TProfileSpec spec = Registered({{1, true, false}});
    spec.Signature = "../x";
    TSynchronizer& sync = Open({spec}, Server.Host());
    Folder.Write("data/Game/x_1.jpg", "outside the album");
    sync.SyncPhotoList();
    sync.UploadNewPhotos();
    const std::vector<TAlbumRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Field("photos"), "0");
}
