// The album server's client: account requests to "user.php" and uploads of a
// profile's statistics and published photos to "sync.php", each a multipart
// form posted over plain HTTP to the host of [General] AlbumHost ("localhost"
// when absent; it may carry a port).
//
// TSynchronizer owns one libcurl easy handle, kept open between requests so
// the connection is reused, and is used by one thread at a time: the window's
// for the selected profile, or one upload thread's. It borrows the profiles
// document (AlbumProfiles.h) and addresses its profile by index; every access
// of the document goes through the document's lock.
//
// Answers are the response body, compared exactly with the protocol's codes.
// A network error, an HTTP status other than 2xx, a redirect, a body over
// 64 KiB or a limit that runs out raises EEngineError; "-unknown" from the
// statistics or the photo list raises EUnknownUser. Nothing of a request or
// an answer is logged.
#pragma once

#include "launcher/AlbumProfiles.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TIniFile;

class EUnknownUser final : public std::runtime_error {
public:
    EUnknownUser() : std::runtime_error("Unknown account!") {}
};

// Seconds. The server may be slow or gone: every request ends within these.
struct TSynchronizerLimits {
    long ConnectTimeout = 10;
    long LowSpeedLimit = 1;  // bytes per second ...
    long LowSpeedTime = 30;  // ... for this long, else the request fails
    long TotalTimeout = 300;
};

// What the upload tells the window; called on the uploading thread. A status
// is a language key and a text appended to its text, so the window's thread
// looks the key up in its own table.
struct TSynchronizerEvents {
    std::function<void(const std::string& key, const std::string& suffix)> Status;
    // A refused photo: the server's answer, shown with the error icon.
    std::function<void(const std::string& answer)> Refused;
};

class TSynchronizer final {
public:
    // profile: an index into the document, or -1 for none.
    TSynchronizer(const TIniFile& systemIni, TAlbumProfiles& profiles, int profile);
    ~TSynchronizer();
    TSynchronizer(const TSynchronizer&) = delete;
    TSynchronizer& operator=(const TSynchronizer&) = delete;

    // Keeps the profile; the user name := its album's Username. -1 keeps both.
    void SetProfile(int profile);
    int Profile() const { return ProfileIndex; }
    const std::string& UserName() const { return User; }
    const std::string& AlbumHost() const { return Host; }
    // The user's album page: base address, the user name (escaped), "/".
    std::string AlbumURL() const;

    // At most 15 characters, each a-z or 0-9. The empty name passes; the
    // window refuses it on its own.
    static bool IsValidName(const std::string& name);
    bool IsNameFree(const std::string& name);
    // True when the server created the account; the synchronizer then takes
    // the name. "-error" raises with the answer text.
    bool CreateUser(const std::string& name, float playTime);
    void UploadStats();
    void SyncPhotoList();
    void UploadNewPhotos();
    // The profile's album Username := "" (the server forgot the account).
    void ForgetUser();

    TSynchronizerLimits Limits;
    TSynchronizerEvents Events;
    // Set from another thread to end the current request at once.
    std::atomic<bool> Abort{false};

private:
    using TFields = std::vector<std::pair<std::string, std::string>>;
    struct TFilePart {
        std::string Field, FileName, Bytes;
    };

    // "username", then "action" when one is given.
    TFields NewForm(const std::string& action) const;
    // Posts the fields (and the file part, when given) to the script; the
    // answer's body.
    std::string PostForm(const TFields& fields, const std::string& script, const TFilePart* file = nullptr);
    void EnsureConnected();
    void Status(const std::string& key, const std::string& suffix = {}) const;

    std::string Host;
    std::string BaseAddress;
    void* Client = nullptr;  // CURL*
    std::string User;
    std::string LastAnswer;
    const TIniFile& SystemIni;
    TAlbumProfiles& Profiles;
    int ProfileIndex = -1;
};
