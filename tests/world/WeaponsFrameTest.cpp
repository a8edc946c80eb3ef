// End to end: the real root on a copy of the demo world loads the island's
// race, a boat on the start grid fires a pair of missiles and a torpedo,
// and half a second later the frame seen from behind the boat shows both
// missiles where they fly (the frame differs there from the same frame with
// them hidden). With SEAWAY_SAVE_IMAGES set the frame is kept there as
// "WeaponsInFlight.tga".
#include "world/Weapons.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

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

}  // namespace

TEST(TWeaponsFrame, MissilesInFlightAreDrawnWhereTheyFly)
{
    TDemoWorldCopy world("weapons-frame");
    TRoot root(world.RootPath());
    root.Startup();
    const auto owned = std::make_unique<TGameScene>();
    TGameScene* scene = owned.get();
    Engine->RootNode = scene;
    scene->Load("Island", "race1");

    const TDataEntity& entry = GameDataBase->FindBoatByAssembly(1);
    TBoatOrder order;
    order.Assembly = 1;
    order.Name = entry.GetAttrib("Name").AsString();
    order.Seats = entry.GetAttrib("Seats").AsInt();
    order.Skin = 1;
    order.Entity = &entry;
    TBoat* boat = scene->CreateBoat(order, 1);
    boat->LocalMatrix() = scene->GetBoatSlot(0);
    boat->UpdateWorld(true);
    boat->ResetMotion();
    scene->Settle();

    ASSERT_NE(scene->CreateItem(itMissile, boat), nullptr);
    ASSERT_NE(scene->CreateItem(itTorpedo, boat), nullptr);
    ASSERT_EQ(scene->GetItemCount(), 3);
    for (int i = 0; i < 20; ++i) {
        scene->Update(0.025f);
        Engine->PhysicsAccumulator += 2 * TEngine::PhysicsStep;
        Engine->StepPhysics();
    }
    ASSERT_EQ(scene->GetItemCount(), 3) << "nothing hit yet";

    // Behind and above the boat, looking along its bow.
    const TVec3 facing = boat->GetWorldXAxis();
    const TVec3 at = boat->GetWorldPosition();
    TSceneNode target(nullptr, "ahead");
    target.SetLocalPosition(TVec3{at.x + facing.x * 30, at.y + facing.y * 30, at.z + 1});
    target.UpdateWorld(true);
    TCamera camera(nullptr, "behind the boat");
    camera.SetFovy(50);
    camera.SetFarClip(3000);
    camera.SetLocalPosition(TVec3{at.x - facing.x * 12, at.y - facing.y * 12, at.z + 5});
    camera.Target = &target;
    camera.UpdateWorld(true);
    Engine->GuiOnly = false;
    Engine->HideGui = true;
    Engine->SetCamera(&camera);
    Engine->FrameTime = 0.025;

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
    }
    Engine->SetCamera(nullptr);
}
