// The engine under the scene tests: a world folder's default search paths,
// a small hidden window and an engine from the world's Engine.ini (read,
// never written back), its quadtree ready, and the world's data set that a
// game scene's location spots join. TSceneBuildTest adds a scene
// builder over a game scene of the test's own and scene files written on the
// fly into a temporary folder.
#pragma once

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "scene/SceneBuilder.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

class TSceneEngineTest : public testing::Test {
protected:
    // ownFolder, when given, is searched after the world's own folders.
    void StartEngine(const std::string& root, const std::string& engineIni, const std::string& title,
                     const std::string& ownFolder = {})
    {
        Files = std::make_unique<TFileServices>(root);
        Files->SetDefaultPaths();
        if (!ownFolder.empty()) Files->AddPath(ownFolder, false);
        Window = MakeTestWindow(title, 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(engineIni);
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        DataBase = std::make_unique<TGameDataBase>();
        DataBase->LoadDataSet("GameWorld.xml");
        // The maps' boats (a shop's, a port's) come from the catalogue, whose
        // titles are translated.
        Texts = std::make_unique<TLanguage>();
        Texts->LoadLanguageFile("Language.en");
        DataBase->LoadDataSet("Catalogue.xml");
    }
    void StopEngine()
    {
        SceneRoot.reset();
        EngineObject.reset();
        DataBase.reset();
        Texts.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TGameDataBase> DataBase;
    std::unique_ptr<TLanguage> Texts;
    std::unique_ptr<TSceneNode> SceneRoot;  // the engine's scene slot only borrows it
};

// On the demo world; TearDown then SetUp starts again from nothing.
class TSceneBuildTest : public TSceneEngineTest {
protected:
    TSceneBuildTest(const char* folderName, const char* windowTitle) : Folder(folderName), Title(windowTitle) {}

    void SetUp() override
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        StartEngine(demo, demo + "Engine.ini", Title, Folder.Root);
        Scene = std::make_unique<TGameScene>();
        Builder = std::make_unique<TSceneBuilder>(*Scene);
    }
    void TearDown() override
    {
        Builder.reset();
        Scene.reset();
        StopEngine();
    }

    // Builds a scene file whose Root holds the given elements.
    void Build(const std::string& rootContent, const std::string& name = "Test.xml")
    {
        Folder.Write(name, "<Scene><Root>" + rootContent + "</Root></Scene>");
        Builder->BuildScene(Folder.Path(name), Scene.get());
    }
    std::string BuildError(const std::string& rootContent)
    {
        return ErrorOf<EEngineError>([&] { Build(rootContent); });
    }

    TTempFolder Folder;
    std::string Title;
    std::unique_ptr<TGameScene> Scene;
    std::unique_ptr<TSceneBuilder> Builder;
};
