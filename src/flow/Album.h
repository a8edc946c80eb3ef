// The photo album of the selected profile and its photos, kept as JPEG files
// in the user's album folder with an entry per photo in the save file.
//
// TAlbum is owned by the game state, built from the profile's "Album" element
// and written back into it; while it exists it is the global CurrentAlbum.
// It owns its TPhoto objects; a photo reference stays valid until
// PurgeDeleted or the album goes. File names come from the signature alone
// (SaveFileAlbum.h), so nothing is ever written or erased outside the album
// folder.
#pragma once

#include "flow/SaveFileRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImageFileData;
class TAlbum;

class TPhoto {
public:
    TPhoto(const TAlbum& album, int id, bool publish, bool uploaded);

    // "p_<signature>_<id>.jpg" or its "_th" thumbnail, in the album folder.
    std::string FileName(bool thumbnail) const;
    void SetPublish(bool on) { Publish = on; }
    // The thumbnail, then the photo; a missing one logs "<file> already
    // deleted" under "Photo".
    void DeleteFiles() const;
    // Padded with black to 4:3 when the window is wider than 1.34, then
    // 640 x 480 at quality 95 and 256 x 256 at quality 100, progressive.
    // The album folder is made when missing.
    void WriteFiles(const TImageFileData& image, int windowWidth, int windowHeight) const;

    int Id = 0;
    bool Publish = false;
    bool Uploaded = false;
    bool Deleted = false;  // in memory only, until purged

private:
    const TAlbum& Album;
};

class TAlbum {
public:
    // makeSignature gives the profile's signature when the file stores none
    // that is usable (UniqueAlbumSignature); log receives source and text.
    using TSignatureMaker = std::function<std::string()>;
    using TLog = std::function<void(const std::string& source, const std::string& text)>;

    TAlbum(const TXMLAlbum& album, std::string albumFolder, TSignatureMaker makeSignature, TLog log = {});
    ~TAlbum();
    TAlbum(const TAlbum&) = delete;
    TAlbum& operator=(const TAlbum&) = delete;

    // The stored one, else made once and kept.
    const std::string& Signature() const;
    const std::string& AlbumFolder() const { return Folder; }
    bool HasUserName() const { return UserNameSet; }
    int LastId() const { return LastPhotoId; }

    TPhoto& Photo(int index) const;
    int PhotoCount() const { return static_cast<int>(Photos.size()); }
    int VisibleCount() const;
    int PublishedCount() const;
    bool IsPublishFull() const { return PublishedCount() > 9; }
    // Photos not marked deleted before position min(index, count - 1).
    int VisibleIndex(int index) const;

    // A new photo with the next id, its files written from the image.
    TPhoto& AddPhoto(const TImageFileData& image, int windowWidth, int windowHeight);
    // Deletes the files of every photo marked deleted and drops them.
    void PurgeDeleted();
    void SaveToXml(const TXMLAlbum& album) const;

    void Log(const std::string& source, const std::string& text) const;

private:
    std::vector<std::unique_ptr<TPhoto>> Photos;
    int LastPhotoId = 0;
    mutable std::string StoredSignature;
    bool UserNameSet = false;
    std::string Folder;
    TSignatureMaker MakeSignature;
    TLog LogSink;
};

extern TAlbum* CurrentAlbum;
