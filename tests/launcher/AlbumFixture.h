// A data folder with a signed "Game\Profiles.xml" and album photo files, as
// the game leaves them, for the album tests.
#pragma once

#include "core/Conversions.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

struct TPhotoSpec {
    int Id = 1;
    bool Publish = false;
    bool Uploaded = false;
};

struct TProfileSpec {
    std::string Name = "Skipper";
    std::string Signature = "skipper";
    std::string Username;
    std::vector<TPhotoSpec> Photos;
    std::vector<int> Boats = {3};
    int Earnings = 1250;
    int Popularity = 42;
    float RaceDist = 100.5f;
    float TravelDist = 20.25f;
    float PlayTime = 3600.4f;
};

inline const char* const AlbumTestSalt = "test-salt";

// Writes Profiles.xml under folder's "data/Game/", signed with the test salt
// unless broken, and each photo's full file and thumbnail (a few bytes that
// name the file) unless withFiles is false.
inline void WriteAlbumData(const TTempFolder& folder, const std::vector<TProfileSpec>& profiles, bool signedWell = true,
                           bool withFiles = true)
{
    const std::string path = folder.Path("data/Game/Profiles.xml");
    folder.Write("data/Game/Album/empty.jpg", "placeholder");
    const std::unique_ptr<TXmlDocument> document = NewProfilesDocument(path);
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    for (const TProfileSpec& spec : profiles) {
        const TXMLProfile profile = root.Profiles().Add();
        profile.SetPlayerName(spec.Name);
        profile.SetPopularity(spec.Popularity);
        for (const int assembly : spec.Boats) profile.Garage().Boats().Add().SetAssembly(assembly);
        profile.Stats().SetEarnings(spec.Earnings);
        profile.Stats().SetTravelDist(spec.TravelDist);
        profile.Stats().SetRaceDist(spec.RaceDist);
        profile.Stats().SetPlayTime(spec.PlayTime);
        profile.Album().SetSignature(spec.Signature);
        profile.Album().SetUsername(spec.Username);
        for (const TPhotoSpec& photo : spec.Photos) {
            const TXMLPhoto entry = profile.Album().Photos().Add();
            entry.SetId(photo.Id);
            entry.SetPublish(photo.Publish);
            entry.SetUploaded(photo.Uploaded);
            const std::string name = PhotoFileName(spec.Signature, photo.Id, false);
            if (withFiles && !name.empty()) {
                folder.Write("data/Game/Album/" + name, "JPEG bytes of " + name);
                folder.Write("data/Game/Album/" + PhotoFileName(spec.Signature, photo.Id, true), "thumbnail");
            }
        }
    }
    StoreProfilesIntegrity(root, signedWell ? AlbumTestSalt : "another salt");
    WriteProfilesFile(root, path, false);
}

// The profiles file as it is on disk now, and whether it verifies.
inline bool AlbumDataVerifies(const TTempFolder& folder)
{
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("data/Game/Profiles.xml"));
    return VerifyProfilesIntegrity(document->DocumentElement().As<TXMLProfiles>(), AlbumTestSalt);
}

// Publish/Uploaded of the photos of the profile on disk, as "PU" letters
// ("pu" when off), one pair per photo.
inline std::string PhotoMarksOnDisk(const TTempFolder& folder, int profile = 0)
{
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(folder.Path("data/Game/Profiles.xml"));
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    const TSaveList<TXMLPhoto> photos = root.Profiles().Item(profile).Album().Photos();
    std::string marks;
    for (int i = 0; i < photos.Count(); ++i) {
        if (!marks.empty()) marks += " ";
        marks += photos.Item(i).Publish() ? "P" : "p";
        marks += photos.Item(i).Uploaded() ? "U" : "u";
    }
    return marks;
}
