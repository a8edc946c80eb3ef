// End to end: the real root on a copy of the demo world loads the island's
// race and a boat on the start grid fires. A pair of missiles and a torpedo:
// half a second later the frame seen from behind the boat shows both
// missiles where they fly (the frame differs there from the same frame with
// them hidden), each with its flame and smoke. A torpedo alone: its wake,
// its water noise and its motor's loop run with it, the wake is drawn on
// the water behind it, and when it goes its sounds go with it while its
// wake fades out and frees itself. With SEAWAY_SAVE_IMAGES set the frames
// are kept there as "WeaponsInFlight.tga" and "TorpedoWake.tga".
#include "world/Weapons.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "environment/Water.h"
#include "environment/WaterTrail.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "sound/Envelope.h"
#include "sound/SoundSource.h"
#include "sound/WaterTrailSound.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TPixelPosition {
    int X, Y;
};

TPixelPosition Project(const TCamera& camera, const TVec3& p, int width, int height)
{
    const TVec4 world{p.x, p.y, p.z, 1};
    TVec4 eye, clip;
    Vec4Transform(world, camera.ModelViewMatrix, eye);
    Vec4Transform(eye, camera.ProjectionMatrix, clip);
    return TPixelPosition{int((clip.x / clip.w + 1) * 0.5f * float(width)),
                          int((clip.y / clip.w + 1) * 0.5f * float(height))};
}

// Pixels of the square of half size r around the point that differ clearly
// between the two frames.
int ChangedAround(const TImageFileData& a, const TImageFileData& b, TPixelPosition at, int r)
{
    int count = 0;
    for (int y = std::max(0, at.Y - r); y <= std::min(a.Height - 1, at.Y + r); ++y)
        for (int x = std::max(0, at.X - r); x <= std::min(a.Width - 1, at.X + r); ++x) {
            const size_t i = (size_t(y) * size_t(a.Width) + size_t(x)) * 3;
            int difference = 0;
            for (size_t c = 0; c < 3; ++c) difference += std::abs(int(a.Pixels[i + c]) - int(b.Pixels[i + c]));
            if (difference > 30) ++count;
        }
    return count;
}

void ShowMissiles(TGameScene& scene, bool visible)
{
    for (int i = 0; i < scene.GetItemCount(); ++i)
        if (dynamic_cast<TMissile*>(scene.GetItem(i)) != nullptr) scene.GetItem(i)->GetGraphic()->SetVisible(visible);
}

// The root on a copy of the demo world, race1 loaded, a boat of the
// catalogue on the first grid slot.
class TWeaponsFrame : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        Owned = std::make_unique<TGameScene>();
        Scene = Owned.get();
        Engine->RootNode = Scene;
        Scene->Load("Island", "race1");
        Engine->ParticleManager->LoadEffectTextures();  // as a session's load does

        const TDataEntity& entry = GameDataBase->FindBoatByAssembly(1);
        TBoatOrder order;
        order.Assembly = 1;
        order.Name = entry.GetAttrib("Name").AsString();
        order.Seats = entry.GetAttrib("Seats").AsInt();
        order.Skin = 1;
        order.Entity = &entry;
        Boat = Scene->CreateBoat(order, 1);
        Boat->LocalMatrix() = Scene->GetBoatSlot(0);
        Boat->UpdateWorld(true);
        Boat->ResetMotion();
        Scene->Settle();
    }
    void TearDown() override
    {
        if (Engine != nullptr) Engine->SetCamera(nullptr);
        Owned.reset();
        RootObject.reset();
    }

    // Update steps with their physics and the step's animations (the water
    // level lays the wakes, the particle systems emit).
    void Steps(int count) const
    {
        for (int i = 0; i < count; ++i) {
            Scene->Update(0.025f);
            Engine->GetTimeManager()->UpdateTimers(1, 0.025f);
            Engine->PhysicsAccumulator += 2 * TEngine::PhysicsStep;
            Engine->StepPhysics();
        }
    }

    // The camera at from, looking at to, as the engine's; the frame drawn
    // without the GUI.
    void LookFrom(const TVec3& from, const TVec3& to)
    {
        Target.SetLocalPosition(to);
        Target.UpdateWorld(true);
        Camera.SetFovy(50);
        Camera.SetFarClip(3000);
        Camera.SetLocalPosition(from);
        Camera.Target = &Target;
        Camera.UpdateWorld(true);
        Engine->GuiOnly = false;
        Engine->HideGui = true;
        Engine->SetCamera(&Camera);
        Engine->FrameTime = 0.025;
    }

    TDemoWorldCopy World{"weapons-frame"};
    std::unique_ptr<TRoot> RootObject;
    std::unique_ptr<TGameScene> Owned;
    TGameScene* Scene = nullptr;
    TBoat* Boat = nullptr;
    TSceneNode Target{nullptr, "looked at"};
    TCamera Camera{nullptr, "test camera"};
};

TVec3 Along(const TVec3& at, const TVec3& direction, float distance, float up)
{
    return TVec3{at.x + direction.x * distance, at.y + direction.y * distance, at.z + up};
}

float Horizontal(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST_F(TWeaponsFrame, MissilesInFlightAreDrawnWhereTheyFly)
{
    TGameScene* scene = Scene;
    TBoat* boat = Boat;
    ASSERT_NE(scene->CreateItem(itMissile, boat), nullptr);
    ASSERT_NE(scene->CreateItem(itTorpedo, boat), nullptr);
    ASSERT_EQ(scene->GetItemCount(), 3);
    Steps(20);
    ASSERT_EQ(scene->GetItemCount(), 3) << "nothing hit yet";

    // Behind and above the boat, looking along its bow.
    const TVec3 facing = boat->GetWorldXAxis();
    const TVec3 at = boat->GetWorldPosition();
    LookFrom(Along(at, facing, -12, 5), Along(at, facing, 30, 1));
    const TCamera& camera = Camera;

    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("WeaponsInFlight.tga"); !picture.empty()) frame->SaveTGA(picture);
    ShowMissiles(*scene, false);
    const std::unique_ptr<TImageFileData> without = Engine->GrabFrame();
    ShowMissiles(*scene, true);

    for (int i = 0; i < scene->GetItemCount(); ++i) {
        auto* missile = dynamic_cast<TMissile*>(scene->GetItem(i));
        if (missile == nullptr) continue;
        SCOPED_TRACE(i);
        EXPECT_GT(Vec3Distance(missile->GetWorldPosition(), at), 8) << "flown off";
        const TPixelPosition seen = Project(camera, missile->GetCenter(), frame->Width, frame->Height);
        ASSERT_TRUE(seen.X > 4 && seen.Y > 4 && seen.X < frame->Width - 4 && seen.Y < frame->Height - 4);
        EXPECT_GT(ChangedAround(*frame, *without, seen, 4), 4);
        // Its flame behind it while the motor burns, its smoke trailing.
        ASSERT_NE(nullptr, missile->GetFlame());
        ASSERT_NE(nullptr, missile->GetSmoke());
        EXPECT_GT(missile->GetFlame()->GetEmitter().GetLiveCount(), 0);
        EXPECT_GT(missile->GetSmoke()->GetEmitter().GetLiveCount(), 5);
        const TVec3 tail = missile->GetSmoke()->GetNode()->GetWorldPosition();
        EXPECT_LT(Vec3Distance(tail, missile->GetWorldPosition()), 2) << "at the missile's tail";
    }
}

TEST_F(TWeaponsFrame, ATorpedoTrailsItsWakeAndSoundsWhichGoWithIt)
{
    TWaterLevel* water = CurrentWaterLevel;
    ASSERT_NE(nullptr, water);
    const size_t trailsBefore = water->GetTrails().size();
    auto* torpedo = dynamic_cast<TTorpedo*>(Scene->CreateItem(itTorpedo, Boat));
    ASSERT_NE(nullptr, torpedo);
    TWaterTrailEmitor* trail = torpedo->GetTrail();
    TWaterTrailSound* noise = torpedo->GetWaterSound();
    TSampleSoundSource* motor = torpedo->GetMotorSound();
    ASSERT_NE(nullptr, trail);
    ASSERT_NE(nullptr, noise);
    ASSERT_NE(nullptr, motor);
    ASSERT_NE(nullptr, torpedo->GetSpray());
    EXPECT_EQ(trailsBefore + 1, water->GetTrails().size());
    EXPECT_FLOAT_EQ(10, noise->LengthFactor);
    EXPECT_EQ(torpedo, noise->GetSource()->GetNode());
    EXPECT_EQ(torpedo, motor->GetNode());
    EXPECT_TRUE(motor->GetLooping());
    EXPECT_FLOAT_EQ(2, motor->GetReferenceDistance());
    EXPECT_FLOAT_EQ(2, motor->GetRollOffFactor());
    EXPECT_FLOAT_EQ(700, motor->GetMaxDistance());

    // A second under way: the wake starts 3 m wide on the water over the
    // torpedo and reaches back towards the boat; the noise's box rides over
    // the torpedo, sounding.
    Steps(40);
    ASSERT_EQ(1, Scene->GetItemCount()) << "nothing hit yet";
    const TVec3 at = torpedo->GetWorldPosition();
    const float level = water->Height;
    EXPECT_TRUE(trail->Emitting);
    EXPECT_GT(trail->GetPointCount(), 10);
    const std::vector<TWaterTrailEmitor::TVertex> strip = trail->ReadVertices();
    ASSERT_GE(strip.size(), 4u);
    const TVec3 left{strip[0].X, strip[0].Y, strip[0].Z}, right{strip[1].X, strip[1].Y, strip[1].Z};
    EXPECT_NEAR(3, Vec3Distance(left, right), 0.01f);
    EXPECT_NEAR(level, left.z, 0.01f);
    EXPECT_LT(Horizontal(TVec3{(left.x + right.x) / 2, (left.y + right.y) / 2, 0}, at), 1);
    const TVec3 oldest{strip.back().X, strip.back().Y, 0};
    EXPECT_LT(Horizontal(oldest, Boat->GetWorldPosition()), Horizontal(at, Boat->GetWorldPosition()) - 15);
    const TVec3 box = noise->GetEnvelope()->GetWorldPosition();
    EXPECT_LT(Horizontal(box, at), noise->GetEnvelope()->GetSize().x);
    EXPECT_GT(noise->GetSource()->GetGain(), 0.2f);

    // Seen from above behind it, the wake shows on the water where it lies.
    const TVec3 heading = torpedo->Heading;
    const TVec3 behind = Along(TVec3{at.x, at.y, level}, heading, -8, 0);
    LookFrom(Along(at, heading, 6, 14), behind);
    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("TorpedoWake.tga"); !picture.empty()) frame->SaveTGA(picture);
    water->RemoveTrail(trail);
    const std::unique_ptr<TImageFileData> without = Engine->GrabFrame();
    water->AddTrail(trail);
    const TPixelPosition seen = Project(Camera, behind, frame->Width, frame->Height);
    EXPECT_GT(ChangedAround(*frame, *without, seen, 6), 20);
    Engine->SetCamera(nullptr);

    // Blown up, it lives on while its spray settles; freed, its sounds go
    // with it and its wake, left to itself, fades and frees itself.
    torpedo->TakeEffect();
    ASSERT_TRUE(torpedo->IsDetonated());
    EXPECT_FALSE(trail->Emitting);
    for (int i = 0; i < 400 && Scene->GetItemCount() > 0; ++i) Steps(1);
    ASSERT_EQ(0, Scene->GetItemCount());
    const bool trailStays =
        std::find(water->GetTrails().begin(), water->GetTrails().end(), trail) != water->GetTrails().end();
    if (trailStays) EXPECT_TRUE(trail->IsAbandoned());
    for (int i = 0; i < 200 && water->GetTrails().size() > trailsBefore; ++i) Steps(1);
    EXPECT_EQ(trailsBefore, water->GetTrails().size());
}
