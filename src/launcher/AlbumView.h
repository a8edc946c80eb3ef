// The My Album tab's logic, apart from the widgets: the profiles document,
// the selected profile and photo, the synchronizer of that profile, the
// upload threads and what each control of the tab shows.
//
// TAlbumView is owned by the launcher window and lives on its thread; the
// upload threads reach it only through its queue (UploadThread.h), which the
// window runs on its thread. It owns the document, the synchronizer and the
// threads; destroying it ends a running upload's request, waits for the
// thread and saves the profiles when one was selected.
//
// One upload at a time: an automatic upload asked for while one runs starts
// when that one has finished, and so does a reload of the profiles (a
// language change): the document and the synchronizers stay as the running
// thread knows them.
//
// The boxes, questions, the name input and the opening of the album page go
// through hooks; texts come from the window's language table.
#pragma once

#include "launcher/AlbumProfiles.h"
#include "launcher/LauncherSettings.h"
#include "launcher/Synchronizer.h"
#include "launcher/UploadThread.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct TAlbumDialogs {
    std::function<void(const std::string& title, const std::string& text, bool error)> Message;
    // True for OK or Yes. yesNo: Yes and No, else OK and Cancel.
    std::function<bool(const std::string& title, const std::string& text, bool yesNo)> Question;
    // The entered text, or std::nullopt on Cancel.
    std::function<std::optional<std::string>(const std::string& title, const std::string& prompt,
                                             const std::string& initial)>
        Input;
    std::function<void(const std::string& address)> OpenAddress;
};

struct TLinkState {
    std::string Text;
    bool Visible = false;
};

class TAlbumView final : public IUploadWindow {
public:
    using TText = std::function<std::string(std::string_view key)>;

    // dataFolder ends in a separator. The settings' System.ini is read for
    // the salt, the album host and the region, and takes AlbumUpdates.
    TAlbumView(TLauncherSettings& settings, std::string dataFolder, TAlbumDialogs dialogs, TText text);
    ~TAlbumView() override;
    TAlbumView(const TAlbumView&) = delete;
    TAlbumView& operator=(const TAlbumView&) = delete;

    // Steps 6 and 8 of the window's loading: the profiles, then the
    // automatic upload when the option is on. Waits for a running upload.
    void LoadAll();

    void LoadProfiles();
    void SelectProfile(int index);
    void ShowPhoto();
    void SaveProfiles();
    int CountPublished();
    void RegisterUser(const std::string& name);
    void StartAutoUpload();

    // Handlers.
    void cbProfilesChange(int index);
    void btnPhotoLeftClick();
    void btnPhotoRightClick();
    void btnDeletePhotoClick();
    void cbPublishClick(bool checked);
    void btnAlbumSyncClick();
    void lAlbumURLClick();
    void cbAlbumUpdatesClick(bool checked);

    // Called on the window thread through the queue.
    void UploadStarted() override;
    void SetUploadStatus(const std::string& key, const std::string& suffix) override;
    void UploadRefused(const std::string& answer) override;
    void UploadFinished(bool success, bool all) override;

    TWindowQueue& Queue() { return Tasks; }
    // Runs what the upload threads posted; the window thread only.
    void RunQueue() { Tasks.Run(); }
    bool UploadBusy() const { return Busy; }
    // A thread is running or about to (its start may not have arrived yet).
    bool UploadRunning() const { return Manual != nullptr || Automatic != nullptr; }
    TAlbumProfiles& Profiles() { return *Document; }
    bool IntegrityMismatch() const { return Mismatch; }
    int CurrentProfile() const { return Profile; }
    int PhotoIndex() const { return Index; }
    // Limits for every synchronizer made from now on (tests shorten them).
    TSynchronizerLimits Limits;
    // Where the placeholder picture is taken from when the data folder's
    // album has none: the installation's own "Game\Album\".
    std::string InstallationAlbumFolder;
    // Told after every change that the queue brought, so the window shows it.
    std::function<void()> Changed;

    // What the tab's controls show.
    TListState cbProfiles;
    std::string ProfilePrompt;
    bool gbAlbumEnabled = false;
    std::string PhotoFile;      // the thumbnail, or the placeholder
    bool PhotoMissing = false;  // a photo is selected but its file is not there
    std::string lPhotoNum = "0/0";
    bool lNoPhotosVisible = true;
    TBoxState cbPublish;
    std::string btnAlbumSyncCaption;
    bool btnAlbumSyncEnabled = false;
    TLinkState lAlbumURL;
    TLinkState lUploadState;

private:
    void StartThread(std::unique_ptr<TUploadThread> thread, bool automatic);
    void ShowAlbumError();
    void EndFinishedThread();
    std::unique_ptr<TSynchronizer> NewSynchronizer(int profile);
    int PhotoCount();
    std::string Placeholder() const;

    TLauncherSettings& Settings;
    std::string DataFolder;
    TAlbumDialogs Dialogs;
    TText Text;
    TWindowQueue Tasks;
    std::unique_ptr<TAlbumProfiles> Document;
    std::unique_ptr<TSynchronizer> Sync;  // of the selected profile
    std::unique_ptr<TUploadThread> Manual;
    std::unique_ptr<TUploadThread> Automatic;
    int Profile = -1;  // the selected profile, -1 for none
    int Index = -1;    // the shown photo, -1 for none
    bool Busy = false;
    bool AlbumUpdates = false;
    bool Mismatch = false;
    bool PendingReload = false;
    bool PendingAutomatic = false;
};
