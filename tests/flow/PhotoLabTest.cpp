// Photo mode in a session of the flow's rig: the keys that enter and leave
// it, the HUD mode it gives back, the tracking camera's place, and the
// photos that go into the album folder and the save file.
#include "flow/PhotoLab.h"

#include "app/InputManager.h"
#include "app/Language.h"
#include "flow/Album.h"
#include "flow/FlowTestRig.h"
#include "flow/GameState.h"
#include "physics/BuoyObject.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/VideoDirector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace FlowTest;

namespace {

// The flow rig's sessions have the stand-in HUD.
TStandInHud& StandIn(TGameSession& session) { return dynamic_cast<TStandInHud&>(*session.HUD); }

const char* const PhotoCameras = R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True"><Entity Instance="CameraManager" ClassName="TCameraManager"><List Attrib="Cameras">
  <Entity Instance="Chase"><Str Attrib="DestinedFor" Val="Boat"/></Entity>
  <Entity Instance="Air"><Str Attrib="DestinedFor" Val="Plane"/></Entity>
  <Entity Instance="TrackingPhoto">
    <Str Attrib="DestinedFor" Val="Photo"/><Str Attrib="PositionMode" Val="Tracking"/>
    <Str Attrib="Target" Val="Boat"/><Str Attrib="SlidingMode" Val="None"/><Float Attrib="BoatFlatDistance" Val="5"/>
  </Entity>
  <Entity Instance="Still"><Str Attrib="DestinedFor" Val="Photo"/><Str Attrib="PositionMode" Val="Self"/></Entity>
</List></Entity></DataSet>)";

// A session of the rig with the demo keys, texts and photo cameras, a
// selected profile and a floating object to look at.
class TPhotoSession {
public:
    explicit TPhotoSession(TFlowRig& rig) : Rig(rig)
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/Data/";
        rig.Folder.Write("Data/Cameras.xml", PhotoCameras);
        rig.Folder.Write("Data/Language.en", ReadWhole(demo + "Language.en"));
        rig.Data->LoadDataSet("Cameras.xml");
        Texts.LoadLanguageFile("Language.en");
        Input.LoadDefinition(demo + "InputDefinition.xml");
        Input.ApplyScheme(demo + "InputSchemes.xml", "default");
        rig.SelectNewProfile();
        Scene = std::make_unique<TGameScene>();
        Boat = new TGameObject(Scene.get(), "boat");
        Boat->SetLocalPosition(TVec3{50, 50, 1});
        Boat->UpdateWorld(true);
        Boat->SetPhysic(new TBuoyObject(Boat));
        Session = std::make_unique<TGameSession>();
        Session->Start();
        Session->CameraManager->SetVehicle(Boat);
        Session->HUD->SetHudMode(3);
    }
    ~TPhotoSession()
    {
        Session.reset();
        Scene.reset();
    }

    void Key(int key, bool down)
    {
        TWindowMessage message;
        message.Message = down ? WM_KEYDOWN : WM_KEYUP;
        message.WParam = static_cast<uint32_t>(key);
        message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
        Input.HandleMessage(message);
    }
    void Press(int key)
    {
        Key(key, true);
        Key(key, false);
    }
    TPhotoLab& Lab() const { return *Session->PhotoLab; }
    std::string Camera() const
    {
        const TGameCamera* camera = Session->CameraManager->GetCurrent();
        return camera != nullptr ? camera->GetName() : "none";
    }
    bool Saved() const { return Rig.Lines.Has("SaveProfiles"); }

    TFlowRig& Rig;
    TLanguage Texts;
    TInputManager Input;
    std::unique_ptr<TGameScene> Scene;  // freed after the session
    TGameObject* Boat = nullptr;
    std::unique_ptr<TGameSession> Session;
};

}  // namespace

TEST(TPhotoLab, ThePhotoKeysReleaseArmsTheLeaveAndTheNextReleaseLeavesWithoutASave)
{
    TFlowRig rig;
    TPhotoSession photo(rig);
    photo.Key('P', true);
    ASSERT_TRUE(photo.Lab().IsActive());
    EXPECT_FALSE(photo.Lab().IsLeaveArmed());
    EXPECT_EQ(HudModePhoto, photo.Session->HUD->GetHudMode());
    EXPECT_TRUE(photo.Session->Paused);
    EXPECT_EQ("TrackingPhoto", photo.Camera());
    // The keys are the photo lab's now: the session hears none.
    EXPECT_EQ(nullptr, photo.Input.GetReader(9)->Listener);
    EXPECT_EQ(&photo.Lab(), photo.Input.GetReader(ReaderPhotoShoot)->Listener);

    photo.Key('P', false);
    EXPECT_TRUE(photo.Lab().IsActive());
    EXPECT_TRUE(photo.Lab().IsLeaveArmed());
    photo.Key('P', true);
    EXPECT_TRUE(photo.Lab().IsActive());
    photo.Key('P', false);
    EXPECT_FALSE(photo.Lab().IsActive());
    EXPECT_EQ(3, photo.Session->HUD->GetHudMode());
    EXPECT_FALSE(photo.Session->Paused);
    EXPECT_EQ("Chase", photo.Camera());
    EXPECT_EQ(photo.Session.get(), photo.Input.GetReader(9)->Listener);
    EXPECT_EQ(nullptr, photo.Input.GetReader(ReaderPhotoShoot)->Listener);
    EXPECT_FALSE(photo.Saved());

    // In again; Escape leaves at once.
    photo.Press('P');
    ASSERT_TRUE(photo.Lab().IsActive());
    photo.Press(VK_ESCAPE);
    EXPECT_FALSE(photo.Lab().IsActive());
    EXPECT_FALSE(photo.Saved());
}

TEST(TPhotoLab, LeavingAfterAVideoGivesTheRaceOrTheBoatHudBack)
{
    for (const bool race : {true, false}) {
        SCOPED_TRACE(race);
        TFlowRig rig;
        TPhotoSession photo(rig);
        photo.Session->IsRace = race;
        photo.Session->HUD->SetHudMode(6);
        photo.Session->VideoDirector->State = TVideoDirector::vdPlaying;
        photo.Lab().SetActive(true);
        EXPECT_FALSE(photo.Session->VideoDirector->InVideoMode());
        photo.Lab().SetActive(false);
        EXPECT_EQ(race ? HudModeRace : HudModeBoat, photo.Session->HUD->GetHudMode());
    }
}

TEST(TPhotoLab, TheTrackingCameraLooksBackAtTheBoatFromItsFarSide)
{
    for (const int drawn : {0, 9}) {
        SCOPED_TRACE(drawn);
        TFlowRig rig;
        TPhotoSession photo(rig);
        photo.Lab().Random = [drawn](int below) {
            EXPECT_EQ(10, below);
            return drawn;
        };
        TGameCamera* tracking = photo.Session->CameraManager->FindCamera("TrackingPhoto");
        tracking->SetLocalPosition(TVec3{20, 80, 1});  // within the tracking range: it stays
        tracking->UpdateWorld(true);
        photo.Lab().SetActive(true);
        ASSERT_EQ("TrackingPhoto", photo.Camera());

        const TVec3 boat = photo.Boat->GetWorldPosition();
        const TVec3 at = tracking->GetWorldPosition();
        const float reach = std::hypot(at.x - boat.x, at.y - boat.y);
        EXPECT_NEAR(5 + 10, reach, 1e-3f);
        // Beyond the boat from where it stood: (20, 80) lies to the north-west.
        EXPECT_GT(at.x, boat.x);
        EXPECT_LT(at.y, boat.y);
        const double degrees = std::atan2(at.z - boat.z, reach) * 180 / std::numbers::pi;
        EXPECT_NEAR(15 + drawn, degrees, 1e-2);
        EXPECT_EQ(Language->GetTextByIndex(119), StandIn(*photo.Session).Hint3Text);
        EXPECT_FALSE(StandIn(*photo.Session).Hint3Text.empty());

        // The next photo camera is no tracking one.
        photo.Press('V');
        EXPECT_EQ("Still", photo.Camera());
        EXPECT_EQ(Language->GetTextByIndex(120), StandIn(*photo.Session).Hint3Text);
    }
}

TEST(TPhotoLab, APhotoGoesIntoAFreshAlbumFolderAndLeavingSavesItsEntry)
{
    TFlowRig rig(DataSets(RacedBoats, PondMaps, PondRace), 1280, 720);
    TPhotoSession photo(rig);
    EXPECT_FALSE(rig.Folder.Exists("Game/Album"));
    photo.Press('P');
    photo.Key(' ', true);
    EXPECT_FALSE(StandIn(*photo.Session).PhotoHintShown);
    EXPECT_EQ(0, GameState->Album().PhotoCount());
    photo.Key(' ', false);
    ASSERT_EQ(1, GameState->Album().PhotoCount());
    EXPECT_TRUE(StandIn(*photo.Session).PhotoHintShown);
    const TPhoto& taken = GameState->Album().Photo(0);
    EXPECT_TRUE(rig.Folder.Exists("Game/Album/" + taken.FileName(false)));
    EXPECT_TRUE(rig.Folder.Exists("Game/Album/" + taken.FileName(true)));
    EXPECT_FALSE(photo.Saved());

    photo.Press(VK_ESCAPE);
    EXPECT_TRUE(photo.Saved());
    const std::string saved = ReadWhole(rig.Folder.Path("Game/Profiles.xml"));
    EXPECT_NE(std::string::npos, saved.find("<Signature>" + GameState->Album().Signature() + "</Signature>"));
    EXPECT_NE(std::string::npos, saved.find("<LastId>1</LastId>"));
}

TEST(TPhotoLab, APhotoThatCannotBeWrittenIsLoggedAndPhotoModeGoesOn)
{
    TFlowRig rig;
    TPhotoSession photo(rig);
    rig.Folder.Write("Game/Album", "a file where the album folder should be");
    photo.Press('P');
    photo.Press(' ');
    EXPECT_TRUE(photo.Lab().IsActive());
    EXPECT_EQ(0, GameState->Album().PhotoCount());
    EXPECT_EQ(0, GameState->Album().LastId());
    EXPECT_TRUE(rig.Lines.Has("p_" + GameState->Album().Signature() + "_1.jpg"));
    photo.Press(VK_ESCAPE);
    EXPECT_FALSE(photo.Lab().IsActive());
    EXPECT_FALSE(photo.Saved());
}
