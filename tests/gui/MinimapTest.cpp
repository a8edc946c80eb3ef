#include "gui/Minimap.h"

#include "GuiTestRig.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GuiTest;

namespace {

constexpr uint32_t Green = 0x00FF00FFu, White = 0xFFFFFFFFu;

TRgb At(const TImageFileData& image, int x, int y) { return PixelAt(image, x, y); }
bool IsColour(const TRgb& c, int r, int g, int b)
{
    return std::abs(c.R - r) < 40 && std::abs(c.G - g) < 40 && std::abs(c.B - b) < 40;
}

}  // namespace

TEST(TMinimap, ClampedIconsKeepToTheRimWithHysteresisOnOutOfRange)
{
    // A 100 x 100 minimap whose map origin is at (20, 10): its centre lies at
    // (30, 40) in map units. Icons of 10 units: the rim is 45 from the centre.
    const TVec2 origin{20, 10}, size{100, 100};
    struct TCase {
        const char* Name;
        bool EdgeClamp;
        float Distance;  // from the centre, along +x
        int MarginDist;
        bool OutOfRangeBefore;
        float ExpectedDistance;
        bool ExpectedOutOfRange;
    };
    const TCase cases[] = {
        {"inside the rim", true, 20, 0, true, 20, false},
        {"1.03 times the rim keeps false", true, 45 * 1.03f, 0, false, 45, false},
        {"1.03 times the rim keeps true", true, 45 * 1.03f, 0, true, 45, true},
        {"1.06 times the rim", true, 45 * 1.06f, 0, false, 45, true},
        {"a margin moves the rim in", true, 42, 10, false, 40, false},
        {"not clamped", false, 300, 0, false, 300, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMinimapIcon icon;
        icon.EdgeClamp = c.EdgeClamp;
        icon.IconSize = 10;
        icon.X = 30 + c.Distance;
        icon.Y = 40;
        icon.OutOfRange = c.OutOfRangeBefore;
        const TVec2 placed = PlaceMinimapIcon(icon, origin, size, c.MarginDist);
        EXPECT_NEAR(placed.x, 30 + c.ExpectedDistance, 1e-3);
        EXPECT_NEAR(placed.y, 40, 1e-3);
        EXPECT_EQ(icon.OutOfRange, c.ExpectedOutOfRange);
    }
    // Along a diagonal the clamped point keeps the direction.
    TMinimapIcon icon;
    icon.EdgeClamp = true;
    icon.IconSize = 10;
    icon.X = 30 + 300;
    icon.Y = 40 + 400;
    const TVec2 placed = PlaceMinimapIcon(icon, origin, size, 0);
    EXPECT_NEAR(placed.x, 30 + 27, 1e-3);
    EXPECT_NEAR(placed.y, 40 + 36, 1e-3);
}

TEST(TMinimap, IconsMoreThanHalfOutsideTheRectangleAreCulled)
{
    TGuiRig rig;
    TMinimap minimap("map", nullptr);
    minimap.SetSize({100, 100});
    TVec2 corners[4];
    minimap.GetCorners(corners[0], corners[1], corners[2], corners[3]);
    TLine2 edges[4];
    for (int i = 0; i < 4; ++i)
        Line2FromPointDir(
            corners[i], TVec2{corners[(i + 1) % 4].x - corners[i].x, corners[(i + 1) % 4].y - corners[i].y}, edges[i]);
    struct TCase {
        TVec2 Point;
        bool Inside;
    };
    const TCase cases[] = {
        {{50, 50}, true},  {{104, 50}, true},  {{106, 50}, false}, {{-4.9f, 50}, true},
        {{50, -6}, false}, {{50, 105}, false}, {{104, 104}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Point.x << ", " << c.Point.y);
        EXPECT_EQ(MinimapIconInside(edges, c.Point, 10), c.Inside);
    }
}

TEST(TMinimap, MapAndIconSettersTakeOnlyTheirTwoIndexes)
{
    TGuiRig rig;
    TMinimap minimap("map", nullptr);
    minimap.SetMapSizeCoord(0, 300);
    minimap.SetMapSizeCoord(1, 200);
    minimap.SetMapSizeCoord(2, 7);
    EXPECT_EQ(minimap.GetMapSizeCoord(0), 300);
    EXPECT_EQ(minimap.GetMapSizeCoord(1), 200);
    minimap.SetMapPosCoord(2, 7);
    minimap.SetMapPivotCoord(2, 7);
    EXPECT_EQ(minimap.GetMapPosCoord(0), 0);
    EXPECT_EQ(minimap.GetMapPivotCoord(1), 0);
    minimap.SetIconTexSize(0, 16);
    minimap.SetIconTexSize(2, 99);
    EXPECT_EQ(minimap.GetIconTexSize(0), 16);
    EXPECT_EQ(minimap.GetIconTexSize(2), -1);
    // The internal sprites: the map is the minimap's child, the icon the map's.
    ASSERT_EQ(minimap.GetChildCount(), 1);
    EXPECT_EQ(minimap.GetChild(0), minimap.GetMapSprite());
    EXPECT_EQ(minimap.GetMapSprite()->GetChild(0), minimap.GetIconSprite());
    EXPECT_FALSE(minimap.GetMapSprite()->Visible);

    const std::string message = ErrorOf<EEngineError>([&] {
        TMinimap other("other", nullptr);
        other.Assign(TSprite("sprite", nullptr));
    });
    EXPECT_EQ(message, "TMinimap.Assign: Source must be TMinimap");
}

// A round mask over a 100 x 100 minimap at (100, 100): the green map covers
// the left half, the minimap's blue the rest of the circle; outside it
// nothing is drawn. Two overlapping icons: the first in the list stays on
// top; an icon whose centre lies too far outside is not drawn even where
// the mask would let a corner of it through.
TEST(TMinimap, DrawsMapColourAndIconsOnlyInsideTheMask)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    WritePicture(folder.Root + "mask.tga", 64, 64, [](int x, int y) {
        const float dx = float(x) + 0.5f - 32, dy = float(y) + 0.5f - 32;
        return dx * dx + dy * dy < 32 * 32 ? White : 0x00000000u;
    });
    WritePicture(folder.Root + "map.tga", 16, 16, [](int, int) { return Green; });
    WritePicture(folder.Root + "icons.tga", 16, 16, [](int, int) { return White; });

    for (const bool masked : {true, false}) {
        SCOPED_TRACE(masked ? "masked" : "plain");
        TGuiFrame* frame = rig.F().AddFrame("map", true);
        auto* minimap = MakeChild<TMinimap>(frame, "minimap");
        minimap->SetPosition({100, 100});
        minimap->SetSize({100, 100});
        minimap->Color = TVec4{0, 0, 1, 1};
        if (masked) minimap->SetMaskFile(folder.Root + "mask.tga");
        minimap->SetMapImage(folder.Root + "map.tga");
        minimap->SetMapSizeCoord(0, 50);
        minimap->SetMapSizeCoord(1, 100);
        minimap->SetIconsFile(folder.Root + "icons.tga");
        minimap->SetIconTexSize(0, 16);
        minimap->SetIconTexSize(1, 16);
        TMinimapIcon first;
        first.X = 60, first.Y = 50, first.IconSize = 20, first.Color = TVec4{1, 0, 0, 1};
        TMinimapIcon second = first;
        second.X = 70, second.Color = TVec4{1, 1, 0, 1};
        // Turned by 45 degrees, 11 units right of the edge: its corner would
        // reach 3 units into the rectangle, but its centre is too far out.
        TMinimapIcon far = first;
        far.X = 111, far.Y = 50, far.Rotation = 45, far.Color = TVec4{1, 0, 1, 1};
        minimap->AddIcon(first);
        minimap->AddIcon(second);
        minimap->AddIcon(far);

        rig.ClearScreen();
        rig.F().Render();
        const auto image = rig.Grab();
        EXPECT_TRUE(IsColour(At(*image, 120, 150), 0, 255, 0));    // the map
        EXPECT_TRUE(IsColour(At(*image, 190, 150), 0, 0, 255));    // the minimap's colour
        EXPECT_TRUE(IsColour(At(*image, 165, 150), 255, 0, 0));    // the first icon over the second
        EXPECT_TRUE(IsColour(At(*image, 177, 150), 255, 255, 0));  // the second beyond the first
        // The corner of the rectangle is outside the circle.
        EXPECT_EQ(IsBlack(At(*image, 103, 103)), masked);
        EXPECT_EQ(IsBlack(At(*image, 197, 197)), masked);
        EXPECT_FALSE(IsBlack(At(*image, 150, 103)));
        EXPECT_TRUE(IsColour(At(*image, 198, 150), 0, 0, 255));
        // Nothing outside the rectangle.
        EXPECT_FALSE(AnyInk(*image, 0, 0, 640, 99));
        EXPECT_FALSE(AnyInk(*image, 201, 0, 640, 480));
        // Icons placed where drawn; the stencil is left clear for the next frame.
        GLint stencil = -1;
        glReadPixels(150, 480 - 150, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
        EXPECT_EQ(stencil, 0);
        rig.F().Clear();
    }
}
