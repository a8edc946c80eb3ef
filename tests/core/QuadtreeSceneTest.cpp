#include "core/QuadtreeScene.h"
#include "support/ErrorOf.h"

#include "core/EngineError.h"
#include "core/Frustum.h"
#include "core/IniFile.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class TTestObject : public TQuadtreeObject {
public:
    TTestObject(std::string name, TVec3 centre, float radius) : Name(std::move(name)), Centre(centre), Radius(radius) {}

    std::string Name;
    TVec3 Centre;
    float Radius;
    bool Visible = true;
    bool IgnoreFrustum = false;  // visible from anywhere: shows which cells were visited
    TQuadtreeScene* Tree = nullptr;

    // As graphic objects do: leave the quadtree before going.
    ~TTestObject()
    {
        if (Tree != nullptr) Tree->RemoveObject(this);
    }

    void PlaceIn(TQuadtreeScene& tree)
    {
        Tree = &tree;
        tree.PlaceObject(this);
    }

    TVec3 GetWorldCentre() const override { return Centre; }
    float GetRadius() const override { return Radius; }
    bool IsVisibleInFrustum(const TFrustum& frustum) const override
    {
        return Visible && (IgnoreFrustum || frustum.IsSphereVisible(Centre, Radius));
    }
};

// The frustum of the axis-aligned box [x0, x1] x [y0, y1] x [z0, z1].
TFrustum BoxFrustum(float x0, float x1, float y0, float y1, float z0, float z1)
{
    TFrustum f;
    f.Planes[TFrustum::Right] = TPlane{-1, 0, 0, x1};
    f.Planes[TFrustum::Left] = TPlane{1, 0, 0, -x0};
    f.Planes[TFrustum::Bottom] = TPlane{0, 1, 0, -y0};
    f.Planes[TFrustum::Top] = TPlane{0, -1, 0, y1};
    f.Planes[TFrustum::Far] = TPlane{0, 0, -1, z1};
    f.Planes[TFrustum::Near] = TPlane{0, 0, 1, -z0};
    return f;
}

void Collect(void* data, TQuadtreeObject* object)
{
    static_cast<std::vector<std::string>*>(data)->push_back(static_cast<TTestObject*>(object)->Name);
}

std::unique_ptr<TIniFile> QuadtreeIni(const std::string& width, const std::string& height, const std::string& segments)
{
    auto ini = std::make_unique<TIniFile>("");
    ini->WriteString("QuadtreeScene", "SceneWidth", width);
    ini->WriteString("QuadtreeScene", "SceneHeight", height);
    ini->WriteString("QuadtreeScene", "SegmentsWidth", segments);
    return ini;
}

// 1024 x 1024 x 100 in 8 x 8 finest cells of 128.
struct TQuadtreeFixture {
    TQuadtreeFixture() { Quadtree.Initialize(*QuadtreeIni("1024", "100", "8")); }

    // Level and (i, j) of the cell holding the object, or level -1.
    struct TCellAt {
        int Level, I, J;
    };
    TCellAt CellOf(const TQuadtreeObject& object)
    {
        for (int k = 0; k < Quadtree.GetLevelCount(); ++k)
            for (int i = 0; i < (1 << k); ++i)
                for (int j = 0; j < (1 << k); ++j)
                    if (Quadtree.GetCell(k, i, j) == object.GetQuadtreeCell()) return {k, i, j};
        return {-1, 0, 0};
    }

    TQuadtreeScene Quadtree;
};

using TCellAt = TQuadtreeFixture::TCellAt;

}  // namespace

TEST(TQuadtreeScene, InitializeBuildsLevelsFromEngineIni)
{
    TQuadtreeScene quadtree;
    quadtree.Initialize(*QuadtreeIni("1024", "100", "8"));
    EXPECT_EQ(quadtree.GetLevelCount(), 4);
    EXPECT_EQ(quadtree.GetSegments(), 8);
    EXPECT_FLOAT_EQ(quadtree.GetCellSize(), 128);
    EXPECT_FLOAT_EQ(quadtree.GetSceneHeight(), 100);

    const TSceneList* cell = quadtree.GetCell(3, 1, 2);
    EXPECT_FLOAT_EQ(cell->XMin, 128);
    EXPECT_FLOAT_EQ(cell->XMax, 256);
    EXPECT_FLOAT_EQ(cell->YMin, 256);
    EXPECT_FLOAT_EQ(cell->YMax, 384);
    EXPECT_EQ(cell->Parent, quadtree.GetCell(2, 0, 1));
    EXPECT_EQ(quadtree.GetCell(0, 0, 0)->Parent, nullptr);
    EXPECT_FLOAT_EQ(quadtree.GetCell(0, 0, 0)->XMax, 1024);

    // A single level: everything goes into the root.
    TQuadtreeScene single;
    single.Initialize(*QuadtreeIni("1024", "100", "1"));
    EXPECT_EQ(single.GetLevelCount(), 1);
    TTestObject object("o", {140, 40, 0}, 5);
    object.PlaceIn(single);
    EXPECT_EQ(object.GetQuadtreeCell(), single.GetCell(0, 0, 0));
    single.RemoveObject(&object);
}

TEST(TQuadtreeScene, SegmentsThatAreNoPowerOfTwoAreRefused)
{
    for (const char* segments : {"0", "3", "6", "-4", "12"}) {
        TQuadtreeScene quadtree;
        EXPECT_EQ(ErrorOf<EEngineError>([&] { quadtree.Initialize(*QuadtreeIni("1024", "100", segments)); }),
                  "SceneQuadsWidth must be power of 2")
            << segments;
    }
    // The key is required: its default 0 is refused too.
    TQuadtreeScene quadtree;
    TIniFile empty("");
    EXPECT_THROW(quadtree.Initialize(empty), EEngineError);
}

TEST(TQuadtreeScene, GridsBeyondWhatMemoryHoldsAndEndlessScenesAreRefused)
{
    // 1073741824 once asked for cells without end; 4096 for 1.1 GB.
    struct TCase {
        const char* Width;
        const char* Segments;
        const char* Error;
    };
    for (const TCase& c : {TCase{"1024", "1073741824", "SceneQuadsWidth 1073741824 is above 1024"},
                           TCase{"1024", "2048", "SceneQuadsWidth 2048 is above 1024"},
                           TCase{"1e39", "8", "SceneWidth and SceneHeight must be finite"}}) {
        SCOPED_TRACE(c.Segments);
        TQuadtreeScene quadtree;
        const std::string error = ErrorOf([&] { quadtree.Initialize(*QuadtreeIni(c.Width, "100", c.Segments)); });
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        EXPECT_EQ(quadtree.GetLevelCount(), 0);
    }
    TQuadtreeScene largest;
    largest.Initialize(*QuadtreeIni("1024", "100", "1024"));
    EXPECT_EQ(largest.GetLevelCount(), 11);
}

TEST(TQuadtreeScene, PlacesEachObjectInTheSmallestCellHoldingItsSquare)
{
    TQuadtreeFixture f;
    TQuadtreeScene& quadtree = f.Quadtree;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct TCase {
        TVec3 Centre;
        float Radius;
        TCellAt Expected;
    } cases[] = {
        {{140, 40, 0}, 5, {3, 1, 0}},   {{140, 40, 0}, 20, {2, 0, 0}},  // sticks out of (1, 0) and climbs to 0..256
        {{130, 40, 0}, 5, {2, 0, 0}},                                   // 125 < 128 already climbs
        {{64, 64, 0}, 64, {3, 0, 0}},                                   // touching the bounds still fits
        {{140, 40, 96}, 5, {0, 0, 0}},                                  // above the scene height
        {{140, 40, 95}, 5, {3, 1, 0}},                                  // exactly at the scene height
        {{0, 40, 0}, 1, {0, 0, 0}},                                     // ceil(0) - 1 = -1
        {{2000, 40, 0}, 1, {0, 0, 0}},                                  // outside the area
        {{-50, 40, 0}, 1, {0, 0, 0}},   {{1000, 1000, 0}, 10, {3, 7, 7}},
        {{512, 512, 0}, 10, {0, 0, 0}},                                   // crosses the centre lines
        {{nan, 40, 0}, 1, {0, 0, 0}},   {{500, 600, 0}, 500, {0, 0, 0}},  // larger than any cell
    };
    for (const TCase& c : cases) {
        TTestObject object("o", c.Centre, c.Radius);
        object.PlaceIn(quadtree);
        const TCellAt at = f.CellOf(object);
        EXPECT_EQ(at.Level, c.Expected.Level) << c.Centre.x << "," << c.Centre.y << " r " << c.Radius;
        EXPECT_EQ(at.I, c.Expected.I) << c.Centre.x << "," << c.Centre.y << " r " << c.Radius;
        EXPECT_EQ(at.J, c.Expected.J) << c.Centre.x << "," << c.Centre.y << " r " << c.Radius;
        EXPECT_TRUE(object.GetQuadtreeCell()->Contains(&object));
        quadtree.RemoveObject(&object);
        EXPECT_EQ(object.GetQuadtreeCell(), nullptr);
    }
}

TEST(TQuadtreeScene, MovingReplacesAndStayingChangesNothing)
{
    TQuadtreeFixture f;
    TQuadtreeScene& quadtree = f.Quadtree;
    TTestObject a("a", {140, 40, 0}, 5);
    TTestObject b("b", {150, 50, 0}, 5);
    a.PlaceIn(quadtree);
    b.PlaceIn(quadtree);
    TSceneList* cell = quadtree.GetCell(3, 1, 0);
    ASSERT_EQ(cell->Objects.size(), 2u);

    // Placing again without movement keeps the list and its order.
    a.PlaceIn(quadtree);
    ASSERT_EQ(cell->Objects.size(), 2u);
    EXPECT_EQ(cell->Objects[0], &a);

    a.Centre = {1000, 1000, 0};
    a.PlaceIn(quadtree);
    EXPECT_EQ(cell->Objects.size(), 1u);
    EXPECT_EQ(cell->Objects[0], &b);
    EXPECT_EQ(a.GetQuadtreeCell(), quadtree.GetCell(3, 7, 7));

    quadtree.Clear();
    EXPECT_EQ(a.GetQuadtreeCell(), nullptr);
    EXPECT_EQ(b.GetQuadtreeCell(), nullptr);
    EXPECT_TRUE(cell->Objects.empty());
    EXPECT_TRUE(quadtree.GetCell(3, 7, 7)->Objects.empty());
    // Removal of an object held by no cell is harmless.
    quadtree.RemoveObject(&a);
}

TEST(TQuadtreeScene, SelectsVisibleObjectsRootFirstThenChildrenInOrder)
{
    TQuadtreeFixture f;
    TQuadtreeScene& quadtree = f.Quadtree;
    // One object per quadrant of the root (level 1 cells), one in the root.
    TTestObject root("root", {512, 512, 0}, 10);
    TTestObject lowLow("--", {200, 200, 0}, 100);    // level 1 (0, 0)
    TTestObject highLow("+-", {700, 200, 0}, 100);   // level 1 (1, 0)
    TTestObject highHigh("++", {700, 700, 0}, 100);  // level 1 (1, 1)
    TTestObject lowHigh("-+", {200, 700, 0}, 100);   // level 1 (0, 1)
    TTestObject fine("fine", {140, 40, 0}, 5);       // level 3 (1, 0)
    for (TTestObject* o : {&lowHigh, &highHigh, &fine, &highLow, &lowLow, &root}) o->PlaceIn(quadtree);
    ASSERT_EQ(f.CellOf(lowLow).Level, 1);
    ASSERT_EQ(f.CellOf(highHigh).Level, 1);

    std::vector<std::string> selected;
    quadtree.SelectObjects(BoxFrustum(-1, 1025, -1, 1025, -1, 101), Collect, &selected);
    EXPECT_EQ(selected, (std::vector<std::string>{"root", "--", "fine", "+-", "++", "-+"}));
}

TEST(TQuadtreeScene, SelectionSkipsCellsOutsideTheFrustum)
{
    TQuadtreeFixture f;
    TQuadtreeScene& quadtree = f.Quadtree;
    TTestObject near1("near", {100, 100, 0}, 5);       // level 3 (0, 0)
    TTestObject far1("far", {1000, 1000, 0}, 5);       // level 3 (7, 7)
    TTestObject above("above", {1000, 1000, 200}, 5);  // in the root: always a candidate
    TTestObject hidden("hidden", {110, 110, 0}, 5);
    hidden.Visible = false;
    for (TTestObject* o : {&near1, &far1, &above, &hidden}) o->PlaceIn(quadtree);
    // Both far objects pass any frustum test of their own: only the cell walk
    // can leave the first one out.
    far1.IgnoreFrustum = true;
    above.IgnoreFrustum = true;

    struct TCase {
        TFrustum Frustum;
        std::vector<std::string> Expected;
    } cases[] = {
        {BoxFrustum(0, 200, 0, 200, 0, 100), {"above", "near"}},
        {BoxFrustum(900, 1024, 900, 1024, 0, 100), {"above", "far"}},
        {BoxFrustum(300, 400, 300, 400, 0, 100), {"above"}},
        // A frustum entirely above the scene's boxes enters no child.
        {BoxFrustum(0, 1024, 0, 1024, 150, 300), {"above"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> selected;
        quadtree.SelectObjects(c.Frustum, Collect, &selected);
        EXPECT_EQ(selected, c.Expected);
    }
}

TEST(TQuadtreeScene, SelectionNeedsACallback)
{
    TQuadtreeFixture f;
    TQuadtreeScene& quadtree = f.Quadtree;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { quadtree.SelectObjects(BoxFrustum(0, 1, 0, 1, 0, 1), nullptr, nullptr); }),
              "QuadtreeScene.SelectObjects: AddObjectCallBack must be assigned! ");
}

TEST(TQuadtreeScene, AnObjectOutlivingItsQuadtreeKeepsNoCell)
{
    TTestObject object("o", {140, 40, 0}, 5);
    {
        TQuadtreeScene quadtree;
        quadtree.Initialize(*QuadtreeIni("1024", "100", "8"));
        quadtree.PlaceObject(&object);
        ASSERT_NE(object.GetQuadtreeCell(), nullptr);
        // A second initialisation lets go of what the old cells held.
        quadtree.Initialize(*QuadtreeIni("512", "100", "4"));
        EXPECT_EQ(object.GetQuadtreeCell(), nullptr);
        quadtree.PlaceObject(&object);
    }
    EXPECT_EQ(object.GetQuadtreeCell(), nullptr);
}
