// Scene files: every element read through the format's getters, then built
// by the scene builder into a fresh game scene on the engine. The objects
// they name are not there, so the builder stops at the first one; what comes
// before it (paths, nodes, FitZ, cameras, lifters) runs on the input.
#include "FuzzSupport.h"

#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "scene/SceneFormat.h"
#include "world/GameScene.h"

using namespace XMLScenes;

namespace {

void ReadVector(const TXMLVector3Type& vector) { static_cast<void>(vector.Value()); }

void ReadNode(const TXMLNodeType& node);

void ReadChildren(const TXMLRootType& root)
{
    for (const TXMLGameObjectType& child : root.GameObject()) ReadNode(child);
    for (const TXMLNodeType& child : root.Node()) ReadNode(child);
    for (const TXMLGameCameraType& child : root.GameCamera()) ReadNode(child);
    for (const TXMLCameraType& camera : root.Camera()) {
        if (camera.HasFovy()) static_cast<void>(camera.Fovy());
        if (camera.HasNearClip()) static_cast<void>(camera.NearClip());
        if (camera.HasFarClip()) static_cast<void>(camera.FarClip());
        static_cast<void>(camera.TargetNode());
        ReadNode(camera);
    }
    for (const TXMLCameraLifterType& lifter : root.CameraLifter()) {
        static_cast<void>(lifter.MinHeight() + lifter.MaxHeight() + lifter.StartDistance());
        if (lifter.HasSmoothFunc()) static_cast<void>(lifter.SmoothFunc());
        ReadVector(lifter.Size());
        ReadNode(lifter);
    }
}

void ReadSettings(const TXMLPostLoadSettingsType& settings)
{
    if (settings.HasPhysical()) {
        const TXMLPhysicalSettingsType physical = settings.Physical();
        static_cast<void>(physical.InitiallySleep());
        if (physical.HasCalm()) static_cast<void>(physical.Calm());
        static_cast<void>(physical.SleepTest() + physical.WakeUpTest());
        for (const TXMLAnchorType& anchor : physical.Anchor()) {
            static_cast<void>(anchor.RopeClearance());
            static_cast<void>(anchor.HullAnchorage() + anchor.WorldAnchorage());
            if (anchor.HasHullAnchoragePos()) ReadVector(anchor.HullAnchoragePos());
            if (anchor.HasWorldAnchoragePos()) ReadVector(anchor.WorldAnchoragePos());
        }
    }
    if (settings.HasCollision()) {
        const TXMLCollisionSettingsType collision = settings.Collision();
        if (collision.HasDisableGroundCollision()) static_cast<void>(collision.DisableGroundCollision());
        if (collision.HasDisableObjectCollision()) static_cast<void>(collision.DisableObjectCollision());
    }
}

void ReadNode(const TXMLNodeType& node)
{
    static_cast<void>(node.Name() + node.FitZ());
    if (node.HasSuppressShadows()) static_cast<void>(node.SuppressShadows());
    if (node.HasTranslation()) ReadVector(node.Translation());
    if (node.HasRotation()) static_cast<void>(node.Rotation().Angle() + node.Rotation().Axis().x);
    if (node.HasScale()) ReadVector(node.Scale());
    for (const TXMLObjectType& object : node.Object())
        static_cast<void>(object.Filename() + object.Param() + object.Skin() + std::to_string(object.Layer()));
    if (node.HasPostLoadSettings()) ReadSettings(node.PostLoadSettings());
    ReadChildren(node);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    // The demo world's quadtree, so that a model an input reaches has a place.
    Engine->EngineIni->WriteString("QuadtreeScene", "SceneWidth", "2048");
    Engine->EngineIni->WriteString("QuadtreeScene", "SceneHeight", "2048");
    Engine->EngineIni->WriteString("QuadtreeScene", "SegmentsWidth", "16");
    Engine->Quadtree->Initialize(*Engine->EngineIni);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.xml");
    Fuzz::Expect([&] {
        const TSceneDocument file = LoadScene(path);
        if (file.Root.HasPath()) {
            static_cast<void>(file.Root.Path().ScenePath());
            static_cast<void>(file.Root.Path().Item());
        }
        static_cast<void>(file.Root.Environment() + file.Root.Sound());
        ReadChildren(file.Root.Root());
    });
    {
        TGameScene scene;
        TSceneBuilder builder(scene);
        Fuzz::Expect([&] { builder.BuildScene(path, &scene); });
    }
    // Path elements must not pile up search folders from one input to the next.
    FileServices->SetDefaultPaths();
    FileServices->AddPath(Fuzz::Folder(), false);
    return 0;
}
