// The launcher's window: a picture on the left, the tabs General, Video,
// Sound and My Album on the right, the upload status and the default button
// Run below them.
//
// TMainForm owns its widgets and the settings logic (TLauncherSettings); the
// window thread owns every widget. Each control carries its name
// (Gtk::Widget::set_name), which the language table addresses. A handler
// copies its control's new state into the settings, runs the settings' handler
// of the same name and shows every state again; while the states are shown
// the controls' signals are ignored.
//
// The message boxes and the start of the game go through hooks, so a test can
// watch them; by default the boxes are GTK dialogs and the game is started by
// full path through the platform layer.
#pragma once

#include "launcher/AlbumView.h"
#include "launcher/Language.h"
#include "launcher/LauncherSettings.h"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct TMainFormHooks {
    std::function<void(const std::string& title, const std::string& text)> ShowMessage;
    // Starts the program at the full path with no arguments; raises with the
    // cause when it cannot.
    std::function<void(const std::string& fullPath)> StartGame;
    // The album's boxes: a question answered true for Yes or OK, the name
    // input (std::nullopt on Cancel), the opening of the album page.
    std::function<bool(const std::string& title, const std::string& text, bool yesNo)> Ask;
    std::function<std::optional<std::string>(const std::string& title, const std::string& prompt,
                                             const std::string& initial)>
        AskText;
    std::function<void(const std::string& address)> OpenAddress;
};

class TMainForm final : public Gtk::Window {
public:
    // Both folders end in a separator. setupVariant: the first argument was
    // "/x". Runs the start-up (FormCreate); an error of the language table is
    // shown and the window opens without its settings.
    TMainForm(std::string programFolder, std::string dataFolder, bool setupVariant, TLauncherProviders providers,
              TMainFormHooks hooks = {});
    ~TMainForm() override;

    void Localize();
    void LoadAll();
    void btnRunClick();

    TLauncherSettings& Settings() { return *Model; }
    TAlbumView& Album() { return *AlbumTab; }
    // The widget of that name in the window, nullptr when there is none.
    Gtk::Widget* FindControl(const std::string& name);

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    void BuildWidgets();
    void ConnectHandlers();
    // Pushes every control state of the settings into the widgets.
    void ShowState();
    void cbLanguageChange();
    // Writes both INI files; true when the window may close.
    bool FormCloseQuery();
    void ShowError(const std::exception& error);
    // Runs a handler of the settings after copying its control's state in.
    void Handle(const std::function<void()>& copyIn, void (TLauncherSettings::*handler)());
    void BuildAlbumPage();
    void ConnectAlbumHandlers();
    // Pushes the album tab's states into its widgets.
    void ShowAlbumState();
    // True when no upload runs or the player leaves all the same.
    bool ConfirmLeaveDuringUpload();
    void ShowAlbumMessage(const std::string& title, const std::string& text, bool error);

    std::string ProgramFolder;
    bool SetupVariant;
    TMainFormHooks Hooks;
    bool OwnMessageBoxes = false;  // no ShowMessage hook was given
    std::unique_ptr<TLauncherSettings> Model;
    std::unique_ptr<launcher::TLanguage> Table;
    bool Showing = false;  // while ShowState runs
    // Wakes the window thread for what the upload threads posted; made
    // before the album tab and gone after it, which joins the threads.
    Glib::Dispatcher UploadEvents;
    std::unique_ptr<TAlbumView> AlbumTab;

    // The tab sheets' captions carry the sheets' names. Declared before the
    // tabs, so that the tabs let go of them before they are destroyed.
    Gtk::Label tsGeneral{"General"}, tsVideo{"Video"}, tsSound{"Sound"}, tsAlbum{"My Album"};
    Gtk::Box Layout{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Image Picture;
    Gtk::Box RightSide{Gtk::ORIENTATION_VERTICAL};
    Gtk::Notebook Pages;
    Gtk::Box Bottom{Gtk::ORIENTATION_HORIZONTAL};

    Gtk::Box GeneralPage{Gtk::ORIENTATION_VERTICAL}, VideoPage{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box SoundPage{Gtk::ORIENTATION_VERTICAL}, AlbumPage{Gtk::ORIENTATION_VERTICAL};

    Gtk::Frame gbLanguage{"Language"}, gbVideo{"Video"}, gbAlbumSetting{"Album"};
    Gtk::Frame gbGeometry{"Details"}, gbEffects{"Effects"}, gbOpenGL{"OpenGL"};
    Gtk::Frame gbSoundEngineSettings{"Sound engine"}, gbSoundVolume{"Volume"}, gbSound{"Sound"};
    Gtk::Grid LanguageGrid, VideoGrid, AlbumGrid, GeometryGrid, EffectsGrid, OpenGLGrid, EngineGrid, VolumeGrid,
        SoundGrid;

    Gtk::ComboBoxText cbLanguage, cbVideoQuality, cbAntiAliasing, cbScreenResolution, cbFullScreenFreq;
    Gtk::ComboBoxText cbGeometryDetails, cbTerrainDetails, cbWaterDetails, cbShadowsDetails;
    Gtk::ComboBoxText cbSoundDevice, cbMaxSoundSources, cbSoundFrequency;
    Gtk::CheckButton cbFullscreen{"Full screen"}, cbWaitVerticalBlank{"Vertical sync"};
    Gtk::CheckButton cbAlbumUpdates{"Album updates"}, cbPostProcessingEffects{"Post-processing"};
    Gtk::CheckButton cbBloom{"Bloom"}, cbAnisotropicTextureFiltering{"Anisotropic filtering"};
    Gtk::CheckButton cbTextureCompression{"Texture compression"}, cbSoundDisabled{"Sound disabled"};
    Gtk::Scale tbTotalVolume{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label lblVideoQuality{"Quality"}, lblAntiAliasing{"Anti-aliasing"}, lblScreenResolution{"Resolution"};
    Gtk::Label lblFullScreenFreq{"Refresh rate"}, lblGeometryDetails{"Objects"}, lblTerrainDetails{"Terrain"};
    Gtk::Label lblWaterDetails{"Water"}, lblShadowsDetails{"Shadows"}, lblSoundDevice{"Device"};
    Gtk::Label lblMaxSoundSources{"Sources"}, lblSoundFrequency{"Frequency"}, lblTotalVolume{"Volume"};
    Gtk::Label lUploadState;
    Gtk::Button btnRun{"Run"};

    // My Album.
    Gtk::Frame gbProfile{"Profile"}, gbAlbum{"Album"}, gbAlbumURL{"Album page"};
    Gtk::Box ProfileBox{Gtk::ORIENTATION_VERTICAL}, AlbumBox{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box PhotoRow{Gtk::ORIENTATION_HORIZONTAL}, AlbumButtons{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label lProfilePrompt, lPhotoNum{"0/0"}, lNoPhotos{"No photos"};
    Gtk::ComboBoxText cbProfiles;
    Gtk::Image iPhoto;
    std::string ShownPhoto;  // the file iPhoto shows
    Gtk::Button iPhotoLeft{"\u25C0"}, iPhotoRight{"\u25B6"}, iPhotoDelete{"\u2716"};
    Gtk::Button btnAlbumSync{"Upload"}, lAlbumURL;
    Gtk::CheckButton cbPublish{"Publish"};
};

// For every widget of the tree under root: the text of "launcher_" followed
// by its name, when not empty, becomes a label's text or a button's, check
// box's or group box's caption. Widgets without a text keep theirs.
void LocalizeComponents(Gtk::Widget& root, const launcher::TLanguage& language);
