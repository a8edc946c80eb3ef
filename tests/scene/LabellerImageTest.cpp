// The demo boat drawn by the engine's frame with its skin baked from the
// demo sticker file: the logo shows on the port side where its placement
// puts it, and the rest of the hull looks as it does with the plain skin.
// With SEAWAY_SAVE_IMAGES set, the frame is kept there as
// "labeller-boat.tga" and the baked skin as "labeller-skin.tga".
#include "scene/Labeller.h"

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "scene/BoatAssemblyFormat.h"
#include "scene/LabellerTestSupport.h"
#include "scene/StickerFormat.h"
#include "support/DemoEngineFrame.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>

namespace {

// The placement as the game world builds it from a sticker element.
TMat4 PlacementOf(const XMLStickers::TXMLStickerType& sticker)
{
    const XMLStickers::TXMLRotationType rotation = sticker.Rotation();
    const TVec3 axis{rotation.X(), rotation.Y(), rotation.Z()};
    const bool turned = axis.x != 0 || axis.y != 0 || axis.z != 0;
    const XMLStickers::TXMLVector3Type position = sticker.Position(), scale = sticker.Scale();
    return LabellerTest::Placement({position.X(), position.Y(), position.Z()}, axis, turned ? rotation.Angle() : 0,
                                   scale.X(), scale.Y());
}

class TLabellerImageTest : public TDemoEngineFrameTest {
protected:
    static constexpr int Width = 320, Height = 240;

    TLabellerImageTest() : TDemoEngineFrameTest("LabellerImage", Width, Height) {}
    void ConfigureEngine(TIniFile& ini) override { ini.WriteBool("Water", "Reflections", false); }
    void SetUp() override
    {
        TDemoEngineFrameTest::SetUp();
        SceneRoot = std::make_unique<TScene>("scene");
        Instance->RootNode = SceneRoot.get();
        Boat = new TGraphicObjectAbstract(new TSceneNode(Instance->RootNode, "boat"), true, "Boat.ent");
        PlaceCamera(TVec3{-0.5f, 7, 1.2f}, TVec3{-0.5f, 0, 0.1f});
    }

    std::unique_ptr<TImageFileData> Frame(ITexture* skin)
    {
        Boat->SetSubMeshTexture("skin", skin, 0);
        bool done = false;
        Instance->Idle(done);
        return Instance->GrabFrame();
    }

    TGraphicObjectAbstract* Boat = nullptr;
};

}  // namespace

TEST_F(TLabellerImageTest, TheDemoBoatWearsItsBakedSkin)
{
    const TBoatAssemblyDocument assembly = LoadBoatAssembly(Files->FindFile(BoatAssemblyFileName(1)));
    const TStickersDocument stickers = LoadStickers(Files->FindFile(assembly.Root.Stickers()));
    const std::string skinFile = Files->FindFile("boat1_skin1.jpg");
    TLabeller labeller;
    labeller.Start(skinFile, LoadModelFile(Files->FindFile(assembly.Root.GraphicObject().Filename())), "Boat.ent");
    for (int i = 0; i < stickers.Root.Count(); ++i) {
        const XMLStickers::TXMLStickerType sticker = stickers.Root.Sticker(i);
        labeller.AddSticker(PlacementOf(sticker), Files->FindFile(StickerImageFileName(1, sticker.Name())), "skin");
    }
    const std::unique_ptr<TImageFileData> skin = labeller.Finish();
    const TTextureRef baked = Instance->TextureManager->CreateTextureFromImage(*skin);
    const TTextureRef plain = Instance->TextureManager->FindOrLoadTexture("boat1_skin1.jpg");
    const std::unique_ptr<TImageFileData> bakedFrame = Frame(baked.Get());
    const std::unique_ptr<TImageFileData> plainFrame = Frame(plain.Get());
    if (const std::string look = PictureFileName("labeller-boat.tga"); !look.empty()) bakedFrame->SaveTGA(look);
    if (const std::string look = PictureFileName("labeller-skin.tga"); !look.empty()) skin->SaveTGA(look);

    // A green point of the logo: (0, -0.2) in its plane, below the white
    // wave across its middle.
    TVec4 logo;
    Vec4Transform(TVec4{0, -0.2f, 0, 1}, PlacementOf(stickers.Root.Sticker(0)), logo);
    const TColour green = At(*bakedFrame, Project({logo.x, logo.y, logo.z}));
    EXPECT_GT(green[1], green[0] + 40) << "the logo's green";
    const TColour white = At(*plainFrame, Project({logo.x, logo.y, logo.z}));
    EXPECT_LT(std::abs(white[1] - white[0]), 30) << "the plain skin's white";
    // Aft of the logo, on the hull's white: alike with either skin.
    for (const TVec3& hull : {TVec3{-2.4f, 0.9f, 0.25f}, TVec3{0.6f, 0.95f, 0.0f}}) {
        const TColour a = At(*bakedFrame, Project(hull)), b = At(*plainFrame, Project(hull));
        EXPECT_LT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 12)
            << hull.x << ", " << hull.y << ", " << hull.z;
    }
}
