#include "gui/Sprite.h"

#include "GuiTestRig.h"
#include "gui/BitmapFont.h"
#include "gui/FrameSprite.h"
#include "gui/TextSprite.h"

#include <gtest/gtest.h>

using namespace GuiTest;

namespace {

constexpr uint32_t Red = 0xFF0000FFu, Blue = 0x0000FFFFu, Green = 0x00FF00FFu, White = 0xFFFFFFFFu,
                   Magenta = 0xFF00FFFFu;

void ExpectColor(const TImageFileData& image, int x, int y, uint32_t rgba)
{
    const TRgb c = PixelAt(image, x, y);
    EXPECT_NEAR(c.R, (rgba >> 24) & 0xFF, 8) << "at " << x << ", " << y;
    EXPECT_NEAR(c.G, (rgba >> 16) & 0xFF, 8) << "at " << x << ", " << y;
    EXPECT_NEAR(c.B, (rgba >> 8) & 0xFF, 8) << "at " << x << ", " << y;
}

}  // namespace

TEST(TSprite, AFileThatCannotBeLoadedKeepsThePreviousPicture)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    WritePicture(folder.Root + "a.tga", 8, 8, [](int, int) { return Red; });
    TSprite sprite("s", folder.Root + "a.tga", nullptr);
    const TTextureRef texture = sprite.GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_THROW(sprite.SetFilename(folder.Root + "missing.tga"), std::runtime_error);
    EXPECT_EQ(sprite.GetTexture(), texture);
    EXPECT_EQ(sprite.GetFilename(), folder.Root + "a.tga");
    TSprite copy("copy", nullptr);
    copy.Assign(sprite);
    EXPECT_EQ(copy.GetTexture(), texture);  // shared, not loaded again
    sprite.SetFilename("");
    EXPECT_FALSE(sprite.GetTexture());
}

// The whole GUI drawn on llvmpipe: a picture, a plain rectangle, a rotated
// frame sprite and two text sprites; the screenshot is saved for a look and
// checked at known pixels.
TEST(TSprite, AFrameOfSpritesDrawsWhereItsComponentsLie)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    // Quadrants: red top left, blue top right, green bottom left, white bottom right.
    WritePicture(folder.Root + "quads.tga", 64, 64,
                 [](int x, int y) { return y < 32 ? (x < 32 ? Red : Blue) : (x < 32 ? Green : White); });
    // Two frames of 64 x 64: green, then magenta.
    WritePicture(folder.Root + "frames.tga", 128, 64, [](int x, int) { return x < 64 ? Green : Magenta; });

    TGuiFrame* frame = rig.F().GetActiveFrame();
    auto* picture = MakeChild<TSprite>(frame, "picture", folder.Root + "quads.tga");
    picture->SetPosition({20, 20});
    picture->SetSize({128, 64});
    auto* plain = MakeChild<TSprite>(frame, "plain");
    plain->SetPosition({200, 20});
    plain->SetSize({40, 40});
    plain->Color = TVec4{1, 1, 0, 1};
    auto* turned = MakeChild<TFrameSprite>(frame, "turned", true, 64, 64, folder.Root + "frames.tga");
    turned->SetPivot({30, 30});
    turned->SetSize({60, 60});
    turned->SetPosition({400, 80});
    turned->SetRotation(45);
    turned->SetActiveFrame(1);

    TFontParameters parameters;
    parameters.Name = "label";
    parameters.FontName = "DejaVu Sans";
    parameters.Size = 24;
    const TFontRef font = MakeBitmapFont(parameters);
    auto* left = MakeChild<TTextSprite>(frame, "left", font);
    left->SetPosition({20, 200});
    left->SetSize({300, 40});
    left->SetText("Left");
    auto* right = MakeChild<TTextSprite>(frame, "right", font);
    right->SetPosition({20, 300});
    right->SetSize({300, 40});
    right->SetText("Right");
    right->TextAlign = taRight;
    right->DrawShadow = true;
    right->ShadowDistance = 3;
    right->ShadowColor = TVec4{1, 0, 0, 1};

    rig.ClearScreen();
    rig.F().Render();
    const auto image = rig.Grab();
    if (const std::string look = PictureFileName("gui-sprites.tga"); !look.empty()) image->SaveTGA(look);

    // The picture, the right way up and stretched to 128 x 64.
    ExpectColor(*image, 40, 30, Red);
    ExpectColor(*image, 130, 30, Blue);
    ExpectColor(*image, 40, 75, Green);
    ExpectColor(*image, 130, 75, White);
    ExpectColor(*image, 10, 30, 0x000000FF);
    ExpectColor(*image, 220, 40, 0xFFFF00FF);  // the plain rectangle in its colour
    // Frame 1 of the frame sprite, turned by 45 degrees about its centre.
    ExpectColor(*image, 400, 80, Magenta);
    ExpectColor(*image, 400, 42, Magenta);     // above the unturned square
    ExpectColor(*image, 373, 53, 0x000000FF);  // inside the unturned square's corner

    // Left text starts at the sprite's left edge; right text ends at its
    // right edge, with the red shadow below and right of it.
    const int leftWidth = static_cast<int>(font->GetTextWidth("Left", false));
    const int rightWidth = static_cast<int>(font->GetTextWidth("Right", false));
    const int lineSize = static_cast<int>(font->GetLineSize());
    EXPECT_NEAR(LeftmostInk(*image, 200, 200 + lineSize), 21, 2);
    EXPECT_LE(RightmostInk(*image, 200, 200 + lineSize), 20 + leftWidth);
    EXPECT_NEAR(RightmostInk(*image, 300, 300 + lineSize), 320 + 3, 3);
    EXPECT_GE(LeftmostInk(*image, 300, 300 + lineSize), 320 - rightWidth - 1);
    EXPECT_TRUE(AnyInk(*image, 320 - rightWidth, 300, 320, 300 + lineSize));
    bool redShadow = false;
    for (int y = 300; y < 300 + lineSize + 4 && !redShadow; ++y)
        for (int x = 320 - rightWidth; x < 326 && !redShadow; ++x) {
            const TRgb c = PixelAt(*image, x, y);
            redShadow = c.R > 200 && c.G < 60;
        }
    EXPECT_TRUE(redShadow);
    // Transparent elsewhere: around the texts and between the components.
    EXPECT_FALSE(AnyInk(*image, 20 + leftWidth + 2, 195, 640, 295));
    EXPECT_FALSE(AnyInk(*image, 0, 125, 640, 195));  // below the turned sprite
    EXPECT_FALSE(AnyInk(*image, 0, 300 + lineSize + 5, 640, 480));
}
