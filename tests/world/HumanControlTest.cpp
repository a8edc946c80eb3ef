// The human's controls through the real input manager with the demo world's
// readers and keys: held keys move throttle and rudder, Space starts the
// nitro, H sounds the horn while held, and nothing moves while the controls
// are off or a pulse covers the boat.
#include "PlayerRig.h"

#include "app/InputManager.h"
#include "physics/PhysicsSolver.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "world/NoticeBoard.h"

namespace {

class TRecordingHorn final : public IHornSound {
public:
    void SetHornPlaying(bool on) override { Calls.push_back(on); }
    std::vector<bool> Calls;
};

class THumanControlTest : public TPlayerRig {
protected:
    void SetUp() override
    {
        TPlayerRig::SetUp();
        Input.LoadDefinition(World.Path("Data/InputDefinition.xml"));
        Input.ApplyScheme(World.Path("Data/InputSchemes.xml"), "default");
        Human = AddHuman();
        Human->Horn = &Horn;
        Human->NextZoneCheck = 1e9f;  // no respawn image here: all water would be forbidden
        Human->SetControlsEnabled(true);
    }

    void Key(std::uint32_t message, int key)
    {
        TWindowMessage msg;
        msg.Message = message;
        msg.WParam = static_cast<std::uint32_t>(key);
        msg.LParam = 1u | (message == WM_KEYUP ? KeyPreviouslyDownBit | KeyTransitionBit : 0u);
        msg.Time = Time += 10;
        Input.HandleMessage(msg);
    }
    void Down(int key) { Key(WM_KEYDOWN, key); }
    void Up(int key) { Key(WM_KEYUP, key); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) Human->Update(0.025f);
    }

    TInputManager Input;
    TRecordingHorn Horn;
    THumanPlayer* Human = nullptr;
    std::uint32_t Time = 0;
};

}  // namespace

TEST_F(THumanControlTest, HeldKeysMoveThrottleAndRudder)
{
    Down(VK_UP);
    Steps(40);
    EXPECT_NEAR(Human->GetThrottle(), 1, 1e-5) << "Up held for 1 s";
    Up(VK_UP);
    Steps(10);
    EXPECT_NEAR(Human->GetThrottle(), 1, 1e-5) << "released, it stays";
    Down(VK_DOWN);
    Steps(20);
    EXPECT_NEAR(Human->GetThrottle(), 0.5f, 1e-4);
    Up(VK_DOWN);

    Down(VK_LEFT);
    Steps(4);
    const float left = Human->GetSteering();
    EXPECT_LT(left, 0);
    Up(VK_LEFT);
    Down(VK_RIGHT);
    Steps(8);
    EXPECT_GT(Human->GetSteering(), 0);
    Up(VK_RIGHT);
}

TEST_F(THumanControlTest, LeftTurnsTheBoatLeft)
{
    // Under way along +X, Left held: the bow swings towards +Y.
    Down(VK_UP);
    Steps(40);
    Move(*Human, TVec3{10, 0, 0});
    Down(VK_LEFT);
    for (int i = 0; i < 120; ++i) {
        Human->Update(0.025f);
        EngineObject->PhysicsSolver->Step(0.0125);
        EngineObject->PhysicsSolver->Step(0.0125);
    }
    const TVec3 bow = Human->Boat->GetWorldXAxis();
    EXPECT_GT(bow.y, 0.2f) << bow.x << ", " << bow.y;
}

TEST_F(THumanControlTest, OffControlsAndAPulseChangeNothing)
{
    Human->SetControlsEnabled(false);
    Down(VK_UP);
    Down(VK_LEFT);
    Steps(20);
    EXPECT_EQ(Human->GetThrottle(), 0);
    EXPECT_EQ(Human->GetSteering(), 0);
    Down('H');
    EXPECT_TRUE(Horn.Calls.empty());
    Up('H');
    Up(VK_UP);
    Up(VK_LEFT);

    Human->SetControlsEnabled(true);
    Scene->NoticeBoard->Post(4, Human->BoatPosition());
    Down(VK_UP);
    Down(VK_LEFT);
    Steps(20);
    EXPECT_EQ(Human->GetThrottle(), 0);
    EXPECT_EQ(Human->GetSteering(), 0);
}

TEST_F(THumanControlTest, TheHornSoundsWhileHeldAndSpaceStartsTheNitro)
{
    Down('H');
    Up('H');
    EXPECT_EQ(Horn.Calls, (std::vector<bool>{true, false}));
    Session.Paused = true;
    Down('H');
    EXPECT_EQ(Horn.Calls.size(), 2u) << "nothing while the session is paused";
    Up('H');
    Session.Paused = false;

    Human->NitroCharges = 1;
    Session.Clock = 10;
    Move(*Human, TVec3{10, 0, 0});
    Human->GetPowerBoat()->SetThrottle(1);
    Session.DirectorIdle = false;
    Down(VK_SPACE);
    Up(VK_SPACE);
    EXPECT_FALSE(Human->NitroOn) << "not while the video director films";
    Session.DirectorIdle = true;
    Down(VK_SPACE);
    EXPECT_TRUE(Human->NitroOn);
    EXPECT_EQ(Human->NitroCharges, 0);
}
