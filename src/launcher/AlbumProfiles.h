// The launcher's copy of the save file "Game\Profiles.xml" and the album
// folder beside it, shared by the window thread and the upload threads.
//
// TAlbumProfiles owns the parsed document. Every read or change of it and
// every save take its one lock, held only for that access: callers go
// through Access, which hands the root to a function while the lock is held.
// Node views must not leave that function; outside it, profiles and photos
// are addressed by their index.
//
// Unlike the game, the launcher keeps a document whose digest did not match
// (the album is shown, the upload button is not offered); the next save
// stores a new digest. Reading, the digest and the safe write are the
// save-file library's.
//
// Photo files are named only by the library (an a-z0-9 signature and the
// numeric id), so every path stays in the album folder; a photo entry whose
// signature or id is anything else counts as missing and its files are never
// opened or deleted.
#pragma once

#include "core/XmlBinding.h"
#include "flow/SaveFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the launcher reads of one Photo entry.
struct TAlbumPhoto {
    int Id = 0;
    bool Publish = false;
    bool Uploaded = false;
    bool Usable = false;  // a safe signature and a numeric id
};

class TAlbumProfiles final {
public:
    // dataFolder ends in a separator; salt is System.ini's [Profiles]
    // IntegritySalt (or the default).
    TAlbumProfiles(std::string dataFolder, std::string salt);

    // Reads the save file; a missing one gives an empty document. Broken XML
    // raises EEngineError naming the file and leaves an empty document.
    void Load();
    // The stored digest did not match the loaded file.
    bool IntegrityMismatch() const;
    // Stores the digest and writes the file safely ("Game\Profiles.xml" when
    // there was none). Raises EEngineError naming the file; the file on disk
    // is then as it was.
    void Save();

    template <class F>
    auto Access(F&& function)
    {
        std::lock_guard<std::mutex> lock(Mutex);
        return function(Root());
    }

    const std::string& AlbumFolder() const { return Folder; }
    const std::string& FileName() const { return Path; }

    // Helpers for use inside Access.
    static int ProfileCount(const TXMLProfiles& root);
    // The album's Signature, Username and photos, read without making any
    // missing element.
    static std::string Signature(const TXMLProfile& profile);
    static std::string Username(const TXMLProfile& profile);
    static std::vector<TAlbumPhoto> Photos(const TXMLProfile& profile);
    static TAlbumPhoto Photo(const TXMLProfile& profile, int index);
    // The full path of a photo file of that album, or "" when the entry is
    // not usable.
    std::string PhotoPath(const TXMLProfile& profile, int index, bool thumbnail) const;

private:
    TXMLProfiles Root() const;

    std::string Folder;
    std::string DataFolder;
    std::string Salt;
    std::string Path;
    std::mutex Mutex;
    std::unique_ptr<TXmlDocument> Document;
    bool Mismatch = false;
};
