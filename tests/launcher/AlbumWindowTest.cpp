// The My Album tab of the real launcher window on an X server of the test's
// own, over a save file written by the demo world's tool with three photos:
// browsed, published, uploaded to a server of the test on 127.0.0.1 and
// deleted through its controls.
#include "launcher/MainForm.h"

#include "core/IniFile.h"
#include "flow/SaveFileDocument.h"
#include "launcher/FakeProviders.h"
#include "launcher/GtkDisplay.h"
#include "launcher/TestAlbumServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class AlbumWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GtkDisplayReady()) GTEST_SKIP() << "no Xvfb or GTK here";
        fs::create_directories(Folder.Path("program/Configs"));
        fs::copy(std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Configs", Folder.Path("program/Configs"),
                 fs::copy_options::recursive);
        fs::create_directories(Folder.Path("program/Game/Album"));
        fs::copy_file(std::string(SEAWAY_DEMO_DIR) + "/Game/Album/empty.jpg",
                      Folder.Path("program/Game/Album/empty.jpg"));
        const std::string command = std::string(SEAWAY_BINARY_DIR) + "/tools/MakeSaveFile \"" + SEAWAY_SOURCE_DIR +
                                    "/data/demo/Data/NewProfile.xml\" \"" + Folder.Path("data/Game/Profiles.xml") +
                                    "\" --album \"" + Folder.Path("data/Game/Album") + "\" Skipper > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        Folder.Write("data/System.ini", "[General]\nRegionId=en\nAlbumHost=" + Server.Host() + "\n");
    }

    // The window goes now, and the X server hears of it before the next
    // test looks for windows by their title.
    void TearDown() override
    {
        if (Form) {
            Form->hide();
            PumpEvents();
        }
        Form.reset();
        PumpEvents();
    }

    TMainForm& Open()
    {
        TMainFormHooks hooks;
        hooks.ShowMessage = [this](const std::string& title, const std::string& text) {
            Messages.push_back(title + ": " + text);
        };
        hooks.Ask = [this](const std::string& title, const std::string&, bool) {
            Messages.push_back(title + "?");
            return AnswerYes;
        };
        hooks.StartGame = [this](const std::string&) { ++GameStarts; };
        hooks.AskText = [](const std::string&, const std::string&, const std::string& initial) {
            return std::optional<std::string>("Cap" + initial);
        };
        Form = std::make_unique<TMainForm>(Folder.Path("program/"), Folder.Path("data/"), false,
                                           FakeProviders(TypicalMachine()), hooks);
        Form->show();
        auto& pages = *dynamic_cast<Gtk::Notebook*>(Form->FindControl("tsGeneral")->get_parent());
        pages.set_current_page(3);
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

    std::string Text(const std::string& label) { return Control<Gtk::Label>(label).get_text(); }

    void Screenshot(const std::string& name)
    {
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        auto window = Form->get_window();
        ASSERT_TRUE(window);
        auto picture = Gdk::Pixbuf::create(window, 0, 0, window->get_width(), window->get_height());
        ASSERT_TRUE(picture);
        const std::string file = PictureFileName(name + ".png");
        if (!file.empty()) picture->save(file, "png");
    }

    TTempFolder Folder{"album-window"};
    TTestAlbumServer Server;
    std::unique_ptr<TMainForm> Form;
    std::vector<std::string> Messages;
    bool AnswerYes = true;
    int GameStarts = 0;
};

}  // namespace

TEST_F(AlbumWindow, ThePhotosAreBrowsedPublishedUploadedAndDeleted)
{
    Server.SetAnswer(
        [](const TAlbumRequest& request) { return std::string(request.Field("action") == "check" ? "-free" : "-ok"); });
    Open();
    EXPECT_EQ(Text("lPhotoNum"), "1/3");
    EXPECT_TRUE(Control<Gtk::Frame>("gbAlbum").get_sensitive());
    EXPECT_FALSE(Control<Gtk::Button>("btnAlbumSync").get_sensitive());
    EXPECT_EQ(Control<Gtk::Button>("lAlbumURL").get_label(), "Create an album account");
    EXPECT_EQ(Control<Gtk::Frame>("gbAlbum").get_label(), "Photos");
    EXPECT_FALSE(Control<Gtk::Label>("lNoPhotos").get_visible());
    Screenshot("launcher-album-first");

    Control<Gtk::Button>("iPhotoLeft").clicked();
    EXPECT_EQ(Text("lPhotoNum"), "3/3");
    Control<Gtk::Button>("iPhotoRight").clicked();
    Control<Gtk::Button>("iPhotoRight").clicked();
    EXPECT_EQ(Text("lPhotoNum"), "2/3");
    Control<Gtk::CheckButton>("cbPublish").set_active(true);

    // Registration through the link: the name comes back with capitals.
    Control<Gtk::Button>("lAlbumURL").clicked();
    EXPECT_EQ(Control<Gtk::Button>("lAlbumURL").get_label(), "http://" + Server.Host() + "/capskipper/");
    ASSERT_TRUE(Control<Gtk::Button>("btnAlbumSync").get_sensitive());

    Control<Gtk::Button>("btnAlbumSync").clicked();
    EXPECT_TRUE(
        PumpEventsUntil([&] { return Text("lUploadState") == "Upload finished."; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(Control<Gtk::Button>("btnAlbumSync").get_label(), "Upload");
    const std::vector<TAlbumRequest> requests = Server.Requests();
    ASSERT_FALSE(requests.empty());
    const TAlbumRequest& add = requests.back();
    EXPECT_EQ(add.Field("action"), "add");
    EXPECT_EQ(add.Field("number"), "2");
    EXPECT_EQ(add.Field("photo"), Folder.Read("data/Game/Album/p_skipper_2.jpg"));
    Screenshot("launcher-album-uploaded");

    // The end of the upload shows the profile again from its first photo.
    EXPECT_EQ(Text("lPhotoNum"), "1/3");
    Control<Gtk::Button>("iPhotoRight").clicked();
    EXPECT_TRUE(Control<Gtk::CheckButton>("cbPublish").get_active());
    Control<Gtk::Button>("iPhotoDelete").clicked();
    EXPECT_EQ(Text("lPhotoNum"), "2/2");
    EXPECT_FALSE(Folder.Exists("data/Game/Album/p_skipper_2.jpg"));
    EXPECT_TRUE(Folder.Exists("data/Game/Album/p_skipper_3.jpg"));
    Control<Gtk::Button>("iPhotoDelete").clicked();
    Control<Gtk::Button>("iPhotoDelete").clicked();
    EXPECT_EQ(Text("lPhotoNum"), "0/0");
    EXPECT_TRUE(Control<Gtk::Label>("lNoPhotos").get_visible());
    Screenshot("launcher-album-empty");
    EXPECT_EQ(Messages, (std::vector<std::string>{"Name available?", "Warning?", "Warning?", "Warning?"}));

    // The game reads what the launcher saved as its own, with the salt
    // setting it reads.
    TProfilesFile game(Folder.Path("data/"), DefaultIntegritySalt);
    EXPECT_EQ(game.Load(), TProfilesFile::TLoadResult::Verified);
}

TEST_F(AlbumWindow, LeavingDuringAnUploadAsksAndClosingEndsTheUploadAtOnce)
{
    Server.SetAnswer(
        [](const TAlbumRequest& request) { return std::string(request.Field("action") == "check" ? "-free" : "-ok"); });
    Open();
    Control<Gtk::Button>("lAlbumURL").clicked();
    Server.Mode = TServerMode::Silent;
    Control<Gtk::Button>("btnAlbumSync").clicked();
    ASSERT_TRUE(PumpEventsUntil([&] { return Control<Gtk::Button>("btnAlbumSync").get_label() == "Uploading..."; }));
    EXPECT_FALSE(Control<Gtk::Button>("btnAlbumSync").get_sensitive());
    EXPECT_FALSE(Control<Gtk::ComboBoxText>("cbProfiles").get_sensitive());

    Messages.clear();
    AnswerYes = false;
    Control<Gtk::Button>("btnRun").clicked();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Warning?"}));
    EXPECT_TRUE(Form->get_visible());
    EXPECT_EQ(GameStarts, 0);

    // At once, not after the silent request's own limit of minutes: the
    // bound leaves a loaded machine its time and still tells the two apart.
    const auto start = std::chrono::steady_clock::now();
    Form.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}
