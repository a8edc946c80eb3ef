// End to end: the real root on a copy of the demo world loads the island's
// race, fills its start grid with both boats in both skins, one of them
// with its stickers baked into the skin, every one with its driver seated,
// and the frame seen from behind the grid shows the boats in their skins
// afloat and the gates' buoys on the water ahead. With
// SEAWAY_SAVE_IMAGES set the frame is kept there as "StartGrid.tga".
#include "world/GameScene.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/CheckPoint.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TRgb {
    int R, G, B;
};

TRgb PixelAt(const TImageFileData& image, int x, int y)  // y from the bottom
{
    const uint8_t* p = &image.Pixels[(size_t(y) * size_t(image.Width) + size_t(x)) * 3];
    return TRgb{p[2], p[1], p[0]};
}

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

template <class TTest>
int CountAround(const TImageFileData& image, TPixelPosition at, int r, TTest test)
{
    int count = 0;
    for (int y = std::max(0, at.Y - r); y <= std::min(image.Height - 1, at.Y + r); ++y)
        for (int x = std::max(0, at.X - r); x <= std::min(image.Width - 1, at.X + r); ++x)
            if (test(PixelAt(image, x, y))) ++count;
    return count;
}

// The texture on the model's "skin" sub-meshes.
const ITexture* SkinTexture(TBoat& boat)
{
    TGraphicSubObject* sub = nullptr;
    while (boat.GetGraphic()->NextSubObject(sub))
        if (sub->SubMesh != nullptr && sub->SubMesh->GetName() == "Hullskin") return sub->GetTexture(0);
    return nullptr;
}

}  // namespace

TEST(TStartGridFrame, TheGridFromBehindWithSkinsStickersDriversAndTheGateAfloat)
{
    TDemoWorldCopy world("start-grid");
    TRoot root(world.RootPath());
    root.Startup();
    // Freed before the root's engine, which only borrows it.
    const auto owned = std::make_unique<TGameScene>();
    TGameScene* scene = owned.get();
    Engine->RootNode = scene;
    scene->Load("Island", "race1");
    ASSERT_GE(scene->HarbourSlots.size(), 8u);

    // Tern and Skua by turns, the skins by pairs; the first Tern with its
    // stickers baked in, the second with its mascot.
    std::vector<TBoat*> boats;
    std::vector<int> skins;
    for (int slot = 0; slot < 8; ++slot) {
        const int assembly = slot % 2 + 1;
        const TDataEntity& entry = GameDataBase->FindBoatByAssembly(assembly);
        TBoatOrder order;
        order.Assembly = assembly;
        order.Name = entry.GetAttrib("Name").AsString();
        order.Seats = entry.GetAttrib("Seats").AsInt();
        order.Skin = slot / 2 % 2 + 1;
        order.Stickers = slot == 0 ? 1 : 0;
        order.Mascot = slot == 2 ? 1 : 0;
        order.Entity = &entry;
        TBoat* boat = scene->CreateBoat(order, slot + 1);
        boat->LocalMatrix() = scene->GetBoatSlot(slot);
        boat->UpdateWorld(true);
        boat->ResetMotion();
        boats.push_back(boat);
        skins.push_back(order.Skin);
    }
    scene->Settle();

    // The stickered Tern has a skin of its own; the plain Terns of one skin
    // share theirs.
    ASSERT_NE(nullptr, SkinTexture(*boats[2]));
    EXPECT_NE(SkinTexture(*boats[0]), SkinTexture(*boats[4]));
    EXPECT_EQ(SkinTexture(*boats[2]), SkinTexture(*boats[6]));
    for (TBoat* boat : boats) {
        SCOPED_TRACE(boat->GetName());
        ASSERT_FALSE(boat->Seats.empty());
        EXPECT_NE(nullptr, boat->Seats[0]->GetAttachedCount() > 0 ? boat->Seats[0]->GetAttached(0) : nullptr)
            << "a driver on the seat";
    }

    // Behind the grid, far enough back for all of it, looking the way the
    // boats face: the grid below, the course ahead.
    const TMat4& first = scene->GetBoatSlot(0);
    const TVec3 facing{first.m[0][0], first.m[0][1], 0};
    const TVec3 across{-facing.y, facing.x, 0};
    TVec3 middle{0, 0, 0};
    for (const TBoat* boat : boats) {
        const TVec3 p = boat->GetWorldPosition();
        middle = TVec3{middle.x + p.x / 8, middle.y + p.y / 8, 0};
    }
    float halfWidth = 0, behind = 0;
    for (const TBoat* boat : boats) {
        const TVec3 p = boat->GetWorldPosition();
        const TVec3 d{p.x - middle.x, p.y - middle.y, 0};
        halfWidth = std::max(halfWidth, std::fabs(Vec3Dot(d, across)));
        behind = std::max(behind, -Vec3Dot(d, facing));
    }
    constexpr float Fovy = 50;
    const float halfFovx = std::atan(std::tan(Fovy / 2 * 3.14159265f / 180) * 16 / 9);
    const float back = std::max(32.0f, (halfWidth + 8) / std::tan(halfFovx)) + behind;
    const float water = Engine->GetWaterHeight();
    TSceneNode target(nullptr, "ahead");
    target.SetLocalPosition(TVec3{middle.x + facing.x * back, middle.y + facing.y * back, water});
    target.UpdateWorld(true);
    TCamera camera(nullptr, "behind the grid");
    camera.SetFovy(Fovy);
    camera.SetFarClip(3000);
    // A little to port and low, so that the hulls show their sides.
    camera.SetLocalPosition(TVec3{middle.x - facing.x * back + across.x * back * 0.35f,
                                  middle.y - facing.y * back + across.y * back * 0.35f, water + back * 0.12f});
    camera.Target = &target;
    camera.UpdateWorld(true);
    Engine->GuiOnly = false;
    Engine->HideGui = true;
    Engine->SetCamera(&camera);
    Engine->FrameTime = 0.2;

    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("StartGrid.tga"); !picture.empty()) frame->SaveTGA(picture);
    const int width = frame->Width, height = frame->Height;

    const auto isWater = [](const TRgb& c) { return c.B > c.R + 10 && c.R + c.G + c.B < 600; };
    // The Tern's second skin, yellow topsides in the shade of their side:
    // not the tan deck, the white topsides or the orange drivers.
    const auto isYellow = [](const TRgb& c) { return c.R > 100 && c.G * 100 > c.R * 85 && c.B * 100 < c.R * 62; };
    // Every boat is drawn where it floats, and only the Tern in its second
    // skin shows the yellow topsides.
    for (size_t i = 0; i < boats.size(); ++i) {
        SCOPED_TRACE(boats[i]->GetName() + " on slot " + std::to_string(i));
        const TVec3 centre = boats[i]->GetCenter();
        EXPECT_NEAR(water, boats[i]->GetWorldPosition().z, 1.0f) << "afloat";
        const TPixelPosition at = Project(camera, centre, width, height);
        ASSERT_TRUE(at.X > 6 && at.Y > 6 && at.X < width - 6 && at.Y < height - 6);
        EXPECT_LT(CountAround(*frame, at, 3, isWater), 49 / 2) << "no water where the boat is";
        const int yellow = CountAround(*frame, at, 20, isYellow);
        if (i % 2 == 0 && skins[i] == 2)
            EXPECT_GT(yellow, 5);
        else
            EXPECT_EQ(0, yellow);
    }
    // The gates in sight float on the water ahead, their buoys standing out
    // of it.
    int gatesInSight = 0;
    for (int i = 1; i <= scene->CheckPointCount; ++i) {
        const TCheckPoint& gate = *scene->GetCheckPoint(i);
        if (!gate.Visible) continue;
        SCOPED_TRACE("gate " + std::to_string(i));
        ASSERT_NE(nullptr, gate.GetPhysic());
        EXPECT_NEAR(water, gate.GetWorldPosition().z, 1.0f) << "afloat";
        const TVec3 foot{gate.GetWorldPosition().x, gate.GetWorldPosition().y, water + 0.6f};
        const TPixelPosition at = Project(camera, foot, width, height);
        const TVec3 seen{foot.x - camera.GetWorldPosition().x, foot.y - camera.GetWorldPosition().y, 0};
        if (Vec3Dot(seen, facing) < 0 || Vec3Length(seen) > 800 || at.X < 3 || at.Y < 3 || at.X > width - 4 ||
            at.Y > height - 4)
            continue;
        ++gatesInSight;
        EXPECT_GT(CountAround(*frame, at, 2, [&](const TRgb& c) { return !isWater(c); }), 3);
    }
    EXPECT_GT(gatesInSight, 0);
    Engine->SetCamera(nullptr);
}
