// The settings window. A first argument "/x" selects the setup variant
// (Run saves and closes without starting the game); no other argument is
// read, and none reaches GTK.
//
// The program folder is the executable's own, where Configs\ and the game
// program Run live; the data folder is the player's folder of both programs
// (AllUsersDir of Configs\InstallLog.ini first).
#include "core/UserFolder.h"
#include "launcher/LauncherProviders.h"
#include "launcher/MainForm.h"
#include "platform/MessageBox.h"

#include <unistd.h>
#include <climits>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return "./";
    const std::string name(buffer, static_cast<size_t>(length));
    return name.substr(0, name.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool setupVariant = argc > 1 && std::string(argv[1]) == "/x";
    const std::string programFolder = ProgramFolder();
    std::string dataFolder;
    try {
        dataFolder = PrepareUserFolder(programFolder);
    } catch (const std::exception& error) {
        ShowStartupMessageBox("Launcher", error.what());
        return 1;
    }
    auto application = Gtk::Application::create("org.seaway.launcher", Gio::APPLICATION_NON_UNIQUE);
    std::unique_ptr<TMainForm> form;
    application->signal_activate().connect([&] {
        form = std::make_unique<TMainForm>(programFolder, dataFolder, setupVariant, SystemProviders());
        application->add_window(*form);
        form->show();
    });
    return application->run();
}
