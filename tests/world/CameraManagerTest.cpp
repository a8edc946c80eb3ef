// The camera manager: the cameras read from the data, selection by the
// player's keys, the side camera's variations, the orbit limits and the
// nitro effect on the "nitro" pass.
#include "world/CameraManager.h"

#include "core/EngineError.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "render/PostProductionEffect.h"
#include "render/ShaderProgram.h"
#include "world/CameraRig.h"

#include "support/ErrorOf.h"

#include <cmath>

namespace {

class TTestHost final : public ICameraManagerHost {
public:
    bool HasOpenWindows() const override { return WindowsOpen; }
    bool InPhotoMode() const override { return PhotoMode; }
    void PhotoCameraChanged() override { ++PhotoChanges; }
    bool VideoRunning() const override { return Video; }
    void StopVideo() override { Video = false; }
    float GetSessionClock() const override { return 7.5f; }

    bool WindowsOpen = false;
    bool PhotoMode = false;
    int PhotoChanges = 0;
    bool Video = false;
};

class TCameraManagerTest : public TCameraRig {
protected:
    // The demo world's cameras.
    void LoadDemoCameras()
    {
        DataBase.reset();
        DataBase = std::make_unique<TGameDataBase>();
        DataBase->LoadDataSet("Cameras.xml");
    }

    void Send(TCameraManager& manager, int32_t reader, uint8_t event)
    {
        TInputReader input;
        input.Index = reader;
        manager.OnInputEvent(input, event);
    }

    std::string Current(const TCameraManager& manager) const
    {
        return manager.GetCurrent() != nullptr ? manager.GetCurrent()->GetName() : "none";
    }

    TTestHost Host;
};

std::vector<std::string> Names(const std::vector<TGameCamera*>& cameras)
{
    std::vector<std::string> names;
    for (const TGameCamera* camera : cameras) names.push_back(camera->GetName());
    return names;
}

}  // namespace

TEST_F(TCameraManagerTest, ReadsTheListsTheDefaultsAndTheVariations)
{
    LoadCameras(R"(
      <Entity Instance="Both"><Str Attrib="DestinedFor" Val="Boat Photo"/></Entity>
      <Entity Instance="Workshop"><Str Attrib="DestinedFor" Val="Devel"/></Entity>
      <Entity Instance="Air">
        <Str Attrib="DestinedFor" Val="Plane"/>
        <Str Attrib="PositionMode" Val="BoatLeft"/>
        <Str Attrib="SlidingMode" Val="ConstSpeed"/>
        <List Attrib="Behaviours"><Int Attrib="Sliding" Val="1"/><Int Attrib="UseLifters" Val="1"/></List>
        <Float Attrib="Lazy" Val="0.5"/>
        <Float Attrib="Fov" Val="50"/>
        <Float Attrib="NitroFov" Val="80"/>
        <List Attrib="Variations">
          <Entity Instance="Left">
            <Float Attrib="Lazy" Val="0.9"/>
            <List Attrib="Behaviours"><Int Attrib="UseLifters" Val="0"/></List>
          </Entity>
        </List>
      </Entity>
      <Entity Instance="Spare"><Str Attrib="DestinedFor" Val="Boat"/></Entity>)",
                R"(<Str Attrib="BoatDefaultCamera" Val="Spare"/>)");
    TCameraManager manager(Scene, &Host);
    EXPECT_EQ(Names(manager.AllCameras()), (std::vector<std::string>{"Both", "Air", "AirLeft", "Spare"}));
    EXPECT_EQ(Names(manager.BoatCameras()), (std::vector<std::string>{"Both", "Spare"}));
    EXPECT_EQ(Names(manager.PhotoCameras()), std::vector<std::string>{"Both"});
    EXPECT_EQ(Names(manager.PlaneCameras()), std::vector<std::string>{"Air"});
    EXPECT_EQ("Spare", manager.BoatDefault()->GetName());
    EXPECT_EQ("Air", manager.PlaneDefault()->GetName());  // none named: the first

    const TGameCamera& both = *manager.FindCamera("Both");
    EXPECT_EQ(cpBoatBack, both.GetPositionMode());
    EXPECT_EQ(clDummy, both.GetLookAtMode());
    EXPECT_EQ(csLazily, both.SlidingMode);
    EXPECT_EQ(ciNone, both.InputMode);
    EXPECT_EQ(0, both.Behaviours);
    EXPECT_FALSE(both.SupportsNitroEffect);
    EXPECT_FLOAT_EQ(10, both.ConstSpeed);
    EXPECT_FLOAT_EQ(0.25f, both.Lazy);
    EXPECT_FLOAT_EQ(5, both.BoatFlatDistance);
    EXPECT_FLOAT_EQ(4, both.BoatZDistance);
    EXPECT_FLOAT_EQ(4, both.DummyTargetZDistance);
    EXPECT_FLOAT_EQ(0.5f, both.DeviationSpeed);
    EXPECT_FLOAT_EQ(0.97f, both.IdealPosLazy);
    EXPECT_FLOAT_EQ(both.Fovy, both.FovPair.Nitro);
    EXPECT_FLOAT_EQ(5, both.FlatDistancePair.Nitro);

    // The variation starts as a copy and applies its own keys; it links
    // back, and keeps the main camera's nitro values.
    const TGameCamera& air = *manager.FindCamera("Air");
    const TGameCamera& left = *manager.FindCamera("AirLeft");
    EXPECT_EQ(&left, air.Left);
    EXPECT_EQ(&air, left.Main);
    EXPECT_EQ(cbSliding | cbUseLifters, air.Behaviours);
    EXPECT_EQ(cbSliding, left.Behaviours);
    EXPECT_EQ(cpBoatLeft, left.GetPositionMode());
    EXPECT_EQ(csConstSpeed, left.SlidingMode);
    EXPECT_FLOAT_EQ(0.5f, air.Lazy);
    EXPECT_FLOAT_EQ(0.9f, left.Lazy);
    EXPECT_FLOAT_EQ(0.5f, air.LazyPair.Nitro);
    EXPECT_FLOAT_EQ(50, left.Fovy);
    EXPECT_FLOAT_EQ(80, left.FovPair.Nitro);
}

TEST_F(TCameraManagerTest, BadDataNamesTheFileAndTheCamera)
{
    const auto error = [&](const std::string& cameras) -> std::string {
        LoadCameras(cameras);
        try {
            TCameraManager manager(Scene, &Host);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    const std::string plane = R"(<Entity Instance="P"><Str Attrib="DestinedFor" Val="Plane"/></Entity>)";
    EXPECT_EQ("Cameras.xml: camera \"Odd\": unknown PositionMode \"Sideways\"",
              error(R"(<Entity Instance="Odd"><Str Attrib="DestinedFor" Val="Boat"/>
                         <Str Attrib="PositionMode" Val="Sideways"/></Entity>)" +
                    plane));
    EXPECT_EQ("Cameras.xml: camera \"OddLeft\": unknown Target \"Sky\"",
              error(R"(<Entity Instance="Odd"><Str Attrib="DestinedFor" Val="Boat"/><List Attrib="Variations">
                         <Entity Instance="Left"><Str Attrib="Target" Val="Sky"/></Entity></List></Entity>)" +
                    plane));
    EXPECT_NE(std::string::npos,
              error(R"(<Entity Instance="B"><Str Attrib="DestinedFor" Val="Boat"/></Entity>)").find("plane"));
    EXPECT_NE(std::string::npos, error(plane).find("boat"));
}

TEST_F(TCameraManagerTest, TheCameraKeyStepsThroughTheVehiclesCamerasAndThePhotoCameras)
{
    TBoat* boat = MakeBoat();
    LoadDemoCameras();
    TCameraManager manager(Scene, &Host);
    manager.SetVehicle(boat);
    EXPECT_EQ("Chase", Current(manager));
    EXPECT_EQ(manager.GetCurrent(), EngineObject->Camera);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        Send(manager, ReaderCameraNext, InputEventDown);
        seen.push_back(Current(manager));
        EXPECT_EQ(manager.GetCurrent(), EngineObject->Camera);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Side", "Bow", "Helm", "Chase"}));
    Send(manager, ReaderCameraNext, InputEventUp);
    EXPECT_EQ("Chase", Current(manager));

    // Nothing while a window is open; a running video only stops.
    Host.WindowsOpen = true;
    Send(manager, ReaderCameraNext, InputEventDown);
    EXPECT_EQ("Chase", Current(manager));
    Host.WindowsOpen = false;
    Host.Video = true;
    Send(manager, ReaderCameraNext, InputEventDown);
    EXPECT_FALSE(Host.Video);
    EXPECT_EQ("Chase", Current(manager));

    // Photo mode keeps a photo camera, cycles the photo cameras and tells
    // the host; leaving brings the remembered camera back.
    Send(manager, ReaderCameraNext, InputEventDown);
    EXPECT_EQ("Side", Current(manager));
    manager.EnterPhotoCameras();
    EXPECT_EQ("Chase", Current(manager));  // Side is no photo camera
    Host.PhotoMode = true;
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        Send(manager, ReaderCameraNext, InputEventDown);
        seen.push_back(Current(manager));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"TrackingPhoto", "Orbit", "LookRoundPhoto", "Chase"}));
    EXPECT_EQ(4, Host.PhotoChanges);
    manager.Resume();
    EXPECT_EQ("Side", Current(manager));
}

TEST_F(TCameraManagerTest, TheSideCameraLooksAsideWhileAKeyIsHeld)
{
    TBoat* boat = MakeBoat();
    LoadDemoCameras();
    TCameraManager manager(Scene, &Host);
    manager.SetVehicle(boat);
    ASSERT_TRUE(manager.SelectCameraByName("Side"));
    const TVec3 at = boat->GetWorldPosition();
    struct TCase {
        int32_t Reader;
        const char* Variation;
        int Side;  // +1 port, -1 starboard, 0 ahead
    };
    for (const TCase& c : {TCase{ReaderCameraTurnRight, "SideLeft", 1}, TCase{ReaderCameraTurnLeft, "SideRight", -1},
                           TCase{ReaderCameraAway, "SideFront", 0}}) {
        Send(manager, c.Reader, InputEventDown);
        EXPECT_EQ(c.Variation, Current(manager));
        // Snapped to its side at once.
        TVec3 offset;
        Vec3Subtract(manager.GetCurrent()->GetLocalPosition(), at, offset);
        if (c.Side != 0)
            EXPECT_GT(c.Side * Vec3Dot(offset, boat->GetWorldYAxis()), boat->GetRadius()) << c.Variation;
        else
            EXPECT_GT(Vec3Dot(offset, boat->GetWorldXAxis()), boat->GetRadius()) << c.Variation;
        Send(manager, c.Reader, InputEventUp);
        EXPECT_EQ("Side", Current(manager));
    }
    // The camera key goes on from the main camera.
    Send(manager, ReaderCameraTurnRight, InputEventDown);
    Send(manager, ReaderCameraNext, InputEventDown);
    EXPECT_EQ("Bow", Current(manager));
}

TEST_F(TCameraManagerTest, TheOrbitCamerasStayWithinTheirLimits)
{
    TBoat* boat = MakeBoat();
    LoadDemoCameras();
    TInputManager input;
    input.LoadDefinition(World.Path("Data/InputDefinition.xml"));
    input.ApplyScheme(World.Path("Data/InputSchemes.xml"), "default");
    TCameraManager manager(Scene, &Host);
    EXPECT_FLOAT_EQ(12, manager.FreeCameraMoveSpeed);  // the demo's System.ini
    manager.SetVehicle(boat);
    const auto hold = [&](int key, bool down) {
        TWindowMessage message;
        message.Message = down ? WM_KEYDOWN : WM_KEYUP;
        message.WParam = static_cast<uint32_t>(key);
        message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
        input.HandleMessage(message);
    };
    const TVec3 at = boat->GetWorldPosition();
    const float r = boat->GetRadius();
    struct TCase {
        const char* Camera;
        int Key;
        float Limit;
        bool Horizontal;
    };
    const TCase cases[] = {
        {"Orbit", 'Z', 1.5f * r, false},
        {"Orbit", 'X', 60, true},
        {"LookRoundPhoto", 'Z', r, false},
        {"LookRoundPhoto", 'X', 80, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Camera) + " " + static_cast<char>(c.Key));
        ASSERT_TRUE(manager.SelectCameraByName(c.Camera));
        manager.GetCurrent()->SetLocalPosition(TVec3{at.x + 20, at.y, at.z + 3});
        hold(c.Key, true);
        hold(VK_PRIOR, true);  // turning at the same time
        for (int step = 0; step < 600; ++step) manager.UpdateManualControl(0.025f);
        hold(c.Key, false);
        hold(VK_PRIOR, false);
        const TVec3 p = manager.GetCurrent()->GetLocalPosition();
        const float distance = c.Horizontal ? std::hypot(p.x - at.x, p.y - at.y) : Vec3Distance(p, at);
        EXPECT_NEAR(c.Limit, distance, 1e-2f);
        // It went round the boat, not only in or out.
        EXPECT_GT(std::abs(p.y - at.y), 0.1f);
    }
}

TEST_F(TCameraManagerTest, NitroWidensSupportingCamerasAndBlursOnlyThem)
{
    TBoat* boat = MakeBoat();
    LoadDemoCameras();
    EngineObject->PostEffect = std::make_unique<TPostProductionEffect>(FileServices->FindFile("PostProcessing.xml"));
    TPostProductionEffectPass* pass = EngineObject->PostEffect->FindPass("nitro");
    ASSERT_NE(nullptr, pass);
    pass->Disabled = false;
    TCameraManager manager(Scene, &Host);
    EXPECT_TRUE(pass->Disabled);
    manager.SetVehicle(boat);
    TGameCamera& chase = *manager.GetCurrent();
    const auto run = [&](float speed, int steps) {
        const TVec3 x = boat->GetWorldXAxis();
        Body(boat).LinearVelocity = TVec3{x.x * speed, x.y * speed, x.z * speed};
        for (int i = 0; i < steps; ++i) manager.Update(0.025f);
    };
    const float blur = pass->ShaderProgram->GetUniform(TShaderUniform("blur"));
    ASSERT_GT(blur, 0);

    // Started at cruising speed and kept there: nothing changes.
    run(12, 1);
    manager.StartNitroEffect();
    run(12, 40);
    EXPECT_FLOAT_EQ(chase.FovPair.Normal, chase.Fovy);
    EXPECT_TRUE(pass->Disabled);

    // Faster: wider, farther and blurred.
    run(35, 80);
    EXPECT_GT(manager.GetNitroLevel(), 0.9f);
    EXPECT_GT(chase.Fovy, chase.FovPair.Normal + 0.7f * (chase.FovPair.Nitro - chase.FovPair.Normal) * 0.8f);
    EXPECT_GT(chase.BoatFlatDistance, chase.FlatDistancePair.Normal);
    EXPECT_FALSE(pass->Disabled);
    const float level = manager.GetNitroLevel(), f = 35.0f / 42;
    pass->ShaderProgram->Use();
    EXPECT_NEAR(blur * level * f, pass->ShaderProgram->GetUniform(TShaderUniform("blur")), 1e-4f);
    EXPECT_FLOAT_EQ(7.5f, pass->ShaderProgram->GetUniform(TShaderUniform("time")));
    pass->ShaderProgram->Unuse();

    // A camera without the effect has no blur; back on the chase it returns.
    ASSERT_TRUE(manager.SelectCameraByName("Bow"));
    run(35, 1);
    EXPECT_TRUE(pass->Disabled);
    ASSERT_TRUE(manager.SelectCameraByName("Chase"));
    run(35, 1);
    EXPECT_FALSE(pass->Disabled);

    // Ended: it fades within 2 s, then the camera is as before.
    manager.StopNitroEffect();
    run(35, 60);
    EXPECT_GT(manager.GetNitroLevel(), 0);
    run(35, 25);
    EXPECT_EQ(-1, manager.GetNitroLevel());
    EXPECT_FLOAT_EQ(chase.FovPair.Normal, chase.Fovy);
    EXPECT_FLOAT_EQ(chase.FlatDistancePair.Normal, chase.BoatFlatDistance);
    EXPECT_TRUE(pass->Disabled);
}

TEST_F(TCameraManagerTest, ReloadingKeepsTheCameraByNameAndResumeNeedsACamera)
{
    TBoat* boat = MakeBoat();
    LoadDemoCameras();
    TCameraManager manager(Scene, &Host);
    manager.SetVehicle(boat);
    ASSERT_TRUE(manager.SelectCameraByName("Bow"));
    const int nodes = Scene->GetChildCount();
    DataBase->UnloadFile("Cameras.xml");
    DataBase->LoadDataSet("Cameras.xml");
    manager.ReloadCameras();
    EXPECT_EQ("Bow", Current(manager));
    EXPECT_EQ(manager.GetCurrent(), EngineObject->Camera);
    EXPECT_EQ(boat, manager.GetCurrent()->GetBoat());
    EXPECT_EQ(nodes, Scene->GetChildCount());  // the old cameras are gone

    manager.Suspend();
    EXPECT_EQ("none", Current(manager));
    EXPECT_EQ(nullptr, EngineObject->Camera);
    manager.Resume();
    EXPECT_EQ("Bow", Current(manager));

    // Without data there is nothing to resume.
    DataBase->UnloadFile("Cameras.xml");
    manager.ReloadCameras();
    EXPECT_TRUE(manager.AllCameras().empty());
    EXPECT_NE(ErrorOf<EAssertionFailed>([&] { manager.Resume(); }).find("Resume"), std::string::npos);
}
