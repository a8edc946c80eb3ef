// The scene builder: turns a scene file into scene nodes and scene objects
// under the game scene's root node, extending the search folders, building
// the environment the file names and, last, its sound scene.
//
// One builder serves one load: the game scene makes it, builds the map's file
// and then the race layer's with it, and frees it. Across the two files it
// keeps the model loaded last (a game object without its own model gets it);
// the body and collision shapes are reset per node, the camera targets per
// file. The builder owns nothing it creates: nodes belong to their parents,
// scene objects to their nodes, game objects and trigger objects to the game
// scene, and lifters also enter the lifter list.
//
// The game world stands a floor above: it fills ISceneWorld, through which
// the builder makes game objects and game cameras and hands over trigger
// objects. The world is borrowed and must outlive the builder.
//
// Errors leave BuildScene at once and undo nothing: what was made stays in
// the scene. The texture manager's pixel-transfer mode is 1 or 2 only while
// the Root's nodes are built and back at 0 however BuildScene ends.
#pragma once

#include "scene/SceneFormat.h"

#include <string>
#include <vector>

class TBuoyObject;
class TCamera;
class TCameraLifter;
class TCollisionApprox;
class TGraphicObjectAbstract;
class TRigidBody;
class TSceneNode;

class ISceneWorld {
public:
    // A game object named name under parent, registered with the game scene.
    virtual TSceneNode* CreateGameObject(TSceneNode* parent, const std::string& name) = 0;
    // Hands a game object made by CreateGameObject what its node collected;
    // each may be nullptr.
    virtual void SetGameObjectParts(TSceneNode* gameObject, TGraphicObjectAbstract* graphic, TRigidBody* physic,
                                    TCollisionApprox* collision) = 0;
    // An unnamed game camera under parent.
    virtual TCamera* CreateGameCamera(TSceneNode* parent) = 0;
    // A trigger-object file (already found) on the node.
    virtual void AddFunky(const std::string& fileName, TSceneNode* node) = 0;

protected:
    virtual ~ISceneWorld() = default;
};

class TSceneBuilder {
public:
    explicit TSceneBuilder(ISceneWorld& world);

    // fileName is already found through the search folders; scene is the
    // game scene's root node. Needs the engine.
    void BuildScene(const std::string& fileName, TSceneNode* scene);

    // The model loaded last by this builder, in whichever file; never cleared.
    TGraphicObjectAbstract* GetCurrentGraphicObject() const { return CurrentGraphicObject; }

private:
    struct TCamTargetPair {
        TCamera* Camera;
        std::string Name;
    };

    void AddSearchPaths(const XMLScenes::TXMLPathType& path);
    void BuildChildren(const XMLScenes::TXMLRootType& element, TSceneNode* parent);
    void BuildNode(const XMLScenes::TXMLNodeType& element, TSceneNode* node);
    void BuildGameObject(const XMLScenes::TXMLGameObjectType& element, TSceneNode* gameObject);
    void BuildCamera(const XMLScenes::TXMLCameraType& element, TCamera* camera);
    void BuildCameraLifter(const XMLScenes::TXMLCameraLifterType& element, TCameraLifter* lifter);
    void FitZ(TSceneNode* node, const std::string& value);
    void LoadObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadGraphicObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadCollisionObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadPhysicalObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadSoundObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadFunkyObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void LoadParticleObject(const XMLScenes::TXMLObjectType& object, TSceneNode* node);
    void AddCameraTarget(TCamera* camera, const std::string& name);
    void ResolveCameraTargets(TSceneNode* scene);
    // After a node's objects are loaded (ScenePostLoad.cpp): the body's sleep
    // and wake-up tests, settling and mooring of a floating body, and the
    // collision switches of the node's shapes. Errors name the node.
    void ApplyPostLoadSettings(const XMLScenes::TXMLPostLoadSettingsType& settings, TSceneNode* node);
    void ParsePhysicalSettings(const XMLScenes::TXMLPhysicalSettingsType& physical, TSceneNode* node);
    void ParseCollisionSettings(const XMLScenes::TXMLCollisionSettingsType& collision);
    // One rope from a hull point of body to a world point; graphic gives
    // the model box the hull point kinds are measured on.
    void MoorObject(const XMLScenes::TXMLAnchorType& anchor, TSceneNode* node, TBuoyObject* body,
                    TGraphicObjectAbstract* graphic);

    ISceneWorld& World;
    bool GameObjectMode = false;
    TSceneNode* SceneNode = nullptr;
    TGraphicObjectAbstract* CurrentGraphicObject = nullptr;
    TRigidBody* CurrentPhysicalObject = nullptr;
    std::vector<TCollisionApprox*> CurrentCollisionApproxes;  // borrowed, in load order
    std::vector<TCamTargetPair> CameraTargets;
};
