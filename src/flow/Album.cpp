#include "flow/Album.h"

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/PathMapping.h"
#include "flow/SaveFileAlbum.h"

#include <algorithm>
#include <filesystem>

TAlbum* CurrentAlbum = nullptr;

TPhoto::TPhoto(const TAlbum& album, int id, bool publish, bool uploaded)
    : Id(id), Publish(publish), Uploaded(uploaded), Album(album)
{
}

std::string TPhoto::FileName(bool thumbnail) const { return PhotoFileName(Album.Signature(), Id, thumbnail); }

void TPhoto::DeleteFiles() const
{
    DeletePhotoFiles(Album.AlbumFolder(), Album.Signature(), Id,
                     [this](const std::string& source, const std::string& text) { Album.Log(source, text); });
}

void TPhoto::WriteFiles(const TImageFileData& image, int windowWidth, int windowHeight) const
{
    const std::string photo = FileName(false);
    const std::string thumbnail = FileName(true);
    ENGINE_ASSERT(!photo.empty(), "TPhoto: no usable album signature");
    std::error_code ignored;
    std::filesystem::create_directories(ResolvePath(Album.AlbumFolder()), ignored);

    TImageFileData picture = image;
    if (windowHeight > 0 && static_cast<double>(windowWidth) / windowHeight > 1.34) picture.PadTo4x3();
    TImageFileData small = picture;
    picture.Rescale(640, 480);
    picture.SaveJPEG(Album.AlbumFolder() + photo, 95, true);
    small.Rescale(256, 256);
    small.SaveJPEG(Album.AlbumFolder() + thumbnail, 100, true);
}

TAlbum::TAlbum(const TXMLAlbum& album, std::string albumFolder, TSignatureMaker makeSignature, TLog log)
    : Folder(std::move(albumFolder)), MakeSignature(std::move(makeSignature)), LogSink(std::move(log))
{
    const TAlbumRecord record = ReadAlbumRecord(album);
    LastPhotoId = record.LastId;
    UserNameSet = !album.Username().empty();
    // A usable stored signature is kept, so the photos keep their files even
    // after the player is renamed; anything else is made anew.
    if (IsSafeAlbumSignature(record.Signature)) {
        StoredSignature = record.Signature;
    } else if (!record.Signature.empty()) {
        Log("Photo", "Stored album signature \"" + record.Signature + "\" is not usable: a new one is made");
    }
    for (const TPhotoRecord& photo : record.Photos)
        Photos.push_back(std::make_unique<TPhoto>(*this, photo.Id, photo.Publish, photo.Uploaded));
    CurrentAlbum = this;
}

TAlbum::~TAlbum()
{
    if (CurrentAlbum == this) CurrentAlbum = nullptr;
}

const std::string& TAlbum::Signature() const
{
    if (StoredSignature.empty() && MakeSignature) StoredSignature = MakeSignature();
    return StoredSignature;
}

TPhoto& TAlbum::Photo(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < PhotoCount(), "TAlbum.Photo: no photo " + std::to_string(index));
    return *Photos[static_cast<size_t>(index)];
}

int TAlbum::VisibleCount() const
{
    return static_cast<int>(std::count_if(Photos.begin(), Photos.end(), [](const auto& p) { return !p->Deleted; }));
}

int TAlbum::PublishedCount() const
{
    return static_cast<int>(
        std::count_if(Photos.begin(), Photos.end(), [](const auto& p) { return !p->Deleted && p->Publish; }));
}

int TAlbum::VisibleIndex(int index) const
{
    const int end = std::min(index, PhotoCount() - 1);
    int visible = 0;
    for (int i = 0; i < end; ++i)
        if (!Photos[static_cast<size_t>(i)]->Deleted) ++visible;
    return visible;
}

TPhoto& TAlbum::AddPhoto(const TImageFileData& image, int windowWidth, int windowHeight)
{
    auto photo = std::make_unique<TPhoto>(*this, LastPhotoId + 1, false, false);
    photo->WriteFiles(image, windowWidth, windowHeight);
    // The id is used up only once its files are there.
    ++LastPhotoId;
    Photos.push_back(std::move(photo));
    return *Photos.back();
}

void TAlbum::PurgeDeleted()
{
    for (const auto& photo : Photos)
        if (photo->Deleted) photo->DeleteFiles();
    std::erase_if(Photos, [](const auto& photo) { return photo->Deleted; });
}

void TAlbum::SaveToXml(const TXMLAlbum& album) const
{
    TAlbumRecord record;
    record.LastId = LastPhotoId;
    record.Signature = Signature();
    for (const auto& photo : Photos) record.Photos.push_back({photo->Id, photo->Publish, photo->Uploaded});
    WriteAlbumRecord(album, record);
}

void TAlbum::Log(const std::string& source, const std::string& text) const
{
    if (LogSink) LogSink(source, text);
}
