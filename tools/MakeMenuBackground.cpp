// Writes the main menu's background picture, menu_background1.jpg, into the
// folder given as the second argument: the demo map "Island" with its free
// ride, built by the game's own scene builder on the demo world given as the
// first argument (its root folder) and drawn headless through the engine.
// The view looks from the sea over the harbour bay to the island, the
// lighthouse and the low sun, in 1024 x 512 pixels (textures are powers of
// two) seen with the 2.5 : 1 aspect of the menu's background sprite, which
// stretches the picture back to its proportions.
//
// The map is built on a temporary copy of the world, so that the files a
// build writes there (the precomputed ground) do not land in the world.
//
// Without a GL context (no offscreen EGL on the machine) the picture is the
// drawn sunset of MenuBackground.tga from the same folder instead, and the
// tool says so, so that the game still builds and starts.
#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "world/GameScene.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr int Width = 1024, Height = 512;
constexpr float SpriteAspect = 1200.0f / 480.0f;

// A copy of the world's folder, removed with the object.
class TWorldCopy final {
public:
    explicit TWorldCopy(const std::string& source)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "seaway-menu-background-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        Folder = pattern + "/";
        std::filesystem::copy(source, Folder, std::filesystem::copy_options::recursive);
    }
    ~TWorldCopy()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TWorldCopy(const TWorldCopy&) = delete;
    TWorldCopy& operator=(const TWorldCopy&) = delete;

    std::string Folder;  // ends in "/"
};

void RenderIsland(const std::string& world, const std::string& output)
{
    const TWorldCopy copy(world);
    const std::string& root = copy.Folder;
    TApplication application;
    TFileServices files(root);
    files.SetDefaultPaths();
    TPlatformWindowSettings settings;
    settings.Title = "menu background";
    settings.Width = Width;
    settings.Height = Height;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    {
        TEngine engine(root + "Engine.ini");
        engine.Initialize(&window);
        engine.Resize();
        engine.Quadtree->Initialize(*engine.EngineIni);
        engine.HideGui = true;
        // The map's locations join their spots with the world's data, and
        // the billboards show the catalogue's sponsors.
        TLanguage language;
        language.LoadLanguageFile("Language.en");
        TGameDataBase dataBase;
        for (const char* dataSet : {"Catalogue.xml", "GameWorld.xml"}) dataBase.LoadDataSet(dataSet);
        // Freed before the engine, which only borrows it.
        const auto owned = std::make_unique<TGameScene>();
        TGameScene* scene = owned.get();
        engine.RootNode = scene;
        scene->Load("Island", "free");

        TCamera camera(nullptr, "menu background");
        camera.SetFovy(40);
        camera.SetFarClip(3000);
        camera.SetLocalPosition({996, 540, 24});
        camera.Target = scene->FindChild("DemoBoat", false);
        camera.UpdateWorld(true);
        engine.SetCamera(&camera);
        camera.SetAspect(SpriteAspect);
        // A few seconds of sea and smoke, then the frame with the flare in.
        for (int step = 0; step < 200; ++step) {
            engine.UpdateAccumulator += TEngine::UpdateStep;
            engine.PhysicsAccumulator += TEngine::UpdateStep;
            engine.StepUpdates();
            engine.StepPhysics();
        }
        engine.FrameTime = 0.2;
        engine.TakeScreenshot(output);
        engine.SetCamera(nullptr);
    }
    application.SetMainWindow(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo world folder> <output folder>\n", argv[0]);
        return 2;
    }
    // Headless, as the GL tests draw: no window on any desktop, no sound.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string root = argv[1];
    if (!root.empty() && root.back() != '/') root += '/';
    const std::string output = std::string(argv[2]) + "/menu_background1.jpg";
    try {
        RenderIsland(root, output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeMenuBackground: the island could not be drawn (%s); using the drawn sunset\n",
                     e.what());
    }
    try {
        const std::unique_ptr<TImageFileData> sunset = LoadImageFile(std::string(argv[2]) + "/MenuBackground.tga");
        sunset->SaveJPEG(output, 90, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeMenuBackground: %s\n", e.what());
        return 1;
    }
    return 0;
}
