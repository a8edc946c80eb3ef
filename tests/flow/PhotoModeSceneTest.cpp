// The real root on a copy of the demo world runs a quick race on the island
// through the game manager's own sessions: the camera key steps through the
// boat cameras, the photo key brings the photo frame, a photo writes both of
// its files into the album folder of the player's folder and leaving photo
// mode writes its entry into Profiles.xml. With SEAWAY_SAVE_IMAGES set the
// frames are kept there as "Race<camera>.tga".
#include "app/InputManager.h"
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/PhotoLab.h"
#include "flow/SessionFeatures.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/HUD.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

void Key(int key, bool down)
{
    TWindowMessage message;
    message.Message = down ? WM_KEYDOWN : WM_KEYUP;
    message.WParam = static_cast<uint32_t>(key);
    message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
    InputManager->HandleMessage(message);
}

void Press(int key)
{
    Key(key, true);
    Key(key, false);
}

// How far the world point lies from the frame's middle, in frames.
bool NearTheMiddle(const TCamera& camera, const TVec3& p)
{
    const TVec4 world{p.x, p.y, p.z, 1};
    TVec4 eye, clip;
    Vec4Transform(world, camera.ModelViewMatrix, eye);
    Vec4Transform(eye, camera.ProjectionMatrix, clip);
    return clip.w > 0 && std::abs(clip.x / clip.w) < 0.5f && std::abs(clip.y / clip.w) < 0.6f;
}

}  // namespace

TEST(TPhotoModeScene, AQuickRaceThroughItsCamerasAndAPhotoIntoTheAlbum)
{
    TDemoWorldCopy world("photo-scene");
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->SelectProfile(GameManager->NewProfile());
    ASSERT_NE(nullptr, GameState);
    auto race = std::make_unique<TSingleRaceFeatures>();
    race->MapName = "Island";
    race->SetRace(0);
    race->BackToMenu = true;
    race->BoatAssembly = 1;
    GameManager->StartSingleRace(std::move(race));
    bool done = false;
    Engine->RunLoadEvent(done);
    TGameSession* session = GameManager->Session();
    ASSERT_NE(nullptr, session);
    ASSERT_NE(nullptr, session->HumanPlayer);
    const TGameObject* boat = session->HumanPlayer->Boat;
    ASSERT_NE(nullptr, boat);
    TCameraManager& cameras = *session->CameraManager;
    ASSERT_EQ("Chase", cameras.GetCurrent()->GetName());
    Engine->HideGui = true;

    const auto frame = [&](const std::string& name) {
        for (int i = 0; i < 40; ++i) cameras.Update(0.025f);
        Engine->FrameTime = 0.2;
        std::unique_ptr<TImageFileData> image = Engine->GrabFrame();
        if (const std::string picture = PictureFileName("Race" + name + ".tga"); !picture.empty())
            image->SaveTGA(picture);
        return image;
    };
    for (const char* name : {"Chase", "Side", "Bow", "Helm"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name, cameras.GetCurrent()->GetName());
        frame(name);
        EXPECT_EQ(cameras.GetCurrent(), Engine->Camera);
        const bool aboard = std::string(name) == "Bow" || std::string(name) == "Helm";
        if (aboard)
            EXPECT_LT(Vec3Distance(cameras.GetCurrent()->GetWorldPosition(), boat->GetWorldPosition()), 4);
        else
            EXPECT_TRUE(NearTheMiddle(*cameras.GetCurrent(), boat->GetCenter()));
        Press('V');
    }
    EXPECT_EQ("Chase", cameras.GetCurrent()->GetName());

    // The photo key: the photo frame and the photo cameras, the race stands.
    Key('P', true);
    ASSERT_TRUE(session->PhotoLab->IsActive());
    EXPECT_EQ(HudModePhoto, session->HUD->GetHudMode());
    EXPECT_TRUE(session->Paused);
    Key('P', false);
    frame("Photo");
    Press(' ');
    ASSERT_EQ(1, GameState->Album().PhotoCount());
    const TPhoto& photo = GameState->Album().Photo(0);
    EXPECT_TRUE(world.UserExists("Game/Album/" + photo.FileName(false)));
    EXPECT_TRUE(world.UserExists("Game/Album/" + photo.FileName(true)));
    EXPECT_FALSE(world.UserExists("Game/Profiles.xml") &&
                 world.UserRead("Game/Profiles.xml").find("<LastId>1</LastId>") != std::string::npos);

    Press(VK_ESCAPE);
    EXPECT_FALSE(session->PhotoLab->IsActive());
    EXPECT_EQ("Chase", cameras.GetCurrent()->GetName());
    const std::string saved = world.UserRead("Game/Profiles.xml");
    EXPECT_NE(std::string::npos, saved.find("<Signature>" + GameState->Album().Signature() + "</Signature>"));
    EXPECT_NE(std::string::npos, saved.find("<LastId>1</LastId>"));
}
