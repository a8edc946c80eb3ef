#include "launcher/AlbumProfiles.h"

#include "core/Conversions.h"
#include "core/PathMapping.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"

#include <filesystem>

namespace {

// The album element, or a null view when the profile has none: reading must
// not add one.
TXmlElement AlbumOf(const TXMLProfile& profile)
{
    return profile.HasChildElement("Album") ? profile.Child("Album") : TXmlElement();
}

std::string TextOf(const TXmlElement& element, std::string_view name)
{
    if (!element || !element.HasChildElement(name)) return {};
    return element.Child(name).Text();
}

bool FlagOf(const TXmlElement& element, std::string_view name, bool& value)
{
    if (!element.HasChildElement(name)) {
        value = false;
        return true;
    }
    return TryStrToBool(TrimBlanks(element.Child(name).Text()), value);
}

}  // namespace

TAlbumProfiles::TAlbumProfiles(std::string dataFolder, std::string salt)
    : Folder(dataFolder + "Game\\Album\\"),
      DataFolder(std::move(dataFolder)),
      Salt(std::move(salt)),
      Document(NewProfilesDocument())
{
}

void TAlbumProfiles::Load()
{
    std::lock_guard<std::mutex> lock(Mutex);
    const std::string found = FindProfilesFile(DataFolder);
    Mismatch = false;
    if (found.empty()) {
        Path = ResolvePath(DataFolder + "Game\\Profiles.xml");
        Document = NewProfilesDocument(Path);
        return;
    }
    Path = found;
    try {
        Document = LoadProfilesDocument(found);
    } catch (...) {
        Document = NewProfilesDocument(Path);
        throw;
    }
    Mismatch = !VerifyProfilesIntegrity(Root(), Salt);
}

bool TAlbumProfiles::IntegrityMismatch() const { return Mismatch; }

void TAlbumProfiles::Save()
{
    std::lock_guard<std::mutex> lock(Mutex);
    if (Path.empty()) Path = ResolvePath(DataFolder + "Game\\Profiles.xml");
    StoreProfilesIntegrity(Root(), Salt);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), ignored);
    // A file that failed its check is no good backup.
    WriteProfilesFile(Root(), Path, !Mismatch);
}

TXMLProfiles TAlbumProfiles::Root() const { return Document->DocumentElement().As<TXMLProfiles>(); }

int TAlbumProfiles::ProfileCount(const TXMLProfiles& root) { return root.Profiles().Count(); }

std::string TAlbumProfiles::Signature(const TXMLProfile& profile) { return TextOf(AlbumOf(profile), "Signature"); }

std::string TAlbumProfiles::Username(const TXMLProfile& profile) { return TextOf(AlbumOf(profile), "Username"); }

std::vector<TAlbumPhoto> TAlbumProfiles::Photos(const TXMLProfile& profile)
{
    std::vector<TAlbumPhoto> photos;
    const TXmlElement album = AlbumOf(profile);
    if (!album) return photos;
    const bool safe = IsSafeAlbumSignature(TextOf(album, "Signature"));
    for (const TXmlElement& entry : album.Children("Photo")) {
        TAlbumPhoto photo;
        int32_t id = 0;
        const bool numeric = entry.HasChildElement("Id") && TryStrToInt(TrimBlanks(entry.Child("Id").Text()), id);
        const bool flags = FlagOf(entry, "Publish", photo.Publish) && FlagOf(entry, "Uploaded", photo.Uploaded);
        photo.Id = id;
        photo.Usable = safe && numeric && flags && id >= 0;
        photos.push_back(photo);
    }
    return photos;
}

TAlbumPhoto TAlbumProfiles::Photo(const TXMLProfile& profile, int index)
{
    const std::vector<TAlbumPhoto> photos = Photos(profile);
    if (index < 0 || index >= static_cast<int>(photos.size())) return {};
    return photos[static_cast<size_t>(index)];
}

std::string TAlbumProfiles::PhotoPath(const TXMLProfile& profile, int index, bool thumbnail) const
{
    const TAlbumPhoto photo = Photo(profile, index);
    if (!photo.Usable) return {};
    const std::string name = PhotoFileName(Signature(profile), photo.Id, thumbnail);
    if (name.empty()) return {};
    return ResolvePath(Folder + name);
}
