#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"

#include "GuiTestRig.h"

#include <gtest/gtest.h>

using namespace GuiTest;

TEST(TFrameSprite, FramesRunLeftToRightThenTopToBottom)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    WritePicture(folder.Root + "frames.tga", 256, 128, [](int, int) -> uint32_t { return 0xFFFFFFFFu; });
    TFrameSprite sprite("frames", true, 64, 64, folder.Root + "frames.tga", rig.F().GetActiveFrame());
    EXPECT_EQ(sprite.GetFrameCount(), 8);
    EXPECT_EQ(sprite.GetFramesPerRow(), 4);
    EXPECT_FLOAT_EQ(sprite.GetFrameTexWidth(), 0.25f);
    EXPECT_FLOAT_EQ(sprite.GetFrameTexHeight(), 0.5f);

    const struct {
        int Requested, Shown;
        float S, T;  // texture offset of the shown frame
    } cases[] = {
        {5, 5, 0.25f, -0.5f},  // column 1 of row 1
        {20, 7, 0.75f, -0.5f},
        {-3, 0, 0, 0},
        {3, 3, 0.75f, 0},
    };
    for (const auto& c : cases) {
        sprite.SetActiveFrame(c.Requested);
        EXPECT_EQ(sprite.GetActiveFrame(), c.Shown) << c.Requested;
        EXPECT_FLOAT_EQ(sprite.GetActiveFrameOffset().x, c.S) << c.Requested;
        EXPECT_FLOAT_EQ(sprite.GetActiveFrameOffset().y, c.T) << c.Requested;
    }

    // A frame size of 0 leaves the old frames in place.
    const unsigned list = sprite.GetFrameList();
    sprite.SetFrameTexSizeX(0);
    EXPECT_EQ(sprite.GetFrameList(), list);
    EXPECT_EQ(sprite.GetFrameCount(), 8);
    sprite.SetFrameTexSizeX(128);
    EXPECT_EQ(sprite.GetFrameCount(), 4);
    EXPECT_EQ(sprite.GetActiveFrame(), 3);  // kept, not clamped again

    // Without a picture there are no frames.
    TFrameSprite empty("empty", nullptr);
    empty.SetActiveFrame(2);
    EXPECT_EQ(empty.GetActiveFrame(), -1);
}

TEST(TFrameSprite, WithoutAPictureNothingIsDrawnAndGLStaysClean)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    WritePicture(folder.Root + "frames.tga", 64, 64, [](int, int) -> uint32_t { return 0xFFFFFFFFu; });
    // A picture without frame sizes, frame sizes without a picture, a button
    // from a layout that names no image: none has frames to draw.
    auto* unsized = new TFrameSprite("unsized", true, 0, 0, folder.Root + "frames.tga", rig.F().GetActiveFrame());
    auto* unpictured = new TFrameSprite("unpictured", true, 32, 32, "", rig.F().GetActiveFrame());
    auto* button = new TGuiButton("button", rig.F().GetActiveFrame());
    for (TGuiComponent* component : std::initializer_list<TGuiComponent*>{unsized, unpictured, button}) {
        auto* sprite = static_cast<TFrameSprite*>(component);
        EXPECT_EQ(sprite->GetFrameList(), 0u) << sprite->Name;
        sprite->SetPosition({10, 10});
        sprite->SetSize({100, 100});
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    rig.ClearScreen();
    rig.F().Render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(AnyInk(*rig.Grab(), 0, 0, 200, 200));
}
