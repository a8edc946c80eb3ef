// Stands in for the game scene until the game world's own work replaces it:
// the scene root of one loaded map, named "Root", that builds the map's scene
// file and race layer with one scene builder, lists its game objects and
// keeps the trigger objects its files name.
//
// At most one at a time, reached through GameScene while it lives. Its node
// tree (game objects included) dies with it; the game-object list only
// borrows. Whoever shows it puts it into the engine's scene slot
// (TEngine::RootNode), which then owns it; freeing it directly also empties
// that slot.
#pragma once

#include "core/Scene.h"
#include "scene/SceneBuilder.h"
#include "world/Funky.h"

#include <memory>
#include <string>
#include <vector>

class TBoat;
class TGameObject;
struct TBoatOrder;
struct TClipBox;
namespace XMLBoatAssembly {
class TXMLBoatAssemblyType;
class TXMLParticlesClipBoxType;
class TXMLWaterTrailType;
}  // namespace XMLBoatAssembly

class TGameScene : public TScene, public ISceneWorld {
public:
    // A second game scene fails an assertion.
    TGameScene();
    ~TGameScene() override;

    // Builds "<map>.xml" and then, unless race is empty, "<map>.<race>.xml",
    // both found through the search folders, with one builder; then bakes
    // or reads the ground lightmaps (loading step "Ground LightMaps"). While
    // the scene lives the environment's map name is the map's.
    void Load(const std::string& map, const std::string& race);

    void RegisterGameObject(TGameObject* object);
    void UnregisterGameObject(TGameObject* object);
    int GetGameObjectCount() const { return static_cast<int>(GameObjects.size()); }
    TGameObject* GetGameObject(int index) const { return GameObjects[static_cast<size_t>(index)]; }

    // ISceneWorld, for the scene builder.
    TSceneNode* CreateGameObject(TSceneNode* parent, const std::string& name) override;
    void SetGameObjectParts(TSceneNode* gameObject, TGraphicObjectAbstract* graphic, TRigidBody* physic,
                            TCollisionApprox* collision) override;
    TCamera* CreateGameCamera(TSceneNode* parent) override;
    // Reads the file and keeps what it gives with the node; a missing value
    // raises the binding's error naming the file.
    void AddFunky(const std::string& fileName, TSceneNode* node) override;

    // Boats from their assembly files (GameSceneBoats.cpp). character: 0 an
    // empty boat, -1 a copy of the "Character" prototype. A missing or
    // broken file raises its loader's error and leaves no boat behind.
    TBoat* CreateBoat(const TBoatOrder& order, int character);
    // With the catalogue entry of the assembly.
    TBoat* CreateBoatByName(int assembly, int skin, int character);
    void ApplyBoatSkin(const TBoatOrder& order, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly, TBoat& boat);
    void LoadWaterEffects(TBoat& boat, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly);
    static void LoadWaterTrailSettings(TBoat& boat, const XMLBoatAssembly::TXMLWaterTrailType& element);
    // Angles in radians; Rotated only above 1e-4.
    static TClipBox ReadClipBox(const XMLBoatAssembly::TXMLParticlesClipBoxType& element);

    std::string MapName;
    std::string RaceName;                          // "free" for the free ride
    std::vector<TGameObject*> GameObjects;         // every live game object, borrowed
    std::vector<std::unique_ptr<TFunky>> Funkies;  // in the order the files named them
};

extern TGameScene* GameScene;

// The ground lightmaps' cache of a map and race layer, kept in the user
// folder (which stays writable where the installation may not be):
// "<user folder>Precomputed\<map>_<race>.lightmaps", both names without
// their extensions.
std::string LightmapCacheFileName(const std::string& userFolder, const std::string& map, const std::string& race);
