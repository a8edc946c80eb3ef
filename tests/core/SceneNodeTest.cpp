#include "core/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EngineError.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "support/ErrorOf.h"

namespace {

constexpr float HalfPi = 1.57079632679f;

void ExpectVec(const TVec3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

void ExpectMat(const TMat4& actual, const TMat4& expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
}

TMat4 Translation(float x, float y, float z)
{
    TMat4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Logs its TransformChanged calls.
class TLoggingNode : public TSceneNode {
public:
    TLoggingNode(TSceneNode* parent, const std::string& name, std::vector<std::string>* log)
        : TSceneNode(parent, name), Log(log)
    {
    }
    void TransformChanged() override { Log->push_back("node " + GetName()); }
    std::vector<std::string>* Log;
};

class TLoggingObject : public TSceneObject {
public:
    TLoggingObject(TSceneNode* node, std::string name, std::vector<std::string>* log, int* freed = nullptr)
        : TSceneObject(node), Name(std::move(name)), Log(log), Freed(freed)
    {
    }
    ~TLoggingObject() override
    {
        if (Freed) ++*Freed;
    }
    void TransformChanged() override
    {
        if (Log) Log->push_back("object " + Name);
    }
    std::string Name;
    std::vector<std::string>* Log;
    int* Freed;
};

}  // namespace

// Parameters -------------------------------------------------------------------

TEST(TSceneNode, ParameterNamesIgnoreCase)
{
    TSceneNode node("buoy");
    EXPECT_TRUE(node.GetParameter("speed").IsNull());  // Null, not Unassigned
    EXPECT_EQ(node.GetParameters(), nullptr);

    node.SetParameter("Lap", 0);
    EXPECT_EQ(node.GetParameter("LAP"), TVariant(0));
    node.SetParameter("lap", 3);
    ASSERT_NE(node.GetParameters(), nullptr);
    EXPECT_EQ(node.GetParameters()->Count(), 1);
    EXPECT_EQ(node.GetParameter("Lap"), TVariant(3));
    EXPECT_TRUE(node.GetParameter("Laps").IsNull());

    node.SetParameter("LAP", TVariant::Unassigned());
    EXPECT_EQ(node.GetParameters(), nullptr);  // store freed with its last parameter
    EXPECT_TRUE(node.GetParameter("Lap").IsNull());
}

TEST(TSceneNode, ParameterValuesStoredUnchanged)
{
    const TVariant values[] = {TVariant(0),  TVariant(0.0),  TVariant(false), TVariant(""),       TVariant::Null(),
                               TVariant(-7), TVariant(2.5f), TVariant(true),  TVariant("Harbour")};
    for (const TVariant& value : values) {
        SCOPED_TRACE(value.ToString());
        TSceneNode node("n");
        node.SetParameter("p", value);
        const TVariant stored = node.GetParameter("P");
        EXPECT_EQ(stored.Type(), value.Type());
        EXPECT_EQ(stored, value);
        ASSERT_NE(node.GetParameters(), nullptr);
    }
    // A new name with an Unassigned value is added, holding Empty.
    TSceneNode node("n");
    node.SetParameter("Pending", TVariant::Unassigned());
    ASSERT_NE(node.GetParameters(), nullptr);
    EXPECT_EQ(node.GetParameters()->Count(), 1);
    EXPECT_TRUE(node.GetParameter("pending").IsEmpty());
}

TEST(TSceneNode, IntegerKeysWorkByPositionInNameOrder)
{
    TSceneNode node("n");
    node.SetParameter("b", 2);
    node.SetParameter("A", 1);
    node.SetParameter("c", 3);
    EXPECT_EQ(node.GetParameters()->GetName(0), "A");
    EXPECT_EQ(node.GetParameter(0), TVariant(1));
    EXPECT_EQ(node.GetParameter(2), TVariant(3));
    EXPECT_THROW(node.GetParameter(3), std::out_of_range);

    node.SetParameter(1, "two");
    EXPECT_EQ(node.GetParameter("B"), TVariant("two"));

    for (int key : {3, 5, -1}) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] { node.SetParameter(key, 9); }),
                  "TSceneNode.SetParameter, index out of range. ");
    }
    EXPECT_EQ(node.GetParameters()->Count(), 3);

    node.SetParameter(0, TVariant::Unassigned());  // removes "A"
    EXPECT_TRUE(node.GetParameter("a").IsNull());
    EXPECT_EQ(node.GetParameter(0), TVariant("two"));
    node.DeleteParameter(0);
    node.DeleteParameter(0);
    EXPECT_EQ(node.GetParameters(), nullptr);
    EXPECT_THROW(node.DeleteParameter(0), std::out_of_range);

    // Without a store an integer key reads Null and writes are out of range.
    EXPECT_TRUE(node.GetParameter(0).IsNull());
    EXPECT_THROW(node.SetParameter(0, 1), EEngineError);
    EXPECT_EQ(node.GetParameters(), nullptr);
}

TEST(TSceneNode, OtherKeysAreNames)
{
    TSceneNode node("n");
    node.SetParameter(1.5, "float key");
    node.SetParameter(true, "boolean key");
    EXPECT_EQ(node.GetParameter("1.5"), TVariant("float key"));
    EXPECT_EQ(node.GetParameter("-1"), TVariant("boolean key"));
}

// Hierarchy --------------------------------------------------------------------

TEST(TSceneNode, FindChildChecksDirectChildrenFirst)
{
    TSceneNode root("root");
    auto* p = new TSceneNode(&root, "p");
    auto* q = new TSceneNode(p, "q");
    auto* deep = new TSceneNode(q, "a");
    auto* r = new TSceneNode(&root, "r");
    auto* shallow = new TSceneNode(r, "a");
    EXPECT_EQ(root.FindChild("a", false), nullptr);
    EXPECT_EQ(root.FindChild("a", true), deep);     // depth first through p
    EXPECT_EQ(root.FindChild("A", true), nullptr);  // names are case-sensitive here
    EXPECT_EQ(r->FindChild("a", false), shallow);

    auto* direct = new TSceneNode(&root, "a");
    EXPECT_EQ(root.FindChild("a", true), direct);
    EXPECT_EQ(root.FindChild("a", false), direct);
}

TEST(TSceneNode, SetParentMovesToTheEnd)
{
    TSceneNode root("root"), other("other");
    auto* a = new TSceneNode(&root, "a");
    auto* b = new TSceneNode(&root, "b");
    ASSERT_EQ(root.GetChildCount(), 2);
    a->SetParent(&root);  // same parent: moved to the end
    EXPECT_EQ(root.GetChild(0), b);
    EXPECT_EQ(root.GetChild(1), a);
    a->SetParent(&other);
    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(other.GetChild(0), a);
    EXPECT_EQ(a->GetParent(), &other);
    // A cycle would make the subtree its own owner.
    EXPECT_THROW(other.SetParent(a), EAssertionFailed);
    EXPECT_THROW(a->SetParent(a), EAssertionFailed);
    EXPECT_EQ(other.GetParent(), nullptr);
}

TEST(TSceneNode, DestructionFreesSubtreeAndOwnedObjects)
{
    int freed = 0;
    auto root = std::make_unique<TSceneNode>("root");
    auto* child = new TSceneNode(root.get(), "child");
    new TSceneNode(child, "grandchild");
    new TLoggingObject(child, "owned", nullptr, &freed);
    auto* keeper = new TSceneNode(root.get(), "keeper");
    keeper->OwnsAttached = false;
    auto kept = std::make_unique<TLoggingObject>(keeper, "kept", nullptr, &freed);
    ASSERT_EQ(kept->GetNode(), keeper);

    root.reset();  // LeakSanitizer reports what the subtree failed to free
    EXPECT_EQ(freed, 1);
    // The object that was not owned is detached, not left on a freed node.
    EXPECT_EQ(kept->GetNode(), nullptr);
    TSceneNode next("next");
    next.OwnsAttached = false;
    kept->SetNode(&next);
    EXPECT_EQ(next.GetAttached(0), kept.get());
}

TEST(TSceneNode, FreedChildLeavesItsParent)
{
    TSceneNode root("root");
    auto* a = new TSceneNode(&root, "a");
    new TSceneNode(&root, "b");
    delete a;
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->GetName(), "b");
}

// World transform --------------------------------------------------------------

TEST(TSceneNode, WorldStopsAtTheSceneRoot)
{
    TScene scene("scene");
    scene.LocalMatrix() = Translation(100, 0, 0);
    auto* boat = new TSceneNode(&scene, "boat");
    boat->SetLocalPosition({1, 2, 3});
    auto* mast = new TSceneNode(boat, "mast");
    mast->RotateLocalZ(HalfPi);
    mast->SetLocalPosition({0, 0, 5});

    boat->RecomputeWorld();
    ExpectMat(boat->WorldMatrix(), boat->LocalMatrix());
    mast->RecomputeWorld();
    TMat4 expected;
    Mat4Multiply(mast->LocalMatrix(), boat->LocalMatrix(), expected);
    ExpectMat(mast->WorldMatrix(), expected);
    ExpectVec(mast->GetWorldPosition(), 1, 2, 8);
    ExpectVec(mast->LocalToWorldPoint({1, 0, 0}), 1, 1, 8);  // X axis turned to -Y

    // Updating from the scene gives the same matrices.
    mast->WorldMatrix() = TMat4{};
    boat->WorldMatrix() = TMat4{};
    scene.UpdateWorld(true);
    ExpectMat(boat->WorldMatrix(), boat->LocalMatrix());
    ExpectMat(mast->WorldMatrix(), expected);

    // Without a scene the root's transform counts.
    TSceneNode root("root");
    root.LocalMatrix() = Translation(100, 0, 0);
    auto* child = new TSceneNode(&root, "child");
    child->SetLocalPosition({1, 0, 0});
    child->RecomputeWorld();
    ExpectVec(child->GetWorldPosition(), 101, 0, 0);
    child->WorldMatrix() = TMat4{};
    root.UpdateWorld(true);
    ExpectVec(child->GetWorldPosition(), 101, 0, 0);
}

TEST(TSceneNode, UpdateWorldOrder)
{
    std::vector<std::string> log;
    TLoggingNode root(nullptr, "root", &log);
    auto* a = new TLoggingNode(&root, "a", &log);
    new TLoggingNode(a, "a1", &log);
    new TLoggingNode(&root, "b", &log);
    new TLoggingObject(&root, "r1", &log);
    new TLoggingObject(a, "a-obj", &log);
    log.clear();
    root.UpdateWorld(true);
    const std::vector<std::string> expected = {"object r1", "object a-obj", "node a1", "node a", "node b", "node root"};
    EXPECT_EQ(log, expected);
}

// Local transform --------------------------------------------------------------

TEST(TSceneNode, LocalRotationsKeepThePosition)
{
    TSceneNode node("n");
    node.SetLocalPosition({4, 5, 6});
    node.RotateLocalZ(HalfPi);
    ExpectVec(node.GetLocalXAxis(), 0, -1, 0);
    ExpectVec(node.GetLocalYAxis(), 1, 0, 0);
    ExpectVec(node.GetLocalPosition(), 4, 5, 6);
    // About the node's own X axis, which now points along -Y.
    node.RotateLocalX(HalfPi);
    ExpectVec(node.GetLocalXAxis(), 0, -1, 0);
    ExpectVec(node.GetLocalYAxis(), 0, 0, -1);
    ExpectVec(node.GetLocalPosition(), 4, 5, 6);

    // RotateAboutAxis turns about an axis of the parent space.
    TSceneNode tilted("t");
    tilted.RotateLocalX(HalfPi);
    tilted.SetLocalPosition({1, 1, 1});
    tilted.RotateAboutAxisXYZ(0, 0, 2, HalfPi);
    ExpectVec(tilted.GetLocalXAxis(), 0, -1, 0);
    ExpectVec(tilted.GetLocalYAxis(), 0, 0, -1);
    ExpectVec(tilted.GetLocalZAxis(), 1, 0, 0);
    ExpectVec(tilted.GetLocalPosition(), 1, 1, 1);
    EXPECT_FLOAT_EQ(tilted.LocalMatrix().m[3][3], 1.0f);
}

TEST(TSceneNode, MovesScalesAndOrientations)
{
    TSceneNode node("n");
    node.RotateLocalZ(HalfPi);  // X = (0, -1, 0), Y = (1, 0, 0)
    node.MoveAlongX(2);
    node.MoveAlongY(3);
    node.MoveAlongZ(4);
    ExpectVec(node.GetLocalPosition(), 3, -2, 4);
    node.TranslateXYZ(1, 1, 1);
    node.Translate({-4, 1, -5});
    ExpectVec(node.GetLocalPosition(), 0, 0, 0);
    node.ScaleLocal({2, 3, 4});
    ExpectVec(node.GetLocalXAxis(), 0, -2, 0);
    ExpectVec(node.GetLocalYAxis(), 3, 0, 0);
    ExpectVec(node.GetLocalZAxis(), 0, 0, 4);

    node.SetOrientationYZ({0, 2, 0}, {0, 0, 3});
    ExpectVec(node.GetLocalXAxis(), 1, 0, 0);
    ExpectVec(node.GetLocalYAxis(), 0, 2, 0);  // stored unnormalised

    node.SetLocalXAxis({3, 4, 7});
    node.MakeUpright();
    ExpectVec(node.GetLocalXAxis(), 0.6f, 0.8f, 0);
    ExpectVec(node.GetLocalYAxis(), -0.8f, 0.6f, 0);
    ExpectVec(node.GetLocalZAxis(), 0, 0, 1);
    node.SetLocalXAxis({0, 0, 1});
    node.MakeUpright();
    ExpectVec(node.GetLocalXAxis(), 1, 0, 0);
    ExpectVec(node.GetLocalYAxis(), 0, 1, 0);

    node.SetLocalPosition({1, 2, 3});
    node.MultiplyLocal(Translation(10, 0, 0));
    ExpectVec(node.GetLocalPosition(), 11, 2, 3);
    TSceneNode copy("copy");
    copy.AssignTransform(node);
    ExpectMat(copy.LocalMatrix(), node.LocalMatrix());
    node.ResetLocal();
    ExpectMat(node.LocalMatrix(), TMat4{});
}

TEST(TSceneNode, Conversions)
{
    TSceneNode parent("p");
    parent.SetLocalPosition({10, 0, 0});
    auto* node = new TSceneNode(&parent, "n");
    node->RotateLocalZ(HalfPi);
    node->SetLocalPosition({0, 5, 0});
    parent.UpdateWorld(true);
    ExpectVec(node->LocalToParentDirection({1, 0, 0}), 0, -1, 0);
    ExpectVec(node->LocalToParentPoint({1, 0, 0}), 0, 4, 0);
    ExpectVec(node->LocalToWorldDirection({0, 1, 0}), 1, 0, 0);
    ExpectVec(node->LocalToWorldPoint({1, 0, 0}), 10, 4, 0);
    float* position = node->WorldPositionRef();
    position[2] = 7;
    EXPECT_FLOAT_EQ(node->GetWorldPosition().z, 7);
}
