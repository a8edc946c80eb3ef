#include "scene/SceneBuilder.h"

#include "app/Root.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/LocalTime.h"
#include "core/PathMapping.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "engine/EnvironmentBuilderHost.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/ParticleManager.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicsBodyFormat.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "scene/CameraLifter.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"

#include <algorithm>
#include <numbers>

using namespace XMLScenes;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("SceneBuilder", text);
}

// Puts the pixel-transfer mode back to 0 however the Root's build ends, so a
// failed load does not leave later textures colour-adjusted.
class TPixelTransferScope final {
public:
    TPixelTransferScope(TTextureManager& textures, int32_t mode) : Textures(textures)
    {
        Textures.PixelTransferMode = mode;
    }
    ~TPixelTransferScope() { Textures.PixelTransferMode = 0; }
    TPixelTransferScope(const TPixelTransferScope&) = delete;
    TPixelTransferScope& operator=(const TPixelTransferScope&) = delete;

private:
    TTextureManager& Textures;
};

void BuildEnvironmentFile(const std::string& fileName)
{
    TEnvironmentBuildHost host = EngineEnvironmentBuildHost();
    if (Root != nullptr) {
        host.DeveloperSettings = Root->DevIni.get();
        host.FatalError = [](const std::string& text) { Root->FatalError(text); };
    }
    TEnvironmentBuilder builder(std::move(host));
    builder.BuildEnvironment(fileName, Engine->Environment.get());
}

}  // namespace

TSceneBuilder::TSceneBuilder(ISceneWorld& world) : World(world) {}

void TSceneBuilder::BuildScene(const std::string& fileName, TSceneNode* scene)
{
    ENGINE_ASSERT(Engine != nullptr && FileServices != nullptr, "TSceneBuilder.BuildScene: no engine");
    Log("=== BuildScene " + ExtractFileName(fileName) + ", " + LocalTimeText("%H:%M:%S") + " ===");
    const TSceneDocument file = LoadScene(fileName);
    const TXMLSceneType& root = file.Root;

    if (root.HasPath()) AddSearchPaths(root.Path());
    SceneNode = scene;

    const std::string environment = root.Environment();
    if (!environment.empty()) BuildEnvironmentFile(FileServices->FindFile(environment));

    {
        const bool bloom = Engine->EngineIni->ReadBool("Environment", "Bloom", false);
        TPixelTransferScope pixelTransfer(*Engine->TextureManager, bloom ? 2 : 1);
        BuildChildren(root.Root(), scene);
    }
    ResolveCameraTargets(scene);

    const std::string sound = root.Sound();
    if (!sound.empty() && !(SoundManager != nullptr && SoundManager->Disabled)) {
        ReportEnvironmentProgress("Sound");
        CreateSoundScene(FileServices->FindFile(sound), scene);
    }
    Log("=== BuildScene ends ===");
}

void TSceneBuilder::AddSearchPaths(const TXMLPathType& path)
{
    for (const std::string& sceneName : path.ScenePath()) FileServices->AddScenePaths(sceneName);
    for (const std::string& item : path.Item()) FileServices->AddPath(item, true);
}

void TSceneBuilder::BuildChildren(const TXMLRootType& element, TSceneNode* parent)
{
    for (const TXMLGameObjectType& child : element.GameObject())
        BuildGameObject(child, World.CreateGameObject(parent, child.Name()));
    for (const TXMLNodeType& child : element.Node()) BuildNode(child, new TSceneNode(parent, ""));
    for (const TXMLGameCameraType& child : element.GameCamera()) BuildCamera(child, World.CreateGameCamera(parent));
    for (const TXMLCameraType& child : element.Camera()) BuildCamera(child, new TCamera(parent, ""));
    for (const TXMLCameraLifterType& child : element.CameraLifter())
        BuildCameraLifter(child, new TCameraLifter(parent, TVec3{0, 0, 0}));
}

void TSceneBuilder::BuildNode(const TXMLNodeType& element, TSceneNode* node)
{
    ENGINE_ASSERT(node != SceneNode, "TSceneBuilder.BuildNode: the scene node itself");
    if (element.HasTranslation()) node->Translate(element.Translation().Value());
    if (element.HasRotation()) {
        const XMLScenes::TXMLRotationType rotation = element.Rotation();
        const TVec3 axis = rotation.Axis();
        const float angle = rotation.Angle();
        if (!Vec3IsZero(axis)) node->RotateAboutAxis(axis, angle * std::numbers::pi_v<float> / 180.0f);
    }
    if (element.HasScale()) node->ScaleLocal(element.Scale().Value());

    CurrentPhysicalObject = nullptr;
    CurrentCollisionApproxes.clear();

    if (element.HasName()) node->SetName(element.Name());
    if (element.HasFitZ()) {
        // The node's name, or its place in the file when it has none, tells
        // which one is misplaced.
        if (node->GetParent() != SceneNode)
            element.Fail("FitZ attribute allowed for top-level nodes only. " +
                         (element.HasName() ? element.Name() : element.Path()));
        FitZ(node, element.FitZ());
    }
    if (element.HasSuppressShadows()) node->SetParameter("SuppressShadows", element.SuppressShadows());

    BuildChildren(element, node);
    for (const TXMLObjectType& object : element.Object()) LoadObject(object, node);
    node->UpdateWorld(true);
    if (element.HasPostLoadSettings()) ApplyPostLoadSettings(element.PostLoadSettings(), node);
}

void TSceneBuilder::BuildGameObject(const TXMLGameObjectType& element, TSceneNode* gameObject)
{
    GameObjectMode = true;
    BuildNode(element, gameObject);
    ENGINE_ASSERT(CurrentCollisionApproxes.size() <= 1,
                  "TSceneBuilder.BuildGameObject: more than one collision approximation");
    World.SetGameObjectParts(gameObject, CurrentGraphicObject, CurrentPhysicalObject,
                             CurrentCollisionApproxes.empty() ? nullptr : CurrentCollisionApproxes.front());
    GameObjectMode = false;
}

void TSceneBuilder::BuildCamera(const TXMLCameraType& element, TCamera* camera)
{
    if (element.HasFovy()) camera->SetFovy(element.Fovy());
    if (element.HasNearClip()) camera->SetNearClip(element.NearClip());
    if (element.HasFarClip()) camera->SetFarClip(element.FarClip());
    if (element.HasTargetNode()) AddCameraTarget(camera, element.TargetNode());
    BuildNode(element, camera);
}

void TSceneBuilder::BuildCameraLifter(const TXMLCameraLifterType& element, TCameraLifter* lifter)
{
    lifter->StartDistance = element.StartDistance();
    lifter->MaxHeight = element.MaxHeight();
    lifter->MinHeight = element.MinHeight();
    if (element.HasSmoothFunc() && element.SmoothFunc()) lifter->Smoothing = TCameraLifter::Cosine;
    lifter->SetSize(element.Size().Value());
    BuildNode(element, lifter);
}

void TSceneBuilder::FitZ(TSceneNode* node, const std::string& value)
{
    const std::string kind = LowerCase(value);
    const bool water = kind == "water";
    const bool ground = kind == "ground";
    if (!water && !ground && kind != "waterorground") return;

    const TEnvironment& environment = *Engine->Environment;
    const float waterHeight = environment.WaterLevel.Height;
    float lift = waterHeight;
    if (!water) {
        const TMat4 world = node->ComputeWorldMatrix();
        const float groundHeight =
            environment.Ground != nullptr ? environment.Ground->GetHeight(true, world.m[3][0], world.m[3][1]) : -1.0f;
        lift = ground ? groundHeight : std::max(groundHeight, waterHeight);
    }
    TVec3 local = node->GetLocalPosition();
    local.z += lift;
    node->SetLocalPosition(local);
}

void TSceneBuilder::LoadObject(const TXMLObjectType& object, TSceneNode* node)
{
    const std::string fileName = object.Filename();
    const std::string extension = LowerCase(ExtractFileExt(fileName));
    ReportEnvironmentProgress(fileName);
    if (extension == ".am" || extension == ".ent")
        LoadGraphicObject(object, node);
    else if (extension == ".coll")
        LoadCollisionObject(object, node);
    else if (extension == ".phys")
        LoadPhysicalObject(object, node);
    else if (extension == ".sound")
        LoadSoundObject(object, node);
    else if (extension == ".fun")
        LoadFunkyObject(object, node);
    else if (extension == ".particles")
        LoadParticleObject(object, node);
    else
        throw EEngineError("TSceneBuilder.LoadObject: Unknown object type \"" + extension + "\"");
}

void TSceneBuilder::LoadGraphicObject(const TXMLObjectType& object, TSceneNode* node)
{
    auto* graphic = new TGraphicObjectAbstract(node, true, object.Filename());  // the node owns it
    CurrentGraphicObject = graphic;
    if (object.HasSkin()) graphic->SetSubMeshTextureFile("skin", object.Skin(), 0);
    CreateObjectShadowVolumes(*graphic);
}

void TSceneBuilder::LoadCollisionObject(const TXMLObjectType& object, TSceneNode* node)
{
    if (GameObjectMode && !CurrentCollisionApproxes.empty())
        throw EEngineError("TSceneBuilder.LoadCollisionObject: collision object already loaded for this node. ");
    CurrentCollisionApproxes.push_back(
        BuildCollisionApprox(node, object.Layer(), CurrentPhysicalObject, FileServices->FindFile(object.Filename())));
}

void TSceneBuilder::LoadPhysicalObject(const TXMLObjectType& object, TSceneNode* node)
{
    if (CurrentPhysicalObject != nullptr)
        throw EEngineError("TSceneBuilder.LoadPhysicalObject: physical object already loaded for this node. ");
    CurrentPhysicalObject = CreatePhysicalObject(node, FileServices->FindFile(object.Filename()));
}

void TSceneBuilder::LoadSoundObject(const TXMLObjectType& object, TSceneNode* node)
{
    TSoundSceneBuilder builder;
    builder.BuildSoundScene(object.Filename(), node);
}

void TSceneBuilder::LoadFunkyObject(const TXMLObjectType& object, TSceneNode* node)
{
    World.AddFunky(FileServices->FindFile(object.Filename()), node);
}

void TSceneBuilder::LoadParticleObject(const TXMLObjectType& object, TSceneNode* node)
{
    Engine->ParticleManager->LoadParticleSystem(node, FileServices->FindFile(object.Filename()));
}

void TSceneBuilder::AddCameraTarget(TCamera* camera, const std::string& name)
{
    CameraTargets.push_back(TCamTargetPair{camera, name});
}

void TSceneBuilder::ResolveCameraTargets(TSceneNode* scene)
{
    for (const TCamTargetPair& pair : CameraTargets) pair.Camera->Target = scene->FindChild(pair.Name, true);
    CameraTargets.clear();
}
