#include "gui/GuiModelViewer.h"

#include "GuiTestRig.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "gui/GuiLayoutFile.h"
#include "render/GraphicObject.h"
#include "render/Material.h"
#include "render/MaterialLibrary.h"
#include "render/ModelWriters.h"
#include "render/RenderableMesh.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace GuiTest;

namespace {

// A model of one upright square (facing the viewer's eye) with a
// "Deck_skin" sub-mesh in the rig's material "Paint", written as Omvo files
// into the folder. No corner of its box is zero: a zero corner means no
// geometry.
void WriteSquareModel(const std::string& folder, const std::string& name, float side)
{
    TModelGeometry geometry;
    geometry.VertexType = vtT2C3V3;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners)
        geometry.Vertices.insert(geometry.Vertices.end(),
                                 {corner[0], corner[1], 1, 0, 0, (corner[0] - 0.5f) * side, 0, 1 + corner[1] * side});
    geometry.Indices = {0, 1, 2, 0, 2, 3};
    WriteOboFile(folder + name + ".obo", geometry);
    WriteOmvoDescription(folder + name + ".am", {{"Deck_skin", "Paint", "", 0, 1}});
}

class TModelViewerRig : public TGuiRig {
public:
    TModelViewerRig()
    {
        Folder.Write("System.ini", "[General]\n");
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->AddPath(Folder.Root, false);
        Instance->MaterialLibrary->Add(std::make_unique<TMaterial>(), "Paint");
        WriteSquareModel(Folder.Root, "Small", 1);
        WriteSquareModel(Folder.Root, "Large", 4);
        WritePicture(Folder.Root + "skin.tga", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    }

    TTempFolder Folder{"gui"};
    std::unique_ptr<TFileServices> Files;
};

float ExpectedDistance(const TGuiModelViewer& viewer)
{
    const TModelInfo* info = viewer.GetModel()->GetGraphicObject(0)->Mesh->GetModelInfo();
    return static_cast<float>(info->SphereRadius / std::sin(viewer.Fov / 2 * 3.14159265358979323846 / 180));
}

}  // namespace

TEST(TGuiModelViewer, AModelSetsTheCameraDistanceAndAReplacementDropsTheSkin)
{
    TModelViewerRig rig;
    TGuiModelViewer viewer("viewer", nullptr);
    viewer.SetSkinFilename(rig.Folder.Root + "skin.tga");  // kept for the model to come
    viewer.SetModelFilename(rig.Folder.Root + "Small.am");
    ASSERT_NE(viewer.GetModel(), nullptr);
    ASSERT_EQ(viewer.GetModel()->GetGraphicObjectCount(), 1);
    EXPECT_EQ(viewer.GetModel()->GetNode(), viewer.GetModelNode());
    EXPECT_EQ(viewer.GetSkinFilename(), rig.Folder.Root + "skin.tga");
    EXPECT_TRUE(viewer.GetModel()->GetGraphicObject(0)->SubObjects[0]->GetTexture(0) != nullptr);
    const float small = viewer.CameraDistance;
    EXPECT_GT(small, 0);
    EXPECT_FLOAT_EQ(small, ExpectedDistance(viewer));

    viewer.SetModelFilename(rig.Folder.Root + "Large.am");
    EXPECT_EQ(viewer.GetModelFilename(), rig.Folder.Root + "Large.am");
    EXPECT_EQ(viewer.GetSkinFilename(), "");
    EXPECT_EQ(viewer.GetModel()->GetGraphicObject(0)->SubObjects[0]->GetTexture(0), nullptr);
    EXPECT_NEAR(viewer.CameraDistance, small * 4, small * 1e-3);

    viewer.SetModelFilename("");
    EXPECT_EQ(viewer.GetModel(), nullptr);
    EXPECT_EQ(viewer.GetModelFilename(), "");
    EXPECT_EQ(viewer.GetModelNode()->GetAttachedCount(), 0);

    EXPECT_ANY_THROW(viewer.SetModelFilename(rig.Folder.Root + "Missing.am"));
    EXPECT_EQ(viewer.GetModel(), nullptr);
}

TEST(TGuiModelViewer, ASkinThatFailsToLoadLeavesNoModel)
{
    TModelViewerRig rig;
    const std::string missing = rig.Folder.Root + "missing.tga";
    // The skin given to a loaded model, and a skin waiting for the model.
    for (const bool skinFirst : {false, true}) {
        SCOPED_TRACE(skinFirst ? "skin before the model" : "skin after the model");
        TGuiModelViewer viewer("viewer", nullptr);
        if (skinFirst) {
            viewer.SetSkinFilename(missing);
            EXPECT_ANY_THROW(viewer.SetModelFilename(rig.Folder.Root + "Small.am"));
        } else {
            viewer.SetModelFilename(rig.Folder.Root + "Small.am");
            ASSERT_NE(viewer.GetModel(), nullptr);
            EXPECT_ANY_THROW(viewer.SetSkinFilename(missing));
        }
        EXPECT_EQ(viewer.GetModel(), nullptr);
        EXPECT_EQ(viewer.GetModelFilename(), "");
        EXPECT_EQ(viewer.GetModelNode()->GetAttachedCount(), 0);
    }
}

TEST(TGuiModelViewer, ALayoutsCameraDistanceReplacesTheComputedOne)
{
    TModelViewerRig rig;
    const std::string layout =
        "<Gui Height=\"480\" ActiveFrame=\"Main\"><Frame Name=\"Main\"><Visible>True</Visible>"
        "<Component ClassName=\"TGuiModelViewer\" Name=\"Viewer\" Order=\"0\"><Visible>True</Visible>"
        "<Position X=\"10\" Y=\"20\"/><Size X=\"200\" Y=\"100\"/><Image Filename=\"\"/>"
        "<NearClip>0.1</NearClip><FarClip>100</FarClip><Fov>30</Fov><SkinFilename>skin.tga</SkinFilename>"
        "<SkinSuffix>_skin</SkinSuffix><LoadTextures>False</LoadTextures><ModelFilename>Small.am</ModelFilename>"
        "<CameraDistance>7.5</CameraDistance></Component></Frame></Gui>";
    std::ofstream(rig.Folder.Root + "viewer.xml") << layout;
    TGuiFramework framework(1, 1);
    LoadGuiFile(framework, "viewer.xml", true);
    auto* viewer = dynamic_cast<TGuiModelViewer*>(framework.GetActiveFrame()->FindComponent("Viewer"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(viewer->CameraDistance, 7.5f);
    EXPECT_NE(ExpectedDistance(*viewer), 7.5f);
    EXPECT_EQ(viewer->Fov, 30);
    // Both files resolved through the search paths.
    EXPECT_EQ(viewer->GetModelFilename(), rig.Folder.Root + "Small.am");
    EXPECT_EQ(viewer->GetSkinFilename(), rig.Folder.Root + "skin.tga");
}

TEST(TGuiModelViewer, TheViewportLiesAtTheAbsolutePositionIgnoringRotation)
{
    TGuiRig rig;
    TGuiModelViewer viewer("viewer", nullptr);
    viewer.SetPivot({20, 10});
    viewer.SetPosition({120, 60});
    viewer.SetSize({200, 100});
    viewer.SetRotation(30);
    EXPECT_FLOAT_EQ(viewer.GetAbsX(), 120);
    EXPECT_FLOAT_EQ(viewer.GetAbsY(), 60);
    // 640 x 480 units on 1280 x 960 pixels: two pixels per unit, y from below.
    int viewport[4];
    viewer.GetModelViewport(1280, 960, 640, 480, viewport);
    EXPECT_EQ(viewport[0], 240);
    EXPECT_EQ(viewport[1], 960 - 120 - 200);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 200);

    // Far off the screen, or on a framework of no size: bounded numbers, no
    // float converted beyond what an int holds.
    TGuiModelViewer far("far", nullptr);
    far.SetPosition({1e30f, -1e30f});
    far.SetSize({1e30f, 1e30f});
    far.GetModelViewport(1280, 960, 640, 480, viewport);
    EXPECT_EQ(viewport[0], 1 << 24);
    EXPECT_EQ(viewport[2], 1 << 24);
    viewer.GetModelViewport(1280, 960, 0, 0, viewport);
    EXPECT_EQ(viewport[0], 1 << 24);

    TGuiModelViewer other("other", nullptr);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { other.Assign(TSprite("sprite", nullptr)); }),
              "TGuiModelViewer.Assign: Source must be TGuiModelViewer");
}

// The model drawn over the viewer's background, in the viewer's rectangle.
TEST(TGuiModelViewer, DrawsTheModelInsideItsRectangle)
{
    TModelViewerRig rig;
    auto* viewer = MakeChild<TGuiModelViewer>(rig.F().GetActiveFrame(), "viewer");
    viewer->SetPosition({200, 100});
    viewer->SetSize({200, 200});
    viewer->Color = TVec4{0, 0, 0.4f, 1};
    viewer->SetModelFilename(rig.Folder.Root + "Large.am");
    rig.ClearScreen();
    rig.F().Render();
    const auto image = rig.Grab();
    if (const std::string look = PictureFileName("gui-model-viewer.tga"); !look.empty()) image->SaveTGA(look);
    // The background fills the rectangle, the model lights up its middle.
    const TRgb corner = PixelAt(*image, 205, 105);
    EXPECT_TRUE(corner.B > 80 && corner.R < 30);
    int lit = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 250; x < 350; ++x) {
            const TRgb c = PixelAt(*image, x, y);
            if (c.R > 60) ++lit;
        }
    EXPECT_GT(lit, 1000);
    EXPECT_FALSE(AnyInk(*image, 0, 0, 199, 480));
    EXPECT_FALSE(AnyInk(*image, 401, 0, 640, 480));
}
