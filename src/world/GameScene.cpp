#include "world/GameScene.h"

#include "app/Root.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"
#include "engine/Engine.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/GroundLightmaps.h"
#include "scene/FunkyFormat.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"

#include <algorithm>

TGameScene* GameScene = nullptr;

TGameScene::TGameScene() : TScene("Root")
{
    ENGINE_ASSERT(GameScene == nullptr, "Only one instance of TGameScene allowed");
    GameScene = this;
}

TGameScene::~TGameScene()
{
    SetEnvironmentMapNameHook(nullptr);
    Funkies.clear();
    // The children go with the base; they must not reach back into a game
    // scene that is half gone.
    GameScene = nullptr;
    GameObjects.clear();
    if (Engine != nullptr && Engine->RootNode.get() == this) static_cast<void>(Engine->RootNode.release());
}

void TGameScene::Load(const std::string& map, const std::string& race)
{
    MapName = map;
    RaceName = race;
    SetName(map + "." + race);
    if (Root != nullptr) Root->Log("GameScene", "Loading scene " + GetName() + "...");
    SetEnvironmentMapNameHook([this] { return MapName; });

    TSceneBuilder builder(*this);
    builder.BuildScene(FileServices->FindFile(map + ".xml"), this);
    if (!race.empty()) builder.BuildScene(FileServices->FindFile(map + "." + race + ".xml"), this);

    ReportEnvironmentProgress("Ground LightMaps");
    const float intensity =
        Root != nullptr ? static_cast<float>(Root->DevIni->ReadFloat("Misc", "LightmapperIntensity", 0.5)) : 0.5f;
    if (Engine != nullptr && Engine->Environment)
        BakeGroundLightmaps(LightmapCacheFileName(FileServices->GetUserPath(), map, race), intensity,
                            *Engine->Environment, Engine->EngineIni.get());
}

std::string LightmapCacheFileName(const std::string& userFolder, const std::string& map, const std::string& race)
{
    const auto base = [](const std::string& name) { return ChangeFileExt(name, ""); };
    return userFolder + "Precomputed\\" + base(map) + "_" + base(race) + ".lightmaps";
}

void TGameScene::RegisterGameObject(TGameObject* object) { GameObjects.push_back(object); }

void TGameScene::UnregisterGameObject(TGameObject* object) { std::erase(GameObjects, object); }

TSceneNode* TGameScene::CreateGameObject(TSceneNode* parent, const std::string& name)
{
    return new TGameObject(parent, name);
}

void TGameScene::SetGameObjectParts(TSceneNode* gameObject, TGraphicObjectAbstract* graphic, TRigidBody* physic,
                                    TCollisionApprox* collision)
{
    auto* object = static_cast<TGameObject*>(gameObject);
    object->SetGraphic(graphic);
    object->SetPhysic(physic);
    object->CollisionApprox = collision;
}

TCamera* TGameScene::CreateGameCamera(TSceneNode* parent) { return new TGameCamera(parent, ""); }

void TGameScene::AddFunky(const std::string& fileName, TSceneNode* node)
{
    // Read whole now, so that a broken file fails the scene load.
    const TFunkyDocument file = LoadFunky(fileName);
    auto funky = std::make_unique<TFunky>();
    funky->FileName = fileName;
    funky->Node = node;
    const XMLFunkies::TXMLFunkyType& root = file.Root;
    if (root.HasDetector()) {
        const XMLFunkies::TXMLVector3Type centre = root.Detector().Translation();
        funky->Centre = TVec3{centre.X(), centre.Y(), centre.Z()};
        funky->Radius = root.Detector().Radius();
    }
    funky->Script = root.Script();
    funky->Align = root.Align();
    Funkies.push_back(std::move(funky));
}
