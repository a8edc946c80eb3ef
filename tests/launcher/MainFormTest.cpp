// The launcher's real window on an X server of the test's own, its controls
// found by name and driven as a player would.
#include "launcher/MainForm.h"

#include "core/IniFile.h"
#include "launcher/FakeProviders.h"
#include "launcher/GtkDisplay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct TMessage {
    std::string Title;
    std::string Text;
};

// A program folder with the demo world's launcher files and, on request, a
// stand-in Run that appends its arguments to a file beside it; a data folder
// with the given settings.
class MainForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GtkDisplayReady()) GTEST_SKIP() << "no Xvfb or GTK here";
        fs::create_directories(Folder.Path("program/Configs"));
        fs::copy(std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Configs", Folder.Path("program/Configs"),
                 fs::copy_options::recursive);
        Folder.Write("data/.keep");
    }

    void TearDown() override
    {
        if (Form) {
            Form->hide();
            PumpEvents();
        }
    }

    void WriteStandInRun()
    {
        Folder.Write("program/Run", "#!/bin/sh\necho \"started with $# arguments:$*\" >> \"" +
                                        Folder.Path("program/started.txt") + "\"\n");
        ::chmod(Folder.Path("program/Run").c_str(), 0755);
    }

    TMainForm& Open(bool setupVariant = false, TFakeAnswers answers = TypicalMachine())
    {
        TMainFormHooks hooks;
        hooks.ShowMessage = [this](const std::string& title, const std::string& text) {
            Messages.push_back({title, text});
        };
        Form = std::make_unique<TMainForm>(Folder.Path("program/"), Folder.Path("data/"), setupVariant,
                                           FakeProviders(answers), hooks);
        Form->show();
        PumpEvents();
        return *Form;
    }

    template <class T>
    T& Control(const std::string& name)
    {
        T* control = dynamic_cast<T*>(Form->FindControl(name));
        if (control == nullptr) throw std::runtime_error("no control " + name);
        return *control;
    }

    std::string Entry(const std::string& combo, int index)
    {
        auto model = Control<Gtk::ComboBoxText>(combo).get_model();
        Glib::ustring text;
        model->children()[static_cast<unsigned>(index)].get_value(0, text);
        return text;
    }

    TTempFolder Folder{"launcher-window"};
    std::unique_ptr<TMainForm> Form;
    std::vector<TMessage> Messages;
};

}  // namespace

TEST_F(MainForm, EveryControlCarriesItsName)
{
    Open();
    for (const char* name : {"cbVideoQuality",
                             "cbAntiAliasing",
                             "cbScreenResolution",
                             "cbFullscreen",
                             "cbWaitVerticalBlank",
                             "cbFullScreenFreq",
                             "cbAlbumUpdates",
                             "cbGeometryDetails",
                             "cbTerrainDetails",
                             "cbWaterDetails",
                             "cbShadowsDetails",
                             "cbPostProcessingEffects",
                             "cbBloom",
                             "cbAnisotropicTextureFiltering",
                             "cbTextureCompression",
                             "cbSoundDevice",
                             "cbMaxSoundSources",
                             "cbSoundFrequency",
                             "tbTotalVolume",
                             "cbSoundDisabled",
                             "cbLanguage",
                             "btnRun",
                             "lUploadState",
                             "gbLanguage",
                             "gbVideo",
                             "gbAlbumSetting",
                             "gbGeometry",
                             "gbEffects",
                             "gbOpenGL",
                             "gbSoundEngineSettings",
                             "gbSoundVolume",
                             "gbSound",
                             "lblVideoQuality",
                             "lblAntiAliasing",
                             "lblScreenResolution",
                             "lblFullScreenFreq",
                             "lblGeometryDetails",
                             "lblTerrainDetails",
                             "lblWaterDetails",
                             "lblShadowsDetails",
                             "lblSoundDevice",
                             "lblMaxSoundSources",
                             "lblSoundFrequency",
                             "lblTotalVolume"})
        EXPECT_NE(nullptr, Form->FindControl(name)) << name;
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ("Seaway Launcher", Form->get_title());
    EXPECT_EQ("Custom", Control<Gtk::ComboBoxText>("cbVideoQuality").get_active_text());
}

TEST_F(MainForm, PoorFillsTheVideoTabAndAVideoChangeMakesItCustom)
{
    Open();
    Control<Gtk::ComboBoxText>("cbVideoQuality").set_active(0);
    PumpEvents();
    EXPECT_EQ("Low", Control<Gtk::ComboBoxText>("cbGeometryDetails").get_active_text());
    EXPECT_EQ("Low", Control<Gtk::ComboBoxText>("cbTerrainDetails").get_active_text());
    EXPECT_EQ("Poor", Control<Gtk::ComboBoxText>("cbWaterDetails").get_active_text());
    EXPECT_EQ("Disabled", Control<Gtk::ComboBoxText>("cbShadowsDetails").get_active_text());
    EXPECT_FALSE(Control<Gtk::CheckButton>("cbAnisotropicTextureFiltering").get_active());
    EXPECT_FALSE(Control<Gtk::CheckButton>("cbBloom").get_sensitive());
    EXPECT_EQ("150", Form->Settings().EngineIni().ReadString("Environment", "ShadowsDistance", ""));

    Control<Gtk::ComboBoxText>("cbTerrainDetails").set_active(2);
    PumpEvents();
    EXPECT_EQ("Custom", Control<Gtk::ComboBoxText>("cbVideoQuality").get_active_text());
    EXPECT_EQ("0.00999999977648258", Form->Settings().EngineIni().ReadString("Ground", "Error", ""));

    // Custom shows the Video tab and changes nothing.
    Control<Gtk::ComboBoxText>("cbVideoQuality").set_active(0);
    Control<Gtk::ComboBoxText>("cbVideoQuality").set_active(5);
    PumpEvents();
    EXPECT_EQ("Low", Control<Gtk::ComboBoxText>("cbTerrainDetails").get_active_text());
    EXPECT_EQ(1, dynamic_cast<Gtk::Notebook*>(Form->FindControl("tsVideo")->get_parent())->get_current_page());
}

TEST_F(MainForm, TheSecondLanguageRecaptionsTheWindowAndItsLists)
{
    Open();
    Control<Gtk::ComboBoxText>("cbLanguage").set_active(1);
    PumpEvents();
    EXPECT_EQ("fr", Form->Settings().SystemIni().ReadString("General", "RegionId", ""));
    EXPECT_EQ("Lanceur Seaway", Form->get_title());
    EXPECT_EQ("Jouer", Control<Gtk::Button>("btnRun").get_label());
    EXPECT_EQ("Général", Control<Gtk::Label>("tsGeneral").get_text());
    EXPECT_EQ("Résolution de l'écran", Control<Gtk::Label>("lblScreenResolution").get_text());
    EXPECT_EQ("Plein écran", Control<Gtk::CheckButton>("cbFullscreen").get_label());
    EXPECT_EQ("Détails", Control<Gtk::Frame>("gbGeometry").get_label());
    EXPECT_EQ("Élevée", Entry("cbVideoQuality", 3));
    EXPECT_EQ("Personnalisée", Control<Gtk::ComboBoxText>("cbVideoQuality").get_active_text());
    EXPECT_EQ("Désactivé", Entry("cbShadowsDetails", 0));
    EXPECT_EQ("Désactivé", Entry("cbAntiAliasing", 0));
    EXPECT_EQ("Par défaut", Entry("cbMaxSoundSources", 0));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainForm, AKeyWithABlankBeforeItsEqualsSignChangesNothing)
{
    Folder.Write("program/Configs/Language.en", "launcher_btnRun =Start\nlauncher_lblTotalVolume=Loudness\n");
    Open();
    EXPECT_EQ("Run", Control<Gtk::Button>("btnRun").get_label());
    EXPECT_EQ("Loudness", Control<Gtk::Label>("lblTotalVolume").get_text());
}

TEST_F(MainForm, AMissingTableShowsTheErrorAndOpensWithoutSettings)
{
    Folder.Write("data/System.ini", "[General]\nRegionId=de\n");
    Open();
    ASSERT_EQ(1u, Messages.size());
    EXPECT_NE(std::string::npos, Messages[0].Text.find("Language.de")) << Messages[0].Text;
    EXPECT_EQ(0, Control<Gtk::ComboBoxText>("cbScreenResolution").get_model()->children().size());
    EXPECT_EQ(-1, Control<Gtk::ComboBoxText>("cbLanguage").get_active_row_number());
}

TEST_F(MainForm, ClosingWritesBothFiles)
{
    Open();
    Control<Gtk::CheckButton>("cbSoundDisabled").set_active(true);
    EXPECT_FALSE(Folder.Exists("data/Engine.ini"));
    Form->close();
    ASSERT_TRUE(PumpEventsUntil([&] { return !Form->get_visible(); }));
    const TIniFile engine(Folder.Path("data/Engine.ini"));
    EXPECT_TRUE(engine.ReadBool("Sound", "Disabled", false));
    const TIniFile system(Folder.Path("data/System.ini"));
    EXPECT_EQ("800", system.ReadString("WindowSettings", "Width", ""));
}

TEST_F(MainForm, RunWritesBothFilesAndStartsItsOwnRunOnce)
{
    WriteStandInRun();
    // Another program of that name earlier on the search path must not run.
    Folder.Write("elsewhere/Run", "#!/bin/sh\necho wrong >> \"" + Folder.Path("program/started.txt") + "\"\n");
    ::chmod(Folder.Path("elsewhere/Run").c_str(), 0755);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    ::setenv("PATH", (Folder.Path("elsewhere") + ":" + path).c_str(), 1);
    Open();
    Control<Gtk::ComboBoxText>("cbScreenResolution").set_active(0);
    Control<Gtk::Button>("btnRun").clicked();
    ::setenv("PATH", path.c_str(), 1);
    // Its line once written whole; then a moment in which a second start
    // would add another.
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return Folder.Exists("program/started.txt") && Folder.Read("program/started.txt").ends_with("\n"); }));
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ("started with 0 arguments:\n", Folder.Read("program/started.txt"));
    EXPECT_FALSE(Form->get_visible());
    EXPECT_TRUE(Messages.empty());
    const TIniFile system(Folder.Path("data/System.ini"));
    EXPECT_EQ(1024, system.ReadInteger("WindowSettings", "Width", 0));
    EXPECT_TRUE(Folder.Exists("data/Engine.ini"));
}

TEST_F(MainForm, TheSetupVariantSavesAndStartsNothing)
{
    WriteStandInRun();
    Open(true);
    EXPECT_EQ("Seaway Setup", Form->get_title());
    EXPECT_EQ("Save", Control<Gtk::Button>("btnRun").get_label());
    Control<Gtk::Button>("btnRun").clicked();
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(Folder.Exists("program/started.txt"));
    EXPECT_TRUE(Folder.Exists("data/System.ini"));
    EXPECT_TRUE(Folder.Exists("data/Engine.ini"));
}

TEST_F(MainForm, AMissingRunShowsTheMessageWithItsCause)
{
    Open();
    Control<Gtk::Button>("btnRun").clicked();
    ASSERT_EQ(1u, Messages.size());
    EXPECT_EQ("Can't execute Run! No such file or directory", Messages[0].Text);
    EXPECT_TRUE(Folder.Exists("data/System.ini"));
}

TEST_F(MainForm, EachTabIsDrawn)
{
    fs::create_directories(Folder.Path("program/Data/Gui"));
    fs::copy_file(std::string(SEAWAY_DEMO_DIR) + "/Data/Gui/Launcher.jpg",
                  Folder.Path("program/Data/Gui/Launcher.jpg"));
    Open();
    auto& pages = *dynamic_cast<Gtk::Notebook*>(Form->FindControl("tsGeneral")->get_parent());
    for (int page = 0; page < 4; ++page) {
        pages.set_current_page(page);
        // Not blank once drawn: the picture's sky and the sea on the left
        // differ.
        Glib::RefPtr<Gdk::Pixbuf> picture;
        const auto pixel = [&](int x, int y) {
            const guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        EXPECT_TRUE(PumpEventsUntil([&] {
            auto window = Form->get_window();
            if (!window) return false;
            picture = Gdk::Pixbuf::create(window, 0, 0, window->get_width(), window->get_height());
            return picture && pixel(40, 20) != pixel(40, 380);
        })) << "page "
            << page << " stays blank";
        ASSERT_TRUE(picture);
        const std::string name = PictureFileName("launcher-tab" + std::to_string(page) + ".png");
        if (!name.empty()) picture->save(name, "png");
    }
}
