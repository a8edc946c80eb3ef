// The demo boat at full throttle on the demo sea for 20 s, with a central
// wake trail, two side trails, its swash and its spray, stepped as the
// engine's frame loop steps them and then drawn through the engine's frame
// from behind the boat. The environment (sea, sky, island, the physical
// sea's waves) is built from the island's environment file. With SEAWAY_SAVE_IMAGES set, the frame is kept there
// as "WaterEffectsBoat.tga" (and the same view without the effects as
// "WaterEffectsBoatBare.tga").
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "engine/IslandFrameRig.h"
#include "environment/BuoyParticleSystem.h"
#include "environment/BuoySwash.h"
#include "environment/Environment.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"
#include "environment/WaterTrail.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "physics/WaterSurface.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"

namespace {

constexpr float Water = 20;
constexpr float UpdateStep = 0.025f;
constexpr float PhysicsStep = 0.0125f;

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class TWaterEffectsFrameTest : public TIslandFrameTest {
protected:
    TWaterEffectsFrameTest() : TIslandFrameTest("water-effects-frame") {}
    void ConfigureEngine(TIniFile& ini) override { ConfigureSeaPasses(ini); }
    void SetUp() override
    {
        StartEngine(true, TVec3{150, 230, 30});
        BuildIslandEnvironment();
        ASSERT_FLOAT_EQ(EngineObject->Environment->WaterLevel.Height, Water);
        ASSERT_FLOAT_EQ(EngineObject->PhysicalEnvironment->WaterSurface->WaterLevel, Water);
        EngineObject->Environment->LensFlare.Disabled = true;
        TTextureManager& textures = *EngineObject->TextureManager;
        EngineObject->ParticleManager->LoadEffectTextures();
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SceneRoot = std::make_unique<TScene>("scene");
        EngineObject->RootNode = SceneRoot.get();
        Camera.SetFovy(50);

        // The boat, heading along +X out at sea south-west of the island.
        auto* node = new TSceneNode(EngineObject->RootNode, "boat");
        node->SetLocalPosition(TVec3{200, 250, Water});
        node->UpdateWorld(true);
        Boat = dynamic_cast<TPowerBoat*>(
            CreatePhysicalObject(node, std::string(SEAWAY_DEMO_DIR) + "/Data/Physics/Boat.phys"));
        ASSERT_NE(Boat, nullptr);
        new TGraphicObjectAbstract(node, true, "Boat.ent");
        Boat->Calm();
        Boat->StartEngines();
        Boat->SetThrottle(1);

        const TTextureRef trail = textures.FindOrLoadTexture("WakeTrail.tga");
        for (int i = 0; i < 3; ++i) {
            Trails[i] = std::make_unique<TWaterTrailEmitor>(trail.Get(), Boat);
            TWaterTrailEmitor& t = *Trails[i];
            t.Lifetime = i == 0 ? 8.0f : 5.0f;
            t.Spacing = 1.5f;
            t.SpreadSpeed = i == 0 ? 1.2f : 0.4f;
            t.DriftSpeed = i == 0 ? 0.0f : (i == 1 ? 1.5f : -1.5f);  // the side trails drift outwards
            t.TextureStep = 0.15f;
            t.Emitting = true;
        }
        Hull.HalfSize = TVec3{Boat->ProbeBoundsSize.x / 2, Boat->ProbeBoundsSize.y / 2, Boat->ProbeBoundsSize.z / 2};
        Hull.Position = Boat->ProbeBoundsCentre;
        Hull.SoftClip = TVec3{0.2f, 0.2f, 0.2f};
        Swash.Initialize(&Hull, 1024);
        Swash.Texture = textures.FindOrLoadTexture("Swash.tga");
        Swash.TextureMask = textures.FindOrLoadTexture("SwashMask.tga");
        Swash.Body = Boat;
        Spray = EngineObject->ParticleManager->CreateBuoySpray(Boat, &Hull);
    }
    void TearDown() override
    {
        Swash.Finalize();
        for (auto& trail : Trails) trail.reset();
        TIslandFrameTest::TearDown();
    }

    // The owner's part of a step: the trails' emission points, at the
    // stern (the central one) and along the bow's sides.
    void SteerEffects()
    {
        const TSceneNode& node = *Boat->GetNode();
        const TVec3 size = Boat->ProbeBoundsSize, centre = Boat->ProbeBoundsCentre;
        const float stern = centre.x - size.x / 2, bow = centre.x + size.x * 0.2f, side = size.y / 2;
        const auto at = [&](float x, float y) {
            TVec3 p = node.LocalToParentPoint(TVec3{x, y, 0});
            p.z = Water + 0.05f;
            return p;
        };
        Trails[0]->SetEmitPoints(at(stern, side * 0.8f), at(stern, -side * 0.8f));
        Trails[1]->SetEmitPoints(at(bow, side + 0.3f), at(bow, side));
        Trails[2]->SetEmitPoints(at(bow, -side), at(bow, -side - 0.3f));
    }

    // As the frame loop: two physics steps, then the update step.
    void Run(float seconds)
    {
        TEngine& engine = *EngineObject;
        for (int i = 0; i < int(seconds / UpdateStep + 0.5f); ++i) {
            for (int k = 0; k < 2; ++k) {
                engine.PhysicsSolver->Step(PhysicsStep);
                engine.TimeManager->UpdateTimers(2, PhysicsStep);
            }
            SteerEffects();
            engine.TimeManager->UpdateTimers(1, UpdateStep);
        }
    }

    // 20 m behind the boat, 9 m to its left and 6 m up, looking past it.
    void Follow()
    {
        const TSceneNode& node = *Boat->GetNode();
        TVec3 forward = node.GetLocalXAxis();
        forward.z = 0;
        Vec3NormalizeInPlace(forward);
        TVec3 p = node.GetWorldPosition();
        Vec3AddScaled(p, forward, -20);
        Vec3AddScaled(p, TVec3{-forward.y, forward.x, 0}, 9);
        p.z = Water + 6;
        Camera.SetLocalPosition(p);
        auto* target = new TSceneNode(EngineObject->RootNode, "target");
        TVec3 t = node.GetWorldPosition();
        Vec3AddScaled(t, forward, 12);
        t.z = Water;
        target->SetLocalPosition(t);
        target->UpdateWorld(true);
        Camera.Target = target;
        Camera.UpdateWorld(true);
    }

    TPowerBoat* Boat = nullptr;
    std::unique_ptr<TWaterTrailEmitor> Trails[3];
    TClipBox Hull;
    TBuoySwash Swash;
    TBuoyParticleSystem* Spray = nullptr;  // the boat's node's
};

}  // namespace

TEST_F(TWaterEffectsFrameTest, ABoatAtFullThrottleLeavesAWakeThrowsSwashAndSprayAndStaysSound)
{
    const TVec3 start = Boat->GetNode()->GetWorldPosition();
    int32_t mostSwash = 0, mostSpray = 0;
    for (int second = 0; second < 20; ++second) {
        Run(1);
        ASSERT_TRUE(Finite(Boat->GetNode()->GetWorldPosition()));
        ASSERT_TRUE(Finite(Boat->LinearVelocity));
        for (const auto& trail : Trails) {
            ASSERT_LE(trail->GetPointCount(), TWaterTrailEmitor::MaxPoints);
            for (const auto& v : trail->ReadVertices()) ASSERT_TRUE(std::isfinite(v.A) && Finite(TVec3{v.X, v.Y, v.Z}));
        }
        ASSERT_LE(Swash.GetLiveCount(), Swash.GetCapacity());
        ASSERT_LE(Spray->GetEmitter().GetLiveCount(), Spray->GetEmitter().GetMaxCount());
        mostSwash = std::max(mostSwash, Swash.GetLiveCount());
        mostSpray = std::max(mostSpray, Spray->GetEmitter().GetLiveCount());
    }
    TVec3 travelled;
    Vec3Subtract(Boat->GetNode()->GetWorldPosition(), start, travelled);
    EXPECT_GT(Vec3Length(travelled), 100) << "full throttle";
    EXPECT_GT(Trails[0]->GetPointCount(), 20);
    EXPECT_GT(mostSwash, 0);
    EXPECT_GT(mostSpray, 0);
    for (const TBuoySwash::TVertex& v : Swash.ReadStore())
        if (v.Fade >= 0) ASSERT_TRUE(Finite(TVec3{v.X, v.Y, v.Z}) && std::isfinite(v.Fade));

    Follow();
    const std::unique_ptr<TImageFileData> frame = EngineObject->GrabFrame();
    if (const std::string picture = PictureFileName("WaterEffectsBoat.tga"); !picture.empty()) frame->SaveTGA(picture);

    // The same view without the effects: the wake behind the boat and the
    // spray make the difference.
    for (auto& trail : Trails) trail->Reset();
    Swash.Finalize();
    Spray->GetEmitter().Clear();
    const std::unique_ptr<TImageFileData> bare = EngineObject->GrabFrame();
    if (const std::string picture = PictureFileName("WaterEffectsBoatBare.tga"); !picture.empty())
        bare->SaveTGA(picture);
    int changed = 0;
    for (size_t i = 0; i < frame->Pixels.size(); i += 3) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d += std::abs(int(frame->Pixels[i + c]) - int(bare->Pixels[i + c]));
        if (d > 30) ++changed;
    }
    EXPECT_GT(changed, Width * Height / 50);
}
