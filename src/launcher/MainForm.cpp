#include "launcher/MainForm.h"

#include "core/EngineError.h"
#include "platform/ProcessStart.h"

#include <glib.h>

namespace {

void DefaultMessage(const std::string& title, const std::string& text)
{
    Gtk::MessageDialog dialog(text, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    dialog.set_title(title);
    dialog.run();
}

void DefaultStart(const std::string& fullPath) { StartProcess(fullPath, {"Run"}); }

// A box of the window: plain text, never markup, since an answer of the album
// server is shown in one.
bool DefaultAsk(Gtk::Window& parent, const std::string& title, const std::string& text, bool yesNo)
{
    Gtk::MessageDialog dialog(parent, text, false, Gtk::MESSAGE_QUESTION,
                              yesNo ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK_CANCEL, true);
    dialog.set_title(title);
    const int answer = dialog.run();
    return answer == Gtk::RESPONSE_YES || answer == Gtk::RESPONSE_OK;
}

std::optional<std::string> DefaultAskText(Gtk::Window& parent, const std::string& title, const std::string& prompt,
                                          const std::string& initial)
{
    Gtk::Dialog dialog(title, parent, true);
    Gtk::Label label(prompt);
    Gtk::Entry entry;
    entry.set_text(initial);
    entry.set_activates_default(true);
    label.set_halign(Gtk::ALIGN_START);
    dialog.get_content_area()->set_spacing(6);
    dialog.get_content_area()->set_border_width(8);
    dialog.get_content_area()->pack_start(label, Gtk::PACK_SHRINK);
    dialog.get_content_area()->pack_start(entry, Gtk::PACK_SHRINK);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_OK", Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    dialog.show_all_children();
    if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
    return std::string(entry.get_text());
}

void DefaultOpenAddress(Gtk::Window& parent, const std::string& address)
{
    // The system's handler for the address, with no shell in between.
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(parent.gobj(), address.c_str(), GDK_CURRENT_TIME, &error) && error != nullptr)
        g_error_free(error);
}

void ShowList(Gtk::ComboBoxText& combo, const TListState& state)
{
    std::vector<std::string> shown;
    if (Glib::RefPtr<Gtk::TreeModel> model = combo.get_model())
        for (const Gtk::TreeRow& row : model->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            shown.push_back(text);
        }
    if (shown != state.Items) {
        combo.remove_all();
        for (const std::string& item : state.Items) combo.append(item);
    }
    combo.set_active(state.Selected);
    combo.set_sensitive(state.Enabled);
}

void ShowBox(Gtk::CheckButton& box, const TBoxState& state)
{
    box.set_active(state.Checked);
    box.set_sensitive(state.Enabled);
}

void AddRow(Gtk::Grid& grid, int row, Gtk::Label& label, Gtk::Widget& control)
{
    label.set_halign(Gtk::ALIGN_START);
    label.set_hexpand(true);
    grid.attach(label, 0, row);
    grid.attach(control, 1, row);
}

void PrepareGroup(Gtk::Frame& frame, Gtk::Grid& grid)
{
    grid.set_row_spacing(6);
    grid.set_column_spacing(12);
    grid.set_border_width(8);
    frame.add(grid);
    frame.set_margin_bottom(8);
}

Gtk::Widget* FindIn(Gtk::Widget& widget, const std::string& name)
{
    if (widget.get_name() == name) return &widget;
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&widget))
        for (int page = 0; page < notebook->get_n_pages(); ++page)
            if (Gtk::Widget* tab = notebook->get_tab_label(*notebook->get_nth_page(page)))
                if (Gtk::Widget* found = FindIn(*tab, name)) return found;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = FindIn(*child, name)) return found;
    return nullptr;
}

void LocalizeTree(Gtk::Widget& widget, const launcher::TLanguage& language)
{
    const std::string text = language.GetText("launcher_" + std::string(widget.get_name()));
    if (!text.empty()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
            label->set_text(text);
        else if (auto* button = dynamic_cast<Gtk::Button*>(&widget))
            button->set_label(text);
        else if (auto* frame = dynamic_cast<Gtk::Frame*>(&widget))
            frame->set_label(text);
    }
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&widget))
        for (int page = 0; page < notebook->get_n_pages(); ++page)
            if (Gtk::Widget* tab = notebook->get_tab_label(*notebook->get_nth_page(page))) LocalizeTree(*tab, language);
    // A button's caption is a label inside it: it has no name of its own.
    if (dynamic_cast<Gtk::Button*>(&widget) != nullptr) return;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children()) LocalizeTree(*child, language);
}

}  // namespace

void LocalizeComponents(Gtk::Widget& root, const launcher::TLanguage& language) { LocalizeTree(root, language); }

TMainForm::TMainForm(std::string programFolder, std::string dataFolder, bool setupVariant, TLauncherProviders providers,
                     TMainFormHooks hooks)
    : ProgramFolder(std::move(programFolder)), SetupVariant(setupVariant), Hooks(std::move(hooks))
{
    OwnMessageBoxes = !Hooks.ShowMessage;
    if (!Hooks.ShowMessage) Hooks.ShowMessage = DefaultMessage;
    if (!Hooks.StartGame) Hooks.StartGame = DefaultStart;
    if (!Hooks.Ask)
        Hooks.Ask = [this](const std::string& title, const std::string& text, bool yesNo) {
            return DefaultAsk(*this, title, text, yesNo);
        };
    if (!Hooks.AskText)
        Hooks.AskText = [this](const std::string& title, const std::string& prompt, const std::string& initial) {
            return DefaultAskText(*this, title, prompt, initial);
        };
    if (!Hooks.OpenAddress)
        Hooks.OpenAddress = [this](const std::string& address) { DefaultOpenAddress(*this, address); };
    Model = std::make_unique<TLauncherSettings>(ProgramFolder, dataFolder, std::move(providers));

    TAlbumDialogs dialogs;
    dialogs.Message = [this](const std::string& title, const std::string& text, bool error) {
        ShowAlbumMessage(title, text, error);
    };
    dialogs.Question = Hooks.Ask;
    dialogs.Input = Hooks.AskText;
    dialogs.OpenAddress = Hooks.OpenAddress;
    AlbumTab = std::make_unique<TAlbumView>(*Model, dataFolder, std::move(dialogs), [this](std::string_view key) {
        return Table ? Table->GetText(key) : std::string();
    });
    AlbumTab->InstallationAlbumFolder = ProgramFolder + "Game\\Album\\";
    AlbumTab->Changed = [this] { ShowAlbumState(); };
    UploadEvents.connect([this] {
        AlbumTab->RunQueue();
        ShowAlbumState();
    });
    AlbumTab->Queue().SetWake([this] { UploadEvents.emit(); });

    BuildWidgets();
    ConnectHandlers();

    Model->FillLanguageList();
    try {
        Localize();
        LoadAll();
    } catch (const EEngineError& error) {
        ShowError(error);
    }
    ShowState();
}

TMainForm::~TMainForm()
{
    // The album tab ends the upload threads before the dispatcher goes.
    AlbumTab.reset();
}

void TMainForm::BuildWidgets()
{
    set_name("MainForm");
    set_title("Launcher");
    set_resizable(false);
    set_border_width(8);

    const std::string picture = ProgramFolder + "Data/Gui/Launcher.jpg";
    if (Glib::file_test(picture, Glib::FILE_TEST_IS_REGULAR)) Picture.set(picture);
    Picture.set_valign(Gtk::ALIGN_START);
    Layout.set_spacing(8);
    Layout.pack_start(Picture, Gtk::PACK_SHRINK);
    Layout.pack_start(RightSide, Gtk::PACK_EXPAND_WIDGET);
    RightSide.set_spacing(8);
    RightSide.pack_start(Pages, Gtk::PACK_EXPAND_WIDGET);
    RightSide.pack_start(Bottom, Gtk::PACK_SHRINK);
    lUploadState.set_halign(Gtk::ALIGN_START);
    Bottom.pack_start(lUploadState, Gtk::PACK_EXPAND_WIDGET);
    Bottom.pack_end(btnRun, Gtk::PACK_SHRINK);
    add(Layout);

    for (Gtk::Box* page : {&GeneralPage, &VideoPage, &SoundPage, &AlbumPage}) page->set_border_width(8);
    Pages.append_page(GeneralPage, tsGeneral);
    Pages.append_page(VideoPage, tsVideo);
    Pages.append_page(SoundPage, tsSound);
    Pages.append_page(AlbumPage, tsAlbum);

    PrepareGroup(gbLanguage, LanguageGrid);
    cbLanguage.set_hexpand(true);
    LanguageGrid.attach(cbLanguage, 0, 0);
    PrepareGroup(gbVideo, VideoGrid);
    AddRow(VideoGrid, 0, lblVideoQuality, cbVideoQuality);
    AddRow(VideoGrid, 1, lblAntiAliasing, cbAntiAliasing);
    AddRow(VideoGrid, 2, lblScreenResolution, cbScreenResolution);
    VideoGrid.attach(cbFullscreen, 0, 3, 2, 1);
    VideoGrid.attach(cbWaitVerticalBlank, 0, 4, 2, 1);
    AddRow(VideoGrid, 5, lblFullScreenFreq, cbFullScreenFreq);
    PrepareGroup(gbAlbumSetting, AlbumGrid);
    AlbumGrid.attach(cbAlbumUpdates, 0, 0);
    GeneralPage.pack_start(gbLanguage, Gtk::PACK_SHRINK);
    GeneralPage.pack_start(gbVideo, Gtk::PACK_SHRINK);
    GeneralPage.pack_start(gbAlbumSetting, Gtk::PACK_SHRINK);

    PrepareGroup(gbGeometry, GeometryGrid);
    AddRow(GeometryGrid, 0, lblGeometryDetails, cbGeometryDetails);
    AddRow(GeometryGrid, 1, lblTerrainDetails, cbTerrainDetails);
    PrepareGroup(gbEffects, EffectsGrid);
    AddRow(EffectsGrid, 0, lblWaterDetails, cbWaterDetails);
    AddRow(EffectsGrid, 1, lblShadowsDetails, cbShadowsDetails);
    EffectsGrid.attach(cbPostProcessingEffects, 0, 2, 2, 1);
    EffectsGrid.attach(cbBloom, 0, 3, 2, 1);
    PrepareGroup(gbOpenGL, OpenGLGrid);
    OpenGLGrid.attach(cbAnisotropicTextureFiltering, 0, 0);
    OpenGLGrid.attach(cbTextureCompression, 0, 1);
    VideoPage.pack_start(gbGeometry, Gtk::PACK_SHRINK);
    VideoPage.pack_start(gbEffects, Gtk::PACK_SHRINK);
    VideoPage.pack_start(gbOpenGL, Gtk::PACK_SHRINK);

    PrepareGroup(gbSoundEngineSettings, EngineGrid);
    AddRow(EngineGrid, 0, lblSoundDevice, cbSoundDevice);
    AddRow(EngineGrid, 1, lblMaxSoundSources, cbMaxSoundSources);
    AddRow(EngineGrid, 2, lblSoundFrequency, cbSoundFrequency);
    PrepareGroup(gbSoundVolume, VolumeGrid);
    tbTotalVolume.set_range(0, 99);
    tbTotalVolume.set_increments(1, 10);
    tbTotalVolume.set_digits(0);
    tbTotalVolume.set_hexpand(true);
    AddRow(VolumeGrid, 0, lblTotalVolume, tbTotalVolume);
    PrepareGroup(gbSound, SoundGrid);
    SoundGrid.attach(cbSoundDisabled, 0, 0);
    SoundPage.pack_start(gbSoundEngineSettings, Gtk::PACK_SHRINK);
    SoundPage.pack_start(gbSoundVolume, Gtk::PACK_SHRINK);
    SoundPage.pack_start(gbSound, Gtk::PACK_SHRINK);
    BuildAlbumPage();

    // Every control under the name the language table addresses.
    const std::pair<Gtk::Widget*, const char*> names[] = {
        {&tsGeneral, "tsGeneral"},
        {&tsVideo, "tsVideo"},
        {&tsSound, "tsSound"},
        {&tsAlbum, "tsAlbum"},
        {&gbLanguage, "gbLanguage"},
        {&gbVideo, "gbVideo"},
        {&gbAlbumSetting, "gbAlbumSetting"},
        {&gbGeometry, "gbGeometry"},
        {&gbEffects, "gbEffects"},
        {&gbOpenGL, "gbOpenGL"},
        {&gbSoundEngineSettings, "gbSoundEngineSettings"},
        {&gbSoundVolume, "gbSoundVolume"},
        {&gbSound, "gbSound"},
        {&cbLanguage, "cbLanguage"},
        {&cbVideoQuality, "cbVideoQuality"},
        {&cbAntiAliasing, "cbAntiAliasing"},
        {&cbScreenResolution, "cbScreenResolution"},
        {&cbFullscreen, "cbFullscreen"},
        {&cbWaitVerticalBlank, "cbWaitVerticalBlank"},
        {&cbFullScreenFreq, "cbFullScreenFreq"},
        {&cbAlbumUpdates, "cbAlbumUpdates"},
        {&cbGeometryDetails, "cbGeometryDetails"},
        {&cbTerrainDetails, "cbTerrainDetails"},
        {&cbWaterDetails, "cbWaterDetails"},
        {&cbShadowsDetails, "cbShadowsDetails"},
        {&cbPostProcessingEffects, "cbPostProcessingEffects"},
        {&cbBloom, "cbBloom"},
        {&cbAnisotropicTextureFiltering, "cbAnisotropicTextureFiltering"},
        {&cbTextureCompression, "cbTextureCompression"},
        {&cbSoundDevice, "cbSoundDevice"},
        {&cbMaxSoundSources, "cbMaxSoundSources"},
        {&cbSoundFrequency, "cbSoundFrequency"},
        {&tbTotalVolume, "tbTotalVolume"},
        {&cbSoundDisabled, "cbSoundDisabled"},
        {&btnRun, "btnRun"},
        {&lUploadState, "lUploadState"},
        {&lblVideoQuality, "lblVideoQuality"},
        {&lblAntiAliasing, "lblAntiAliasing"},
        {&lblScreenResolution, "lblScreenResolution"},
        {&lblFullScreenFreq, "lblFullScreenFreq"},
        {&lblGeometryDetails, "lblGeometryDetails"},
        {&lblTerrainDetails, "lblTerrainDetails"},
        {&lblWaterDetails, "lblWaterDetails"},
        {&lblShadowsDetails, "lblShadowsDetails"},
        {&lblSoundDevice, "lblSoundDevice"},
        {&lblMaxSoundSources, "lblMaxSoundSources"},
        {&lblSoundFrequency, "lblSoundFrequency"},
        {&lblTotalVolume, "lblTotalVolume"},
        {&gbProfile, "gbProfile"},
        {&gbAlbum, "gbAlbum"},
        {&gbAlbumURL, "gbAlbumURL"},
        {&cbProfiles, "cbProfiles"},
        {&lProfilePrompt, "lProfilePrompt"},
        {&iPhoto, "iPhoto"},
        {&lPhotoNum, "lPhotoNum"},
        {&lNoPhotos, "lNoPhotos"},
        {&iPhotoLeft, "iPhotoLeft"},
        {&iPhotoRight, "iPhotoRight"},
        {&iPhotoDelete, "iPhotoDelete"},
        {&btnAlbumSync, "btnAlbumSync"},
        {&cbPublish, "cbPublish"},
        {&lAlbumURL, "lAlbumURL"},
    };
    for (const auto& [widget, name] : names) widget->set_name(name);

    btnRun.set_can_default(true);
    set_default(btnRun);
    show_all_children();
}

void TMainForm::BuildAlbumPage()
{
    ProfileBox.set_spacing(4);
    ProfileBox.set_border_width(8);
    lProfilePrompt.set_halign(Gtk::ALIGN_START);
    ProfileBox.pack_start(lProfilePrompt, Gtk::PACK_SHRINK);
    ProfileBox.pack_start(cbProfiles, Gtk::PACK_SHRINK);
    gbProfile.add(ProfileBox);
    gbProfile.set_margin_bottom(8);

    AlbumBox.set_spacing(6);
    AlbumBox.set_border_width(8);
    iPhoto.set_size_request(256, 192);
    PhotoRow.set_spacing(6);
    PhotoRow.pack_start(iPhotoLeft, Gtk::PACK_SHRINK);
    PhotoRow.pack_start(iPhoto, Gtk::PACK_EXPAND_WIDGET);
    PhotoRow.pack_start(iPhotoRight, Gtk::PACK_SHRINK);
    for (Gtk::Button* arrow : {&iPhotoLeft, &iPhotoRight}) arrow->set_valign(Gtk::ALIGN_CENTER);
    AlbumBox.pack_start(PhotoRow, Gtk::PACK_SHRINK);
    AlbumBox.pack_start(lNoPhotos, Gtk::PACK_SHRINK);
    AlbumButtons.set_spacing(8);
    AlbumButtons.pack_start(lPhotoNum, Gtk::PACK_SHRINK);
    AlbumButtons.pack_start(cbPublish, Gtk::PACK_SHRINK);
    AlbumButtons.pack_end(iPhotoDelete, Gtk::PACK_SHRINK);
    AlbumButtons.pack_end(btnAlbumSync, Gtk::PACK_SHRINK);
    AlbumBox.pack_start(AlbumButtons, Gtk::PACK_SHRINK);
    gbAlbum.add(AlbumBox);
    gbAlbum.set_margin_bottom(8);

    lAlbumURL.set_relief(Gtk::RELIEF_NONE);
    lAlbumURL.set_border_width(4);
    gbAlbumURL.add(lAlbumURL);

    AlbumPage.pack_start(gbProfile, Gtk::PACK_SHRINK);
    AlbumPage.pack_start(gbAlbum, Gtk::PACK_SHRINK);
    AlbumPage.pack_start(gbAlbumURL, Gtk::PACK_SHRINK);
}

void TMainForm::ConnectAlbumHandlers()
{
    const auto run = [this](const std::function<void()>& handler) {
        if (Showing) return;
        handler();
        ShowAlbumState();
    };
    cbProfiles.signal_changed().connect(
        [this, run] { run([this] { AlbumTab->cbProfilesChange(cbProfiles.get_active_row_number()); }); });
    iPhotoLeft.signal_clicked().connect([this, run] { run([this] { AlbumTab->btnPhotoLeftClick(); }); });
    iPhotoRight.signal_clicked().connect([this, run] { run([this] { AlbumTab->btnPhotoRightClick(); }); });
    iPhotoDelete.signal_clicked().connect([this, run] { run([this] { AlbumTab->btnDeletePhotoClick(); }); });
    cbPublish.signal_toggled().connect(
        [this, run] { run([this] { AlbumTab->cbPublishClick(cbPublish.get_active()); }); });
    btnAlbumSync.signal_clicked().connect([this, run] { run([this] { AlbumTab->btnAlbumSyncClick(); }); });
    lAlbumURL.signal_clicked().connect([this, run] { run([this] { AlbumTab->lAlbumURLClick(); }); });
    cbAlbumUpdates.signal_toggled().connect(
        [this, run] { run([this] { AlbumTab->cbAlbumUpdatesClick(cbAlbumUpdates.get_active()); }); });
}

void TMainForm::ShowAlbumState()
{
    const bool wasShowing = Showing;
    Showing = true;
    TAlbumView& album = *AlbumTab;
    ShowList(cbProfiles, album.cbProfiles);
    lProfilePrompt.set_text(album.ProfilePrompt);
    lProfilePrompt.set_visible(album.cbProfiles.Selected < 0);
    gbAlbum.set_sensitive(album.gbAlbumEnabled);
    if (album.PhotoFile != ShownPhoto) {
        ShownPhoto = album.PhotoFile;
        if (Glib::file_test(ShownPhoto, Glib::FILE_TEST_IS_REGULAR)) {
            try {
                iPhoto.set(Gdk::Pixbuf::create_from_file(ShownPhoto, 256, 192, true));
            } catch (const Glib::Error&) {
                iPhoto.clear();
            }
        } else {
            iPhoto.clear();
        }
    }
    lPhotoNum.set_text(album.lPhotoNum);
    lNoPhotos.set_visible(album.lNoPhotosVisible);
    ShowBox(cbPublish, album.cbPublish);
    btnAlbumSync.set_label(album.btnAlbumSyncCaption.empty() ? "Upload" : album.btnAlbumSyncCaption);
    btnAlbumSync.set_sensitive(album.btnAlbumSyncEnabled);
    lAlbumURL.set_label(album.lAlbumURL.Text);
    gbAlbumURL.set_visible(album.lAlbumURL.Visible);
    lUploadState.set_text(album.lUploadState.Text);
    lUploadState.set_visible(album.lUploadState.Visible);
    Showing = wasShowing;
}

void TMainForm::ShowAlbumMessage(const std::string& title, const std::string& text, bool error)
{
    if (!OwnMessageBoxes) {
        Hooks.ShowMessage(title, text);
        return;
    }
    Gtk::MessageDialog dialog(*this, text, false, error ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_INFO, Gtk::BUTTONS_OK,
                              true);
    dialog.set_title(title);
    dialog.run();
}

bool TMainForm::ConfirmLeaveDuringUpload()
{
    if (!AlbumTab->UploadBusy() && !AlbumTab->UploadRunning()) return true;
    const std::string title = Table ? Table->GetText("launcher_album_warning") : std::string();
    const std::string text = Table ? Table->GetText("launcher_album_upload_warning") : std::string();
    return Hooks.Ask(title, text, true);
}

void TMainForm::Handle(const std::function<void()>& copyIn, void (TLauncherSettings::*handler)())
{
    if (Showing) return;
    copyIn();
    (Model.get()->*handler)();
    ShowState();
}

void TMainForm::ConnectHandlers()
{
    const auto list = [this](Gtk::ComboBoxText& combo, TListState TLauncherSettings::*state,
                             void (TLauncherSettings::*handler)()) {
        combo.signal_changed().connect([this, &combo, state, handler] {
            Handle([&] { ((*Model).*state).Selected = combo.get_active_row_number(); }, handler);
        });
    };
    const auto box = [this](Gtk::CheckButton& check, TBoxState TLauncherSettings::*state,
                            void (TLauncherSettings::*handler)()) {
        check.signal_toggled().connect([this, &check, state, handler] {
            Handle([&] { ((*Model).*state).Checked = check.get_active(); }, handler);
        });
    };
    list(cbVideoQuality, &TLauncherSettings::cbVideoQuality, &TLauncherSettings::cbVideoQualityChange);
    list(cbAntiAliasing, &TLauncherSettings::cbAntiAliasing, &TLauncherSettings::cbAntiAliasingChange);
    list(cbScreenResolution, &TLauncherSettings::cbScreenResolution, &TLauncherSettings::cbScreenResolutionChange);
    list(cbFullScreenFreq, &TLauncherSettings::cbFullScreenFreq, &TLauncherSettings::cbFullScreenFreqChange);
    list(cbGeometryDetails, &TLauncherSettings::cbGeometryDetails, &TLauncherSettings::cbGeometryDetailsChange);
    list(cbTerrainDetails, &TLauncherSettings::cbTerrainDetails, &TLauncherSettings::cbTerrainDetailsChange);
    list(cbWaterDetails, &TLauncherSettings::cbWaterDetails, &TLauncherSettings::cbWaterDetailsChange);
    list(cbShadowsDetails, &TLauncherSettings::cbShadowsDetails, &TLauncherSettings::cbShadowsDetailsChange);
    list(cbSoundDevice, &TLauncherSettings::cbSoundDevice, &TLauncherSettings::cbSoundDeviceChange);
    list(cbMaxSoundSources, &TLauncherSettings::cbMaxSoundSources, &TLauncherSettings::cbMaxSoundSourcesChange);
    list(cbSoundFrequency, &TLauncherSettings::cbSoundFrequency, &TLauncherSettings::cbSoundFrequencyChange);
    box(cbFullscreen, &TLauncherSettings::cbFullscreen, &TLauncherSettings::cbFullscreenClick);
    box(cbWaitVerticalBlank, &TLauncherSettings::cbWaitVerticalBlank, &TLauncherSettings::cbWaitVerticalBlankClick);
    box(cbPostProcessingEffects, &TLauncherSettings::cbPostProcessingEffects,
        &TLauncherSettings::cbPostProcessingEffectsClick);
    box(cbBloom, &TLauncherSettings::cbBloom, &TLauncherSettings::cbBloomClick);
    box(cbAnisotropicTextureFiltering, &TLauncherSettings::cbAnisotropicTextureFiltering,
        &TLauncherSettings::cbAnisotropicTextureFilteringClick);
    box(cbTextureCompression, &TLauncherSettings::cbTextureCompression, &TLauncherSettings::cbTextureCompressionClick);
    box(cbSoundDisabled, &TLauncherSettings::cbSoundDisabled, &TLauncherSettings::cbSoundDisabledClick);
    tbTotalVolume.signal_value_changed().connect([this] {
        Handle([this] { Model->tbTotalVolume = static_cast<int>(tbTotalVolume.get_value() + 0.5); },
               &TLauncherSettings::tbTotalVolumeChange);
    });
    cbLanguage.signal_changed().connect([this] {
        if (Showing) return;
        Model->cbLanguage.Selected = cbLanguage.get_active_row_number();
        cbLanguageChange();
    });
    btnRun.signal_clicked().connect([this] { btnRunClick(); });
    ConnectAlbumHandlers();
}

void TMainForm::ShowState()
{
    Showing = true;
    TLauncherSettings& s = *Model;
    ShowList(cbLanguage, s.cbLanguage);
    ShowList(cbVideoQuality, s.cbVideoQuality);
    ShowList(cbAntiAliasing, s.cbAntiAliasing);
    ShowList(cbScreenResolution, s.cbScreenResolution);
    ShowList(cbFullScreenFreq, s.cbFullScreenFreq);
    lblFullScreenFreq.set_sensitive(s.cbFullScreenFreq.Enabled);
    ShowList(cbGeometryDetails, s.cbGeometryDetails);
    ShowList(cbTerrainDetails, s.cbTerrainDetails);
    ShowList(cbWaterDetails, s.cbWaterDetails);
    ShowList(cbShadowsDetails, s.cbShadowsDetails);
    ShowList(cbSoundDevice, s.cbSoundDevice);
    ShowList(cbMaxSoundSources, s.cbMaxSoundSources);
    ShowList(cbSoundFrequency, s.cbSoundFrequency);
    ShowBox(cbFullscreen, s.cbFullscreen);
    ShowBox(cbWaitVerticalBlank, s.cbWaitVerticalBlank);
    ShowBox(cbAlbumUpdates, s.cbAlbumUpdates);
    ShowBox(cbPostProcessingEffects, s.cbPostProcessingEffects);
    ShowBox(cbBloom, s.cbBloom);
    ShowBox(cbAnisotropicTextureFiltering, s.cbAnisotropicTextureFiltering);
    ShowBox(cbTextureCompression, s.cbTextureCompression);
    ShowBox(cbSoundDisabled, s.cbSoundDisabled);
    tbTotalVolume.set_value(s.tbTotalVolume);
    Pages.set_current_page(static_cast<int>(s.ActivePage));
    Showing = false;
}

void TMainForm::Localize()
{
    Table.reset();
    Table = std::make_unique<launcher::TLanguage>();
    Table->LoadLanguage(ProgramFolder + "Configs\\Language." + Model->RegionId());
    LocalizeComponents(*this, *Table);
    set_title(Table->GetText(SetupVariant ? "launcher_MainForm_Caption_Setup" : "launcher_MainForm_Caption"));
    if (SetupVariant) btnRun.set_label(Table->GetText("launcher_btnRun_Setup"));
    Model->FillLocalizedLists();
    ShowState();
}

void TMainForm::LoadAll()
{
    Model->LoadAll();
    ShowState();
    AlbumTab->LoadAll();
    ShowAlbumState();
}

void TMainForm::cbLanguageChange()
{
    Model->cbLanguageChange();
    try {
        Localize();
        LoadAll();
    } catch (const EEngineError& error) {
        ShowError(error);
    }
    ShowState();
}

void TMainForm::ShowError(const std::exception& error) { Hooks.ShowMessage(get_title(), error.what()); }

bool TMainForm::FormCloseQuery()
{
    if (!ConfirmLeaveDuringUpload()) return false;
    try {
        Model->WriteFiles();
    } catch (const EEngineError& error) {
        ShowError(error);
    }
    return true;
}

bool TMainForm::on_delete_event(GdkEventAny*) { return !FormCloseQuery(); }

void TMainForm::btnRunClick()
{
    if (!ConfirmLeaveDuringUpload()) return;
    try {
        Model->WriteFiles();
    } catch (const EEngineError& error) {
        ShowError(error);
    }
    // The close query runs here, not from a delete event that GTK delivers
    // later: that would rewrite the files while the game reads them.
    if (!FormCloseQuery()) return;
    hide();
    if (SetupVariant) return;
    try {
        Hooks.StartGame(ProgramFolder + "Run");
    } catch (const std::exception& error) {
        Hooks.ShowMessage(get_title(), std::string("Can't execute Run! ") + error.what());
    }
}

Gtk::Widget* TMainForm::FindControl(const std::string& name) { return FindIn(*this, name); }
