// The profile's statistics, settings and album over a small save-file
// document, and the demo world's template profile.
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "flow/Album.h"
#include "flow/GameStats.h"
#include "flow/ProfileSettings.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "render/Camera.h"
#include "sound/SoundManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TProfileDocument {
    TProfileDocument() : Document(LoadProfilesDocument(std::string(SEAWAY_DEMO_DIR) + "/Data/NewProfile.xml")) {}
    TXMLProfile Profile() const { return Document->DocumentElement().As<TXMLProfiles>().Profiles().Item(0); }
    std::unique_ptr<TXmlDocument> Document;
};

TImageFileData Picture(int width, int height)
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(static_cast<size_t>(width * height * 3), 200);
    return image;
}

}  // namespace

TEST(NewProfile, TheDemoTemplateHoldsACompleteProfile)
{
    const TProfileDocument document;
    const TXMLProfile profile = document.Profile();
    const TProfileRecord record = ReadProfileRecord(profile);
    EXPECT_EQ(record.CurrentDestination, "Island");
    // The island open, the second map locked until the career opens it.
    ASSERT_EQ(record.Destinations.size(), 2u);
    EXPECT_TRUE(record.Destinations[0].Unlocked);
    EXPECT_EQ(record.Destinations[0].Races.size(), 1u);
    EXPECT_EQ(record.Destinations[1].Scene, "russia_map3");
    EXPECT_FALSE(record.Destinations[1].Unlocked);
    EXPECT_EQ(record.Destinations[1].Races.size(), 1u);
    EXPECT_EQ(record.Boats.size(), 1u);
    EXPECT_EQ(record.CurrentBoat, 0);
    EXPECT_EQ(record.TutorialSent.size(), 15u);
    EXPECT_EQ(ReadStatsRecord(profile.Stats()).TrackPlays.size(), 2u);  // the demo's two music tracks
    EXPECT_EQ(ReadSponsorsRecord(profile.Sponsors()).size(), 12u);      // no sponsor and eleven
    const TSettingsRecord settings = ReadSettingsRecord(profile.Settings());
    EXPECT_EQ(settings.Visibility, 2);
    ReadAlbumRecord(profile.Album());
}

TEST(TGameStats, JukeboxOfAnotherLengthAndTheRunningParts)
{
    const TProfileDocument document;
    const TXMLStats stats = document.Profile().Stats();
    WriteStatsRecord(stats, {.TravelDist = 10, .PlayTime = 100, .TrackPlays = {4, 7}}, false);

    const TGameStats same(stats, 2);
    EXPECT_EQ(same.TrackPlays(1), 7);
    EXPECT_EQ(same.MostPlays(), 7);
    TGameStats other(stats, 3);
    EXPECT_EQ(other.TrackPlays(0) + other.TrackPlays(1) + other.TrackPlays(2), 0);
    EXPECT_EQ(other.MostPlays(), 1);
    other.AddTrackPlay(2);
    other.AddTrackPlay(2);
    EXPECT_EQ(other.MostPlays(), 2);
    other.AddFinishedRace(1);
    other.AddFinishedRace(4);
    EXPECT_EQ(other.Counters().FinishedRaces, 2);
    EXPECT_EQ(other.Counters().WonRaces, 1);

    // Two saves during one ride: the running part is added each time, once.
    for (int save = 0; save < 2; ++save) {
        other.SaveToXml(stats, false, 5, 30);
        EXPECT_FLOAT_EQ(stats.TravelDist(), 15) << save;
        EXPECT_FLOAT_EQ(stats.PlayTime(), 130) << save;
    }
    EXPECT_FLOAT_EQ(other.Counters().TravelDist, 10);
    // A settings-only save writes the jukebox alone.
    other.AddJump();
    other.SaveToXml(stats, true, 99, 99);
    EXPECT_EQ(stats.Jumps(), 0);
    EXPECT_EQ(stats.Jukebox().Tracks().Item(2).Played(), 2);
}

TEST(TProfileSettings, UnitsGainsAndViewDistances)
{
    TTempFolder folder("settings");
    folder.Write("System.ini", "[General]\n");
    folder.Write("Custom.ini", "[Visibility]\nNear=100\nMiddle=200\nFar=300\n");
    const TIniFile plain(folder.Path("System.ini"));
    const TIniFile custom(folder.Path("Custom.ini"));
    TSoundManager sound;
    const TProfileDocument document;
    const TXMLSettings node = document.Profile().Settings();

    TProfileSettings settings(node, plain);
    settings.SetMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(sound.GetMusicSource()->GetGain(), 0.91f);
    settings.SetMusicVolume(0);
    EXPECT_FLOAT_EQ(sound.GetMusicSource()->GetGain(), 0);
    settings.SetSfxVolume(0.5f);
    EXPECT_FLOAT_EQ(sound.GetMasterGain(), 0.5f);

    settings.SetMetricUnits(false);
    EXPECT_EQ(settings.SpeedUnit(), "mph");
    EXPECT_EQ(settings.DistanceUnit(), "mil");
    EXPECT_NEAR(settings.ToSpeedUnit(100), 62.1371192, 1e-4);
    EXPECT_NEAR(settings.ToAltitudeUnit(100), 328.08399, 1e-3);
    settings.SetMetricUnits(true);
    EXPECT_FLOAT_EQ(settings.ToSpeedUnit(100), 100);

    struct TCase {
        const TIniFile& Ini;
        int Visibility;
        int Stored;
        float FarClip;
    };
    for (const TCase& c : {TCase{plain, 1, 1, 500}, TCase{plain, 2, 2, 1200}, TCase{plain, 3, 3, 2000},
                           TCase{custom, 1, 1, 100}, TCase{custom, 3, 3, 300}, TCase{plain, 0, 1, 500},
                           TCase{plain, 7, 3, 2000}, TCase{plain, -2147483647, 1, 500}}) {
        node.SetVisibility(c.Visibility);
        const TProfileSettings read(node, c.Ini);
        EXPECT_EQ(read.Visibility(), c.Stored) << c.Visibility;
        EXPECT_FLOAT_EQ(FarClipOverride, c.FarClip) << c.Visibility;
    }
    FarClipOverride = 0;
}

TEST(TAlbum, PhotosTheirFilesAndTheirIds)
{
    TTempFolder folder("album");
    const TProfileDocument document;
    const TXMLAlbum node = document.Profile().Album();
    std::vector<std::string> log;
    int made = 0;
    TAlbum album(
        node, folder.Root + "Game\\Album\\",  // spelled as the file services give it
        [&] {
            ++made;
            return MakeAlbumSignature("Anna-Maria 2");
        },
        [&](const std::string& source, const std::string& text) { log.push_back(source + ": " + text); });
    EXPECT_EQ(CurrentAlbum, &album);
    EXPECT_EQ(album.Signature(), "annamaria2");
    EXPECT_EQ(album.Signature(), "annamaria2");
    EXPECT_EQ(made, 1);

    // A wide window is padded to 4:3 before scaling, a 4:3 one is not: the
    // top row of the wide one's photo is black.
    TPhoto& wide = album.AddPhoto(Picture(1280, 720), 1280, 720);
    TPhoto& square = album.AddPhoto(Picture(1024, 768), 1024, 768);
    EXPECT_EQ(wide.FileName(false), "p_annamaria2_1.jpg");
    EXPECT_EQ(square.FileName(true), "p_annamaria2_2_th.jpg");
    for (const TPhoto* photo : {&wide, &square}) {
        const auto big = LoadPictureImage(folder.Path("Game/Album/" + photo->FileName(false)));
        const auto small = LoadPictureImage(folder.Path("Game/Album/" + photo->FileName(true)));
        EXPECT_EQ(big->Width * 1000 + big->Height, 640480);
        EXPECT_EQ(small->Width * 1000 + small->Height, 256256);
        const uint8_t topRow = big->Pixels[big->Pixels.size() - 3 * 320];  // mid top, bottom-up rows
        if (photo == &wide)
            EXPECT_LT(topRow, 20);
        else
            EXPECT_GT(topRow, 180);
    }

    // Deleting the last photo never gives its id again.
    square.Deleted = true;
    EXPECT_EQ(album.VisibleCount(), 1);
    album.PurgeDeleted();
    EXPECT_FALSE(folder.Exists("Game/Album/p_annamaria2_2.jpg"));
    EXPECT_EQ(album.AddPhoto(Picture(64, 48), 640, 480).Id, 3);
    album.Photo(0).Deleted = true;
    album.PurgeDeleted();
    album.Photo(0).Deleted = true;
    std::remove(folder.Path("Game/Album/p_annamaria2_3_th.jpg").c_str());
    album.PurgeDeleted();
    EXPECT_EQ(log, (std::vector<std::string>{"Photo: p_annamaria2_3_th.jpg already deleted"}));

    // Published photos, deleted ones not counted; the save writes them all.
    for (int i = 0; i < 11; ++i) album.AddPhoto(Picture(8, 6), 640, 480).SetPublish(i < 10);
    EXPECT_TRUE(album.IsPublishFull());
    album.Photo(0).Deleted = true;
    EXPECT_FALSE(album.IsPublishFull());
    EXPECT_EQ(album.VisibleIndex(5), 4);
    album.SaveToXml(node);
    EXPECT_EQ(node.Photos().Count(), 11);
    EXPECT_EQ(node.LastId(), 14);
    EXPECT_EQ(node.Signature(), "annamaria2");
}

TEST(TAlbum, AStoredSignatureIsKeptOnlyWhenItIsSafe)
{
    const TProfileDocument document;
    const TXMLAlbum node = document.Profile().Album();
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, std::string>>{
             {"kept7", "kept7"}, {"../x", "made"}, {"", "made"}, {"Upper", "made"}}) {
        node.SetSignature(stored);
        const TAlbum album(node, "/nonexistent/", [] { return std::string("made"); });
        EXPECT_EQ(album.Signature(), expected) << stored;
    }
    EXPECT_EQ(CurrentAlbum, nullptr);
}
