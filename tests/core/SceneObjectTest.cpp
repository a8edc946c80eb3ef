#include "core/SceneObject.h"

#include <gtest/gtest.h>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "support/ErrorOf.h"

namespace {

class TCountingObject : public TSceneObject {
public:
    explicit TCountingObject(TSceneNode* node) : TSceneObject(node) {}
    void TransformChanged() override { ++Changes; }
    int Changes = 0;
};

}  // namespace

TEST(TSceneObject, SetNodeMovesBetweenAttachedLists)
{
    TSceneNode first("first"), second("second");
    first.OwnsAttached = false;
    second.OwnsAttached = false;
    TCountingObject a(&first), b(&first);
    ASSERT_EQ(first.GetAttachedCount(), 2);
    EXPECT_EQ(first.GetAttached(0), &a);

    a.SetNode(&first);  // unchanged: nothing
    EXPECT_EQ(a.Changes, 0);
    a.SetNode(&second);
    EXPECT_EQ(a.Changes, 1);
    EXPECT_EQ(a.GetNode(), &second);
    ASSERT_EQ(first.GetAttachedCount(), 1);
    EXPECT_EQ(first.GetAttached(0), &b);
    EXPECT_EQ(second.GetAttached(0), &a);
    a.SetNode(nullptr);  // told also when detached
    EXPECT_EQ(a.Changes, 2);
    EXPECT_EQ(second.GetAttachedCount(), 0);

    // Through the interface.
    const ISceneObject& object = b;
    EXPECT_EQ(object.GetNode(), &first);
}

TEST(TSceneObject, FreedObjectLeavesItsNode)
{
    TSceneNode node("n");
    auto* a = new TCountingObject(&node);
    new TCountingObject(&node);
    delete a;
    ASSERT_EQ(node.GetAttachedCount(), 1);
    EXPECT_NE(node.GetAttached(0), a);
}

TEST(TSceneObject, ParametersFollowTheNodeRules)
{
    TCountingObject object(nullptr);
    EXPECT_TRUE(object.GetParameter("Mass").IsNull());
    object.SetParameter("Mass", 2.5);
    EXPECT_EQ(object.GetParameter("MASS"), TVariant(2.5));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { object.SetParameter(1, 0); }),
              "TSceneNode.SetParameter, index out of range. ");
    object.SetParameter("mass", TVariant::Unassigned());
    EXPECT_EQ(object.GetParameters(), nullptr);
    object.SetParameter("a", 1);
    object.DeleteParameter(0);
    EXPECT_EQ(object.GetParameters(), nullptr);
}
