// The particle pass inside the engine's own frame on the demo world: a
// column of particles that crosses the water, seen level from the side,
// shows only above 0.9 x the water height. With SEAWAY_SAVE_IMAGES set, the
// screenshot is kept there as "ParticlePassColumn.bmp" for a look.
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/Particles.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "support/DemoEngineFrame.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

class TParticlePassImageTest : public TDemoEngineFrameTest {
protected:
    static constexpr int Width = 160, Height = 240;
    static constexpr float Water = 10;

    TParticlePassImageTest() : TDemoEngineFrameTest("ParticlePass", Width, Height) {}
    void SetUp() override
    {
        TDemoEngineFrameTest::SetUp();
        TWaterLevel& water = Instance->Environment->WaterLevel;
        water.SetLevel(water.ExtentX, water.ExtentY, Water);
        SceneRoot = std::make_unique<TScene>("scene");
        Instance->RootNode = SceneRoot.get();
        PlaceCamera(TVec3{128, 100, Water}, TVec3{128, 150, Water});
    }

    // The screen row of a world point.
    int Row(const TVec3& p) const { return Project(p)[1]; }
};

}  // namespace

TEST_F(TParticlePassImageTest, AColumnCrossingTheWaterShowsOnlyAboveNineTenthsOfItsHeight)
{
    auto* node = new TSceneNode(Instance->RootNode, "column");
    node->SetLocalPosition(TVec3{128, 150, 0});
    node->UpdateWorld(true);
    auto* column = new TParticles(node, 64, 0.025f);  // the node frees it
    EXPECT_EQ(column->GetWaterHeight(), Water);
    column->LifeScatter = column->WeightScatter = column->SizeScatter = column->RotationScatter = 0;
    column->ColorScatter = TVec4{};
    column->PositionScatter = TVec3{};
    column->Acceleration = column->ForceField = TVec3{};
    column->ParticleLife = 100;
    column->InitSize = column->FinSize = 0.6f;
    column->InitColor = column->FinColor = TVec4{1, 0.5f, 0.1f, 1};
    column->AlphaTest = column->Blending = false;
    column->BeginEmit();
    for (int i = 0; i < 40; ++i) column->DirectEmitEx(1, TVec3{128, 150, 0.5f * float(i)}, TVec3{});
    column->EndEmit();
    column->Animate(0.025f);

    bool done = false;
    Instance->Idle(done);
    const std::unique_ptr<TImageFileData> frame = Instance->GrabFrame();
    const TTempFolder folder("particles");
    const std::string shot = folder.Path("ParticlePassColumn.bmp");
    Instance->TakeScreenshot(shot);
    if (const std::string look = PictureFileName("ParticlePassColumn.bmp"); !look.empty())
        std::filesystem::copy_file(shot, look, std::filesystem::copy_options::overwrite_existing);

    const int cut = Row(TVec3{128, 150, 0.9f * Water});
    const int top = Row(TVec3{128, 150, 19.5f});
    const int bottom = Row(TVec3{128, 150, 0});
    ASSERT_LT(bottom, cut - 10);
    ASSERT_GT(top, cut + 10);
    const std::array<int, 3> background = At(*frame, 4, Height / 2);
    int lit = 0, litBelow = 0;
    for (int y = bottom; y < top; ++y) {
        const bool drawn = At(*frame, Width / 2, y) != background;
        if (y > cut + 1) lit += drawn ? 1 : 0;
        if (y < cut - 1) litBelow += drawn ? 1 : 0;
    }
    EXPECT_EQ(litBelow, 0) << "nothing below 0.9 x the water height";
    EXPECT_EQ(lit, top - cut - 2) << "the whole column above it";
    const std::array<int, 3> orange = At(*frame, Width / 2, (cut + top) / 2);
    EXPECT_EQ(orange, (std::array<int, 3>{255, 128, 26}));
}
