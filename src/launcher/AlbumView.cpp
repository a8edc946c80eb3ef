#include "launcher/AlbumView.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "flow/SaveFileDocument.h"

#include <cstdio>

namespace {

std::string PlayerNameOf(const TXMLProfile& profile)
{
    return profile.HasChildElement("PlayerName") ? profile.Child("PlayerName").Text() : std::string();
}

}  // namespace

TAlbumView::TAlbumView(TLauncherSettings& settings, std::string dataFolder, TAlbumDialogs dialogs, TText text)
    : Settings(settings), DataFolder(std::move(dataFolder)), Dialogs(std::move(dialogs)), Text(std::move(text))
{
    Document = std::make_unique<TAlbumProfiles>(DataFolder, DefaultIntegritySalt);
    PhotoFile = Placeholder();
}

std::string TAlbumView::Placeholder() const
{
    const std::string own = Document->AlbumFolder() + "empty.jpg";
    if (FileExists(own) || InstallationAlbumFolder.empty()) return ResolvePath(own);
    return ResolvePath(InstallationAlbumFolder + "empty.jpg");
}

TAlbumView::~TAlbumView()
{
    // A request in flight ends now; what the threads posted is not shown.
    Manual.reset();
    Automatic.reset();
    Tasks.Clear();
    if (Profile >= 0) try {
            Document->Save();
        } catch (const std::exception&) {
            // The window is going: there is nobody to tell.
        }
    Sync.reset();
}

std::unique_ptr<TSynchronizer> TAlbumView::NewSynchronizer(int profile)
{
    auto synchronizer = std::make_unique<TSynchronizer>(Settings.SystemIni(), *Document, profile);
    synchronizer->Limits = Limits;
    return synchronizer;
}

void TAlbumView::ShowAlbumError()
{
    if (Dialogs.Message) Dialogs.Message(Text("launcher_album_error"), Text("launcher_album_failed"), true);
}

void TAlbumView::LoadAll()
{
    AlbumUpdates = Settings.cbAlbumUpdates.Checked;
    if (UploadRunning()) {
        // The running thread holds this document and a synchronizer of it.
        PendingReload = true;
        return;
    }
    LoadProfiles();
    if (AlbumUpdates) StartAutoUpload();
}

void TAlbumView::LoadProfiles()
{
    if (UploadRunning()) return;
    Sync.reset();
    Profile = -1;
    Index = -1;
    Document = std::make_unique<TAlbumProfiles>(
        DataFolder, Settings.SystemIni().ReadString("Profiles", "IntegritySalt", DefaultIntegritySalt));
    try {
        Document->Load();
    } catch (const std::exception& error) {
        if (Dialogs.Message) Dialogs.Message(Text("launcher_album_error"), error.what(), true);
    }
    Mismatch = Document->IntegrityMismatch();

    cbProfiles.Items = Document->Access([](const TXMLProfiles& root) {
        std::vector<std::string> names;
        for (int i = 0; i < TAlbumProfiles::ProfileCount(root); ++i)
            names.push_back(PlayerNameOf(root.Profiles().Item(i)));
        return names;
    });
    cbProfiles.Selected = -1;
    cbProfiles.Enabled = true;
    ProfilePrompt = Text("launcher_profile_select");

    PhotoFile = Placeholder();
    PhotoMissing = false;
    lPhotoNum = "0/0";
    lNoPhotosVisible = true;
    cbPublish = {};
    lAlbumURL.Visible = false;
    lUploadState = {};
    btnAlbumSyncCaption = Text("launcher_btnAlbumSync");
    btnAlbumSyncEnabled = false;
    gbAlbumEnabled = false;
    if (cbProfiles.Items.size() == 1) {
        gbAlbumEnabled = true;
        SelectProfile(0);
    }
}

int TAlbumView::PhotoCount()
{
    if (Profile < 0) return 0;
    return Document->Access([this](const TXMLProfiles& root) {
        if (Profile >= TAlbumProfiles::ProfileCount(root)) return 0;
        return static_cast<int>(TAlbumProfiles::Photos(root.Profiles().Item(Profile)).size());
    });
}

void TAlbumView::SelectProfile(int index)
{
    // The manual upload uses the selected profile's synchronizer.
    if (Manual) return;
    if (index < 0 || index >= static_cast<int>(cbProfiles.Items.size())) return;
    Sync.reset();
    Profile = index;
    cbProfiles.Selected = index;
    Index = PhotoCount() > 0 ? 0 : -1;
    lNoPhotosVisible = Index < 0;
    ShowPhoto();
    gbAlbumEnabled = true;
    lAlbumURL.Visible = true;

    Sync = NewSynchronizer(index);
    if (!Sync->UserName().empty()) {
        btnAlbumSyncEnabled = !Mismatch && !Busy;
        lAlbumURL.Text = Sync->AlbumURL();
    } else {
        btnAlbumSyncEnabled = false;
        lAlbumURL.Text = Text("launcher_album_register");
    }
}

void TAlbumView::ShowPhoto()
{
    const std::string placeholder = Placeholder();
    cbPublish.Enabled = !Busy;
    if (Index < 0 || Profile < 0) {
        PhotoFile = placeholder;
        PhotoMissing = false;
        lPhotoNum = "0/0";
        lNoPhotosVisible = true;
        cbPublish.Checked = false;
        return;
    }
    TAlbumPhoto photo;
    std::string thumbnail;
    Document->Access([&](const TXMLProfiles& root) {
        const TXMLProfile profile = root.Profiles().Item(Profile);
        photo = TAlbumProfiles::Photo(profile, Index);
        thumbnail = Document->PhotoPath(profile, Index, true);
    });
    PhotoMissing = thumbnail.empty() || !FileExists(thumbnail);
    PhotoFile = PhotoMissing ? placeholder : thumbnail;
    lPhotoNum = std::to_string(Index + 1) + "/" + std::to_string(PhotoCount());
    lNoPhotosVisible = false;
    cbPublish.Checked = photo.Publish;
}

void TAlbumView::SaveProfiles()
{
    try {
        Document->Save();
    } catch (const std::exception& error) {
        if (Dialogs.Message) Dialogs.Message(Text("launcher_album_error"), error.what(), true);
    }
}

int TAlbumView::CountPublished()
{
    if (Profile < 0) return 0;
    return Document->Access([this](const TXMLProfiles& root) {
        int published = 0;
        for (const TAlbumPhoto& photo : TAlbumProfiles::Photos(root.Profiles().Item(Profile)))
            if (photo.Publish) ++published;
        return published;
    });
}

void TAlbumView::cbProfilesChange(int index) { SelectProfile(index); }

void TAlbumView::btnPhotoLeftClick()
{
    const int count = PhotoCount();
    if (count == 0) return;
    Index = (Index - 1 + count) % count;
    ShowPhoto();
}

void TAlbumView::btnPhotoRightClick()
{
    const int count = PhotoCount();
    if (count == 0) return;
    Index = (Index + 1) % count;
    ShowPhoto();
}

void TAlbumView::btnDeletePhotoClick()
{
    if (Index < 0 || Profile < 0 || Busy || UploadRunning()) return;
    if (Dialogs.Question && !Dialogs.Question(Text("launcher_album_warning"), Text("launcher_album_del_notice"), false))
        return;
    std::string thumbnail, photo;
    Document->Access([&](const TXMLProfiles& root) {
        const TXMLProfile profile = root.Profiles().Item(Profile);
        thumbnail = Document->PhotoPath(profile, Index, true);
        photo = Document->PhotoPath(profile, Index, false);
    });
    // An entry without a usable name names no file: none is touched. The
    // first file that cannot be deleted ends the deleting.
    if (!thumbnail.empty() && !photo.empty() && std::remove(thumbnail.c_str()) == 0) std::remove(photo.c_str());
    Document->Access([&](const TXMLProfiles& root) { root.Profiles().Item(Profile).Album().Photos().Delete(Index); });
    SaveProfiles();
    Index = PhotoCount() - 1;
    lNoPhotosVisible = Index < 0;
    ShowPhoto();
}

void TAlbumView::cbPublishClick(bool checked)
{
    if (Index < 0 || Profile < 0) {
        cbPublish.Checked = false;
        return;
    }
    if (Busy) {
        ShowPhoto();
        return;
    }
    const TAlbumPhoto photo = Document->Access(
        [&](const TXMLProfiles& root) { return TAlbumProfiles::Photo(root.Profiles().Item(Profile), Index); });
    if (checked && !photo.Publish && CountPublished() >= 10) {
        if (Dialogs.Message) Dialogs.Message(Text("launcher_album_full_title"), Text("launcher_album_full"), false);
        cbPublish.Checked = false;
        return;
    }
    Document->Access([&](const TXMLProfiles& root) {
        const TXMLPhoto entry = root.Profiles().Item(Profile).Album().Photos().Item(Index);
        if (!checked && photo.Publish) entry.SetUploaded(false);
        entry.SetPublish(checked);
    });
    cbPublish.Checked = checked;
}

void TAlbumView::StartThread(std::unique_ptr<TUploadThread> thread, bool automatic)
{
    (automatic ? Automatic : Manual) = std::move(thread);
    (automatic ? Automatic : Manual)->Start();
}

void TAlbumView::btnAlbumSyncClick()
{
    if (!Sync || Sync->UserName().empty() || UploadRunning()) return;
    StartThread(std::make_unique<TUploadThread>(*Sync, Tasks, *this), false);
}

void TAlbumView::StartAutoUpload()
{
    if (UploadRunning()) {
        PendingAutomatic = true;
        return;
    }
    StartThread(std::make_unique<TSeqUploadThread>(NewSynchronizer(-1), *Document, Tasks, *this), true);
}

void TAlbumView::cbAlbumUpdatesClick(bool checked)
{
    AlbumUpdates = checked;
    Settings.cbAlbumUpdates.Checked = checked;
    Settings.SystemIni().WriteBool("General", "AlbumUpdates", checked);
    if (checked) StartAutoUpload();
}

void TAlbumView::lAlbumURLClick()
{
    if (Profile < 0 || !Sync) return;
    const bool registered = Document->Access(
        [this](const TXMLProfiles& root) { return !TAlbumProfiles::Username(root.Profiles().Item(Profile)).empty(); });
    if (registered) {
        if (Dialogs.OpenAddress) Dialogs.OpenAddress(lAlbumURL.Text);
        return;
    }
    // The manual upload has the synchronizer; it only runs for a registered
    // profile, and a forgotten account is offered again once it has ended.
    if (Manual) return;
    try {
        const std::string signature = Document->Access(
            [this](const TXMLProfiles& root) { return TAlbumProfiles::Signature(root.Profiles().Item(Profile)); });
        if (!Dialogs.Input) return;
        const std::optional<std::string> entered =
            Dialogs.Input(Text("launcher_album_newuser"), Text("launcher_album_enter_name"), signature);
        if (!entered) return;
        const std::string name = LowerCase(*entered);
        // The empty name would go out as the account "".
        if (name.empty() || !TSynchronizer::IsValidName(name)) {
            if (Dialogs.Message)
                Dialogs.Message(Text("launcher_album_badchars"), Text("launcher_album_choose_rightone"), false);
            return;
        }
        if (!Sync->IsNameFree(name)) {
            if (Dialogs.Message)
                Dialogs.Message(Text("launcher_album_occupied"), Text("launcher_album_choose_other"), false);
            return;
        }
        std::string offer = Text("launcher_album_create");
        const size_t at = offer.find("@name");
        if (at != std::string::npos) offer.replace(at, 5, name);
        if (Dialogs.Question && Dialogs.Question(Text("launcher_album_free"), offer, true)) RegisterUser(name);
    } catch (const std::exception&) {
        ShowAlbumError();
    }
}

void TAlbumView::RegisterUser(const std::string& name)
{
    if (Profile < 0 || !Sync || Manual) return;
    const float playTime = Document->Access([this](const TXMLProfiles& root) {
        const TXMLProfile profile = root.Profiles().Item(Profile);
        if (!profile.HasChildElement("Stats")) return 0.0f;
        float value = 0;
        const TXmlElement stats = profile.Child("Stats");
        if (stats.HasChildElement("PlayTime")) TryStrToFloat(TrimBlanks(stats.Child("PlayTime").Text()), value);
        return value;
    });
    if (!Sync->CreateUser(name, playTime)) return;
    Sync->Events.Status = [this](const std::string& key, const std::string& suffix) { SetUploadStatus(key, suffix); };
    Sync->UploadStats();
    Document->Access([&](const TXMLProfiles& root) { root.Profiles().Item(Profile).Album().SetUsername(name); });
    lAlbumURL.Text = Sync->AlbumURL();
    btnAlbumSyncEnabled = true;
    SaveProfiles();
}

void TAlbumView::UploadStarted()
{
    Busy = true;
    btnAlbumSyncCaption = Text("launcher_album_sync");
    btnAlbumSyncEnabled = false;
    cbPublish.Enabled = false;
    cbProfiles.Enabled = false;
    lUploadState = {"", true};
    if (Changed) Changed();
}

void TAlbumView::SetUploadStatus(const std::string& key, const std::string& suffix)
{
    lUploadState.Text = Text(key) + suffix;
    if (Changed) Changed();
}

void TAlbumView::UploadRefused(const std::string& answer)
{
    if (Dialogs.Message) Dialogs.Message(Text("launcher_album_error"), answer, true);
}

void TAlbumView::EndFinishedThread()
{
    // UploadFinished is the thread's last post: it is ending, if not gone.
    if (Manual) Manual.reset();
    if (Automatic) Automatic.reset();
}

void TAlbumView::UploadFinished(bool success, bool all)
{
    EndFinishedThread();
    Busy = false;
    btnAlbumSyncCaption = Text("launcher_btnAlbumSync");
    // Only for an account: a profile the server forgot has none to upload.
    btnAlbumSyncEnabled = Profile >= 0 && Document->Access([this](const TXMLProfiles& root) {
        return !TAlbumProfiles::Username(root.Profiles().Item(Profile)).empty();
    });
    cbPublish.Enabled = true;
    cbProfiles.Enabled = true;
    SaveProfiles();
    if (!success) {
        ShowAlbumError();
        lUploadState.Text = Text("launcher_album_upload_failed");
    } else if (all) {
        lUploadState.Text = Text("launcher_album_upload_all");
    } else {
        lUploadState.Text = Text("launcher_album_upload_done");
        SelectProfile(Profile);
    }
    if (PendingReload) {
        PendingReload = false;
        const TLinkState status = lUploadState;
        LoadProfiles();
        lUploadState = status;
        if (AlbumUpdates) PendingAutomatic = true;
    }
    if (PendingAutomatic) {
        PendingAutomatic = false;
        StartAutoUpload();
    }
    if (Changed) Changed();
}
