#include "gui/TransformableGuiComponent.h"

#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const TVec2& actual, const TVec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

}  // namespace

TEST(TTransformableGuiComponent, CornersAndHitTestOfARotatedComponent)
{
    TGuiFramework framework(640, 480);
    TGuiFrame frame("f");
    auto* box = MakeChild<TTransformableGuiComponent>(&frame, "box");
    box->SetPivot({50, 50});
    box->SetSize({100, 100});
    box->SetRotation(90);
    box->SetPosition({200, 100});

    TVec2 topLeft, bottomLeft, bottomRight, topRight;
    box->GetCorners(topLeft, bottomLeft, bottomRight, topRight);
    ExpectNear(topLeft, {250, 50}, "TopLeft");
    ExpectNear(bottomLeft, {150, 50}, "BottomLeft");
    ExpectNear(bottomRight, {150, 150}, "BottomRight");
    ExpectNear(topRight, {250, 150}, "TopRight");
    ExpectNear(box->GetAbsolutePosition(), {200, 100}, "pivot");

    const struct {
        TVec2 Point;
        bool Hit;
    } cases[] = {
        {{200, 100}, true},   // centre
        {{151, 149}, true},   // just inside a corner
        {{250, 100}, false},  // on an edge
        {{150, 50}, false},   // on a corner
        {{260, 100}, false}, {{200, 40}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(box->HitTest(c.Point), c.Hit) << c.Point.x << ", " << c.Point.y;
}

TEST(TTransformableGuiComponent, ChildrenFollowTransformableAncestorsOnly)
{
    TGuiFramework framework(640, 480);
    TGuiFrame frame("f");
    auto* turned = MakeChild<TTransformableGuiComponent>(&frame, "turned");
    turned->SetPosition({100, 100});
    auto* child = MakeChild<TTransformableGuiComponent>(turned, "child");
    child->SetPosition({10, 0});
    turned->SetRotation(90);  // the child turns with its parent
    ExpectNear(child->GetAbsolutePosition(), {100, 110}, "child of a rotated component");

    child->SetAbsolutePosition({130, 100});  // back through the parent's rotation
    ExpectNear(child->GetPosition(), {0, -30}, "position in the parent's system");
    ExpectNear(child->GetAbsolutePosition(), {130, 100}, "absolute position");

    // A plain component is not transformable: its children work in frame
    // coordinates.
    auto* group = MakeChild<TGuiComponent>(&frame, "group");
    auto* inGroup = MakeChild<TTransformableGuiComponent>(group, "inGroup");
    inGroup->SetPosition({10, 20});
    ExpectNear(inGroup->GetAbsolutePosition(), {10, 20}, "child of a plain component");
    // ... but a transformable ancestor further up still counts.
    group->SetParent(turned);
    inGroup->UpdateTransform();
    ExpectNear(inGroup->GetAbsolutePosition(), {80, 110}, "through a plain component");
}

TEST(TTransformableGuiComponent, ScreenAlignmentAgainstThe640UnitReference)
{
    const float wide = 480.0f * 16.0f / 9.0f;  // 853.33
    const struct {
        float Width;
        TGuiScreenAlign Align;
        float Expected;  // x after aligning a component at x = 10
    } cases[] = {
        {640, saNone, 10},
        {640, saCenter, 0},
        {640, saKeep, 10},
        {640, saLeft, 0},
        {640, saRight, 640},
        {wide, saNone, 10},
        {wide, saCenter, (wide - 640) * 0.5f},
        {wide, saKeep, 116.667f},
        {wide, saLeft, 0},
        {wide, saRight, wide},
    };
    for (const auto& c : cases) {
        TGuiFramework framework(c.Width, 480);
        SetGuiFramework(&framework);
        TTransformableGuiComponent box("box", nullptr);
        box.SetPosition({10, 33});
        box.ScreenAlign = c.Align;
        box.ApplyScreenAlign();
        EXPECT_NEAR(box.GetPosition().x, c.Expected, 1e-3) << c.Width << " " << int(c.Align);
        EXPECT_FLOAT_EQ(box.GetPosition().y, 33);
    }
    EXPECT_EQ(GetGuiFramework(), nullptr);  // each freed framework cleared itself
}

TEST(TTransformableGuiComponent, GLMatrixMapsTheUnitSquareOntoTheRectangle)
{
    TGuiFramework framework(640, 480);
    TGuiFrame frame("f");
    TSprite* sprite = MakeChild<TSprite>(&frame, "s");
    sprite->SetPosition({100, 50});
    sprite->SetSize({40, 20});
    sprite->SetRotation(90);
    const TMat4& m = sprite->GetGLMatrix();
    // (1, 1) of the unit square: the bottom-right corner.
    const float x = m.m[0][0] + m.m[1][0] + m.m[3][0];
    const float y = m.m[0][1] + m.m[1][1] + m.m[3][1];
    TVec2 topLeft, bottomLeft, bottomRight, topRight;
    sprite->GetCorners(topLeft, bottomLeft, bottomRight, topRight);
    ExpectNear({x, y}, bottomRight, "unit corner");
    EXPECT_FLOAT_EQ(m.m[3][2], 1);  // inside the GUI depth range
}
