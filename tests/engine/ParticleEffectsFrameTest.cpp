// Particle effects through the engine's frame over the demo island, its
// environment built from the island's environment file: the smoke plume of
// the demo ".particles" file on the island, a splash and an explosion over
// the bay. With SEAWAY_SAVE_IMAGES set, the frame is kept
// there as "ParticleEffectsOverTheBay.tga".
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "engine/IslandFrameRig.h"
#include "environment/Environment.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/TextureManager.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

constexpr int Width = 320, Height = 240;
constexpr float Water = 20;

int Difference(const TImageFileData& a, const TImageFileData& b, int x0, int x1, int y0, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = 3 * (size_t(y) * size_t(a.Width) + size_t(x));
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(a.Pixels[i + c]) - int(b.Pixels[i + c]));
            if (d > 24) ++changed;
        }
    return changed;
}

class TParticleEffectsFrameTest : public TIslandFrameTest {
protected:
    TParticleEffectsFrameTest() : TIslandFrameTest("particle-frame") {}
    void ConfigureEngine(TIniFile& ini) override { ini.WriteString("Misc", "MaterialPath", "Data\\"); }
    void SetUp() override
    {
        StartEngine(true, TVec3{1024, 150, 30});
        BuildIslandEnvironment();
        ASSERT_FLOAT_EQ(EngineObject->Environment->WaterLevel.Height, Water);
        // The sun is in view: its flare, fading in frame by frame, would
        // change the picture between the two grabs.
        EngineObject->Environment->LensFlare.Disabled = true;
        // The sea stands still, so that only the effects change the picture.
        EngineObject->Environment->WaterLevel.SetPaused(true);
        SceneRoot = std::make_unique<TSceneNode>("scene");
        EngineObject->RootNode = SceneRoot.get();
        EngineObject->FrameTime = 0.02;
    }
    void UpdateSteps(int n)
    {
        for (int i = 0; i < n; ++i) EngineObject->TimeManager->UpdateTimers(1, 0.025f);
    }
};

}  // namespace

TEST_F(TParticleEffectsFrameTest, SmokePlumeSplashAndExplosionOverTheBay)
{
    TParticleManager& particles = *EngineObject->ParticleManager;
    particles.LoadEffectTextures();
    ASSERT_TRUE(particles.SmokeTexture);
    const std::unique_ptr<TImageFileData> plain = EngineObject->GrabFrame();

    // The plume stands where the shore drops into the bay, so the water
    // plane cuts its foot.
    auto* plumeNode = new TSceneNode(EngineObject->RootNode, "plume");
    const float ground = EngineObject->Environment->Ground->GetHeight(true, 1024, 420);
    plumeNode->SetLocalPosition(TVec3{1024, 420, ground});
    TParticleSystem* plume =
        particles.LoadParticleSystem(plumeNode, std::string(SEAWAY_DEMO_DIR) + "/Data/Particles/SmokePlume.particles");
    ASSERT_TRUE(plume->GetEmitter().Texture);
    UpdateSteps(320);
    particles.EmitSplash(TVec3{985, 260, Water}, 1.5f, 1);
    particles.EmitExplosion(TVec3{1065, 270, Water}, false);
    UpdateSteps(16);

    const std::unique_ptr<TImageFileData> frame = EngineObject->GrabFrame();
    const std::string picture = PictureFileName("ParticleEffectsOverTheBay.tga");
    if (!picture.empty()) frame->SaveTGA(picture);
    ASSERT_EQ(size_t(Width) * Height * 3, frame->Pixels.size());

    // The splash on the left, the explosion on the right, each in its half.
    EXPECT_GT(Difference(*frame, *plain, 0, Width / 2, 0, Height), 200);
    EXPECT_GT(Difference(*frame, *plain, Width / 2, Width, 0, Height), 200);
    EXPECT_GT(plume->GetEmitter().GetLiveCount(), 10);
    // The plume in the shallows ahead, above the water line.
    EXPECT_GT(Difference(*frame, *plain, 150, 185, 100, 140), 5);
    // Nothing of them is drawn below the water plane: the bottom rows, sea
    // in front of the effects, stay as they were.
    EXPECT_EQ(Difference(*frame, *plain, 0, Width, 0, 8), 0);
}
