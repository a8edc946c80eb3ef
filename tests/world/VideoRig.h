// The cinematics' rig: the game cameras' rig (engine, game scene, the demo's
// second boat) with a console whose lines the test reads, a session stand-in
// for the video director that records what it is asked, and helpers that
// add video cameras and camera scripts written by the test.
#pragma once

#include "core/Console.h"
#include "physics/CollisionApprox.h"
#include "render/PostProductionEffect.h"
#include "scene/VideoCameraFormat.h"
#include "sound/SoundManager.h"
#include "world/Funky.h"
#include "world/VideoCamera.h"
#include "world/VideoDirector.h"

#include "CameraRig.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

class TRecordingDirectorHost final : public IVideoDirectorHost {
public:
    TGameObject* GetActor() const override { return Actor; }
    TGameScene* GetScene() const override { return Scene; }
    void SuspendCameras() override { ++Suspends; }
    void ResumeCameras() override { ++Resumes; }
    void SetHudMode(uint8_t mode) override { HudModes.push_back(mode); }
    TGuiFramework* GetHudGui() const override { return nullptr; }
    bool InPhotoMode() const override { return Photo; }
    bool IsRaceSession() const override { return Race; }
    void ScoreStunt() override { ++Scores; }

    TGameObject* Actor = nullptr;
    TGameScene* Scene = nullptr;
    int Suspends = 0, Resumes = 0, Scores = 0;
    std::vector<int> HudModes;
    bool Photo = false, Race = true;
};

class TVideoRig : public TCameraRig, public IConsoleOutListener {
protected:
    void SetUp() override
    {
        TCameraRig::SetUp();
        ConsoleObject = std::make_unique<TConsole>(false);
        ConsoleObject->SetOutputListener(this);
        Host.Scene = Scene;
    }

    void TearDown() override
    {
        Director.reset();
        TCameraRig::TearDown();
        ConsoleObject->SetOutputListener(nullptr);
        ConsoleObject.reset();
    }

    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Logged(const std::string& text) const { return std::find(Lines.begin(), Lines.end(), text) != Lines.end(); }
    int CountLogged(const std::string& text) const
    {
        return static_cast<int>(std::count(Lines.begin(), Lines.end(), text));
    }

    // One camera from a "Camera" element, added to the scene's cameras.
    TVideoCamera* AddCamera(const std::string& entry)
    {
        const std::string file = "Data/Maps/test" + std::to_string(Scene->SceneCameras.size()) + ".cams";
        World.Write(file, "<Cameras>" + entry + "</Cameras>");
        const TCamerasDocument document = ::LoadCameras(World.Path(file));
        Scene->SceneCameras.push_back(std::make_unique<TVideoCamera>(document.Root.Item(0), 0, Scene));
        TVideoCamera* camera = Scene->SceneCameras.back().get();
        camera->Random = [this](int n) { return std::min(NextRandom, n - 1); };
        return camera;
    }

    // "<name>.script" with the shots given.
    void WriteScript(const std::string& name, const std::string& shots) const
    {
        World.Write("Data/Maps/" + name + ".script", "<Script>" + shots + "</Script>");
    }

    TVideoDirector& MakeDirector(bool videoMode = true)
    {
        Director = std::make_unique<TVideoDirector>(Host, videoMode);
        return *Director;
    }

    // A set piece on a node of its own at the origin: a zone of the radius
    // round (0, 0, 0), direction +X.
    TFunky& AddFunky(const std::string& script, float radius = 30, const std::string& node = "Ramp")
    {
        auto* carrier = new TSceneNode(Scene, node);
        carrier->UpdateWorld(true);
        auto funky = std::make_unique<TFunky>(carrier, script, 0.0f);
        funky->Radius = radius;
        Scene->Funkies.push_back(std::move(funky));
        return *Scene->Funkies.back();
    }

    // The boat placed (heading turned anticlockwise by degrees from +X) and
    // moving along its heading at the speed.
    void Place(TBoat* boat, const TVec3& position, float speed, float degrees = 0) const
    {
        const float a = degrees * 3.14159265f / 180;
        TMat4& m = boat->LocalMatrix();
        m = TMat4{};
        m.m[0][0] = std::cos(a), m.m[0][1] = std::sin(a);
        m.m[1][0] = -std::sin(a), m.m[1][1] = std::cos(a);
        m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
        boat->UpdateWorld(true);
        Body(boat).TransformChanged();
        Body(boat).SetVelocity(TVec3{speed * std::cos(a), speed * std::sin(a), 0});
    }

    static float Water() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }

    std::unique_ptr<TConsole> ConsoleObject;
    std::vector<std::string> Lines;
    TRecordingDirectorHost Host;
    std::unique_ptr<TVideoDirector> Director;
    int NextRandom = 0;  // what the cameras' random draws give
};
