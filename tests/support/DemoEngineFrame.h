// The tests that look at pixels of the engine's own frame on the demo world:
// its default search paths, its Engine.ini (read, never written back) and a
// hidden window of the test's size. A test builds its scene under a root node
// of its own, places the camera and reads the grabbed frame where world
// points land on the screen. Rows run bottom-up, as GL reads them.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "support/GLContext.h"

class TDemoEngineFrameTest : public testing::Test {
protected:
    using TColour = std::array<int, 3>;  // R, G, B

    TDemoEngineFrameTest(const char* title, int width, int height)
        : Title(title), FrameWidth(width), FrameHeight(height)
    {
    }

    // Engine.ini settings a test needs go in before the engine initialises.
    virtual void ConfigureEngine(TIniFile&) {}

    void SetUp() override
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Files = std::make_unique<TFileServices>(demo);
        Files->SetDefaultPaths();
        Window = MakeTestWindow(Title, FrameWidth, FrameHeight);
        App.SetMainWindow(Window.get());
        Instance = std::make_unique<TEngine>(demo + "Engine.ini");
        ConfigureEngine(*Instance->EngineIni);
        Instance->Initialize(Window.get());
        Instance->Resize();
        Instance->Quadtree->Initialize(*Instance->EngineIni);
    }
    void TearDown() override
    {
        SceneRoot.reset();
        Instance.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    // The camera at position looking at a node at target, both under the
    // engine's root node, and the engine's camera from now on.
    void PlaceCamera(const TVec3& position, const TVec3& target)
    {
        Camera = new TCamera(Instance->RootNode, "camera");
        Camera->SetLocalPosition(position);
        Camera->Target = new TSceneNode(Instance->RootNode, "target");
        Camera->Target->SetLocalPosition(target);
        Instance->RootNode->UpdateWorld(true);
        Instance->SetCamera(Camera);
    }

    // Where the world point lands on the screen, after the camera was applied.
    std::array<int, 2> Project(const TVec3& p) const
    {
        GLdouble model[16], projection[16];
        for (int i = 0; i < 16; ++i) {
            model[i] = Camera->ModelViewMatrix.m[i / 4][i % 4];
            projection[i] = Camera->ProjectionMatrix.m[i / 4][i % 4];
        }
        const GLint viewport[4] = {0, 0, FrameWidth, FrameHeight};
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    static TColour At(const TImageFileData& image, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 3;
        return {image.Pixels[i + 2], image.Pixels[i + 1], image.Pixels[i]};
    }
    static TColour At(const TImageFileData& image, const std::array<int, 2>& xy) { return At(image, xy[0], xy[1]); }

    std::string Title;
    int FrameWidth, FrameHeight;
    std::unique_ptr<TFileServices> Files;
    TApplication App;
    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TEngine> Instance;
    std::unique_ptr<TSceneNode> SceneRoot;  // the engine's scene slot only borrows it
    TCamera* Camera = nullptr;
};
