// The game scene's boat building: a boat from its assembly file, with its
// model, crew, skin and stickers, body, collision shape, wake and spray,
// sound scene and computer-driver coefficients.
#include "world/GameScene.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "environment/BuoySwash.h"
#include "environment/ClipBox.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/ParticleManager.h"
#include "environment/Water.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PowerBoat.h"
#include "render/GraphicObject.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "scene/BoatAssemblyFormat.h"
#include "scene/Labeller.h"
#include "scene/StickerFormat.h"
#include "sound/SoundSceneBuilder.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/BoatWaterTrail.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr float DegToRad = 3.14159265358979f / 180;

TTextureManager& Textures()
{
    ENGINE_ASSERT(Engine != nullptr && Engine->GetTextureManager() != nullptr, "GameScene: no texture manager");
    return *Engine->GetTextureManager();
}

// A sticker's placement: the plane turned about its axis (degrees), scaled
// in X and Y, moved to its position.
TMat4 StickerPlacement(const XMLStickers::TXMLStickerType& sticker)
{
    TMat4 m = IdentityMat4;
    const XMLStickers::TXMLRotationType rotation = sticker.Rotation();
    const TVec3 axis{rotation.X(), rotation.Y(), rotation.Z()};
    if (!Vec3IsZero(axis)) Mat4Rotation(axis, m, rotation.Angle() * DegToRad);
    const XMLStickers::TXMLVector3Type scale = sticker.Scale();
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] *= scale.X();
        m.m[1][c] *= scale.Y();
    }
    const XMLStickers::TXMLVector3Type position = sticker.Position();
    m.m[3][0] = position.X();
    m.m[3][1] = position.Y();
    m.m[3][2] = position.Z();
    return m;
}

bool UseBuoySwash() { return CurrentWaterLevel != nullptr && CurrentWaterLevel->UseNewTrails; }

}  // namespace

TClipBox TGameScene::ReadClipBox(const XMLBoatAssembly::TXMLParticlesClipBoxType& element)
{
    TClipBox box;
    if (element.HasRotation()) {
        const XMLBoatAssembly::TXMLRotationType rotation = element.Rotation();
        if (rotation.Angle() > 1e-4f) {
            box.Rotated = true;
            Mat3Rotation(rotation.Value(), box.Rotation, rotation.Angle());
        }
    }
    box.Position = element.Pos().Value();
    box.HalfSize = element.HalfSize().Value();
    if (element.HasSoftClipDist()) box.SoftClip = element.SoftClipDist().Value();
    return box;
}

void TGameScene::LoadWaterTrailSettings(TBoat& boat, const XMLBoatAssembly::TXMLWaterTrailType& element)
{
    TTextureManager& textures = Textures();
    const TTextureRef central = textures.FindOrLoadTexture(element.CentralTrailTexture());
    const TTextureRef side = textures.FindOrLoadTexture(element.SideTrailTexture());
    boat.Trail->SetUp(central.Get(), side.Get());
    boat.Trail->Points[TBoatWaterTrail::FrontLeft] = element.TrailSourceFrontLeft().Value();
    boat.Trail->Points[TBoatWaterTrail::FrontRight] = element.TrailSourceFrontRight().Value();
    boat.Trail->Points[TBoatWaterTrail::BackLeft] = element.TrailSourceBackLeft().Value();
    boat.Trail->Points[TBoatWaterTrail::BackRight] = element.TrailSourceBackRight().Value();
}

void TGameScene::LoadWaterEffects(TBoat& boat, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly)
{
    if (boat.Swash && assembly.HasBuoySwash()) {
        const XMLBoatAssembly::TXMLBuoySwashType element = assembly.BuoySwash();
        std::optional<TClipBox> clip;
        if (element.HasClipBox()) clip = ReadClipBox(element.ClipBox());
        boat.Swash->Initialize(clip ? &*clip : nullptr, element.HasMaxPlanes() ? element.MaxPlanes() : 1024);
        boat.Swash->Texture = Textures().FindOrLoadTexture(element.Texture());
        boat.Swash->TextureMask = Textures().FindOrLoadTexture(element.TextureMask());
        boat.Swash->EmitTimeMult = element.EmitTimeMult();
        boat.Swash->HullOffset = element.HullOffset();
        boat.Swash->Body = boat.GetPowerBoat();
    } else if (boat.Trail) {
        LoadWaterTrailSettings(boat, assembly.WaterTrail());
    }
    if (ParticleManager == nullptr || boat.GetPowerBoat() == nullptr) return;
    if (assembly.HasParticlesClipBox()) {
        const TClipBox clip = ReadClipBox(assembly.ParticlesClipBox());
        ParticleManager->CreateBuoySpray(boat.GetPowerBoat(), &clip);
    } else {
        ParticleManager->CreateBuoySpray(boat.GetPowerBoat(), nullptr);
    }
}

void TGameScene::ApplyBoatSkin(const TBoatOrder& order, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly,
                               TBoat& boat)
{
    TGraphicObjectAbstract* model = boat.GetGraphic();
    if (model == nullptr) return;
    TTextureManager& textures = Textures();
    if (order.Skin > 0) {
        const std::string skin = std::to_string(order.Skin);
        const std::string skinFile = "boat" + std::to_string(order.Assembly) + "_skin" + skin + ".jpg";
        const std::string specular = "SpecularMap_Skin" + skin;
        if (order.Entity != nullptr && order.Entity->HasAttrib(specular))
            model->SetSubMeshTextureFile("skin", order.Entity->GetAttrib(specular).AsString(), 1);
        TTextureRef texture;
        if (assembly.HasStickers() && order.Stickers > 0) {
            const TStickersDocument stickers = LoadStickers(FileServices->FindFile(assembly.Stickers()));
            const std::string skinPath = FileServices->FindFile(skinFile);
            TLabeller labeller;
            labeller.Start(skinPath, model->GetMesh()->GetData(), assembly.GraphicObject().Filename());
            for (int i = 0; i < stickers.Root.Count(); ++i) {
                const XMLStickers::TXMLStickerType sticker = stickers.Root.Sticker(i);
                labeller.AddSticker(StickerPlacement(sticker),
                                    FileServices->FindFile(StickerImageFileName(order.Stickers, sticker.Name())),
                                    "skin");
            }
            std::unique_ptr<TImageFileData> image = labeller.Finish();
            const std::string metadata = MetadataFileName(skinPath);
            if (std::filesystem::exists(metadata)) ApplyImageMetadata(metadata, image);
            texture = textures.CreateTextureFromImage(*image);
        } else {
            texture = textures.FindOrLoadTexture(skinFile);
        }
        model->SetSubMeshTexture("skin", texture.Get(), 0);
    }
    // Every unit the model names a file for and that is still empty.
    TGraphicSubObject* sub = nullptr;
    while (model->NextSubObject(sub)) {
        if (sub->SubMesh == nullptr) continue;
        const TSubModelInfo& info = *sub->SubMesh->GetSubModelInfo();
        for (int32_t unit = 0; unit < info.TextureCount; ++unit)
            if (sub->GetTexture(unit) == nullptr && !info.GetTextureFilename(unit).empty())
                sub->SetTexture(unit, textures.FindOrLoadTexture(info.GetTextureFilename(unit)).Get());
    }
}

TBoat* TGameScene::CreateBoat(const TBoatOrder& order, int character)
{
    ReportEnvironmentProgress("Boat " + order.Name);
    const TBoatAssemblyDocument file =
        LoadBoatAssembly(FileServices->FindFile("boat" + std::to_string(order.Assembly) + "assembly.xml"));
    const XMLBoatAssembly::TXMLBoatAssemblyType& assembly = file.Root;

    // Freed again when any later step raises, so no half-made boat stays.
    auto boat = std::make_unique<TBoat>(this, TBoatSetup{order.Name, order.Seats, order.Horn, order.NitroSlots},
                                        UseBuoySwash());
    auto* model = new TGraphicObjectAbstract(boat.get(), true, assembly.GraphicObject().Filename());
    boat->SetGraphic(model);
    CreateObjectShadowVolumes(*model);

    if (boat->GetSeatCount() > 0 && character != 0) boat->SeatDriver(character);
    if (order.Mascot > 0 && boat->HasFreePassengerSeat()) boat->SeatPassenger(order.Mascot);
    ApplyBoatSkin(order, assembly, *boat);

    TBuoyObject* body = CreatePhysicalObject(boat.get(), FileServices->FindFile(assembly.PhysicalObject().Filename()));
    boat->SetPhysic(body);
    body->SleepTestMode = stNone;
    if (assembly.HasCollisionObject() && !assembly.CollisionObject().Filename().empty()) {
        const XMLBoatAssembly::TXMLCollisionObjectType collision = assembly.CollisionObject();
        boat->CollisionApprox =
            BuildCollisionApprox(boat.get(), collision.Layer(), body, FileServices->FindFile(collision.Filename()));
    }
    LoadWaterEffects(*boat, assembly);
    if (assembly.HasSound()) CreateSoundScene(FileServices->FindFile(assembly.Sound()), boat.get());
    if (assembly.HasAI()) {
        boat->SteerCoef = assembly.AI().SteerCoef();
        if (assembly.AI().HasStartSteerCoef()) boat->StartSteerCoef = assembly.AI().StartSteerCoef();
    }
    boat->GetPowerBoat()->SetMotorUpgrade(order.MotorUpgrade);
    boat->GetPowerBoat()->SetRudderUpgrade(order.RudderUpgrade);
    boat->UpdateWorld(true);
    return boat.release();
}

TBoatOrder TGameScene::CatalogueOrder(int assembly, int skin) const
{
    ENGINE_ASSERT(GameDataBase != nullptr, "GameScene.CreateBoatByName: no game data base");
    return CatalogueBoatOrder(GameDataBase->FindBoatByAssembly(assembly), assembly, skin);
}

TBoat* TGameScene::CreateBoatByName(int assembly, int skin, int character)
{
    return CreateBoat(CatalogueOrder(assembly, skin), character);
}
