// The rig of the tests that draw the demo island through the engine's frame:
// the demo world's search paths, a hidden window, an engine on it, a camera
// out at sea and the island with its textures, sky and sun. Each test sets
// its water and what it adds on top in its own SetUp.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "engine/EnvironmentBuilderHost.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/TextureManager.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

class TIslandFrameTest : public testing::Test {
protected:
    static constexpr int Width = 320, Height = 240;

    explicit TIslandFrameTest(const char* name) : Name(name), Folder(name) {}

    // Engine.ini settings a test needs go in before the engine initialises.
    virtual void ConfigureEngine(TIniFile&) {}

    // The demo materials, both water passes and a quadtree scene over the
    // whole map.
    static void ConfigureSeaPasses(TIniFile& ini)
    {
        ini.WriteString("Misc", "MaterialPath", "Data\\");
        ini.WriteString("Misc", "MaterialFile", "Materials\\Materials.xml");
        ini.WriteString("Water", "Reflections", "1");
        ini.WriteString("Water", "ReflectionTextureSize", "256");
        ini.WriteString("Water", "RefractionTextureSize", "256");
        ini.WriteString("QuadtreeScene", "SceneWidth", "2048");
        ini.WriteString("QuadtreeScene", "SceneHeight", "2048");
        ini.WriteString("QuadtreeScene", "SegmentsWidth", "16");
    }

    void StartEngine(bool withDataFolder, const TVec3& cameraPosition)
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Files = std::make_unique<TFileServices>(demo);
        if (withDataFolder) Files->AddPath(demo + "Data/", false);
        Files->AddPath(demo + "generic/Models/", false);
        Files->AddPath(demo + "Data/Textures/", false);
        Files->AddPath(demo + "Island/Textures/", false);
        Window = MakeTestWindow(Name, Width, Height);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>("");
        EngineObject->EngineIni->WriteString("Ground", "DisablePVS", "1");
        ConfigureEngine(*EngineObject->EngineIni);
        EngineObject->Initialize(Window.get());
        EngineObject->Resize();
        EngineObject->HideGui = true;

        Camera.SetFarClip(3000);
        Camera.SetLocalPosition(cameraPosition);
        Camera.UpdateWorld(true);
        EngineObject->SetCamera(&Camera);
        glClearColor(1, 0, 1, 1);
    }

    // The island, its colour map and first detail texture, the sky dome and
    // the sun; the water table is the test's to update once its level is set.
    void LoadIsland()
    {
        TEnvironment& environment = *EngineObject->Environment;
        TTextureManager& textures = *EngineObject->TextureManager;
        environment.LoadGround(32, "Heightmap.tga", 100, 8, false, Folder.Path("Island.dat"));
        environment.BaseGroundTexture = textures.FindOrLoadTexture("ColorMap.tga");
        environment.DetailTexture = textures.FindOrLoadTexture("Detail.tga");
        environment.DetailSize = 16;
        environment.Sky.Load("SkyDome.am");
        environment.Sky.KeepHorizont = true;
        environment.SetSunDirection(SunPoint);
    }

    // The environment built from the island's environment file, once the
    // engine has started. The ground cache goes under a root folder of the
    // test's own, the demo world's files are found where they are.
    void BuildIslandEnvironment()
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Folder.Write("System.ini", "[Path]\n");
        Folder.Write("Precomputed/ReadMe.txt");
        Files.reset();
        Files = std::make_unique<TFileServices>(Folder.Root);
        for (const char* path : {"Data/", "Data/Textures/", "generic/Models/", "Island/Textures/"})
            Files->AddPath(demo + path, false);
        SetEnvironmentMapNameHook([] { return std::string("Island"); });
        TEnvironmentBuilder builder(EngineEnvironmentBuildHost());
        builder.BuildEnvironment(Files->FindFile("Maps\\IslandEnvironment.xml"), EngineObject->Environment.get());
    }

    void TearDown() override
    {
        SetEnvironmentMapNameHook(nullptr);
        SceneRoot.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    const TVec3 SunPoint{25000, 100000, 24000};
    const char* Name;
    TTempFolder Folder;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TSceneNode> SceneRoot;  // the engine's scene slot only borrows it
    TCamera Camera{nullptr, "camera"};
};
