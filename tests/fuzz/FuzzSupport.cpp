#include "FuzzSupport.h"

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "gui/FontManager.h"
#include "gui/GuiClassRegistry.h"
#include "gui/GuiFramework.h"
#include "platform/PlatformWindow.h"
#include "render/MaterialLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace Fuzz {

namespace {

struct TProcessFolder {
    TProcessFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "seaway-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        Root = pattern + "/";
        std::ofstream(Root + "System.ini") << "[General]\n";
        Services = std::make_unique<TFileServices>(Root);
        Services->AddPath(Root, false);
    }
    ~TProcessFolder()
    {
        Services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    std::string Root;
    std::unique_ptr<TFileServices> Services;
};

TProcessFolder& ProcessFolder()
{
    static TProcessFolder folder;
    return folder;
}

// Made once, never freed: the drivers end through exit() while libFuzzer
// may still be inside a callback, so no destructor order is relied upon.
struct TEngineRig {
    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TFontManager> Fonts;
    std::unique_ptr<TEngine> Instance;
    std::unique_ptr<TGuiFramework> Framework;
};

}  // namespace

const std::string& Folder() { return ProcessFolder().Root; }

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = Folder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string WriteFile(const std::string& name, const std::string& content)
{
    return WriteInput(reinterpret_cast<const uint8_t*>(content.data()), content.size(), name);
}

void CopySourceFile(const std::string& sourceRelative, const std::string& name)
{
    const std::string target = Folder() + name;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(std::string(SEAWAY_SOURCE_DIR) + "/" + sourceRelative, target,
                               std::filesystem::copy_options::overwrite_existing);
}

void WritePicture(const std::string& name, int width, int height)
{
    TImageFileData image;
    image.Format = ImageFormatBGRA;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = static_cast<uint8_t>(i * 37);
    const std::string path = Folder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    image.SaveTGA(path);
}

void StartEngine()
{
    static TEngineRig* rig = nullptr;
    if (rig != nullptr) return;
    Folder();
    rig = new TEngineRig;
    RegisterGuiClasses();
    TPlatformWindowSettings settings;
    settings.Title = "Fuzz";
    settings.Width = 320;
    settings.Height = 240;
    rig->Window = std::make_unique<TPlatformWindow>(settings);
    rig->Fonts = std::make_unique<TFontManager>();
    rig->Instance = std::make_unique<TEngine>("");
    rig->Instance->Initialize(rig->Window.get());
    rig->Instance->SetViewport(0, 0, settings.Width, settings.Height);
    rig->Instance->MaterialPath = Folder();
    rig->Framework = std::make_unique<TGuiFramework>(640.0f, 480.0f);
    rig->Instance->SetGuiFramework(rig->Framework.get());
}

void LoadDemoMaterials()
{
    for (const char* shader : {"Hull.vert", "Hull.frag"})
        CopySourceFile(std::string("data/demo/Data/Shaders/") + shader, std::string("Shaders/") + shader);
    CopySourceFile("data/demo/Data/Materials/Materials.xml", "DemoMaterials.xml");
    Engine->MaterialLibrary->Load(Folder() + "DemoMaterials.xml", Engine->MaterialPath);
}

}  // namespace Fuzz
