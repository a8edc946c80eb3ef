#include "physics/ModelObjectLoaders.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicsBodyFormat.h"
#include "render/GraphicObjectLoaders.h"

namespace {

std::string FoundFile(const std::string& fileName)
{
    ENGINE_ASSERT(FileServices != nullptr, "GraphicObjectLoaders: no file services");
    return FileServices->FindFile(fileName);
}

// Referenced collision shapes join collision layer 0.
constexpr int ModelCollisionLayer = 0;

}  // namespace

void RegisterPhysicsObjectLoaders()
{
    RegisterGraphicObjectLoader(".coll", LoadCollisionShapeObject);
    RegisterGraphicObjectLoader(".phys", LoadPhysicsBodyObject);
}

void UnregisterPhysicsObjectLoaders()
{
    UnregisterGraphicObjectLoader(".coll");
    UnregisterGraphicObjectLoader(".phys");
}

void LoadCollisionShapeObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state)
{
    BuildCollisionApprox(node, ModelCollisionLayer, state.CurrentBody, FoundFile(fileName));
}

void LoadPhysicsBodyObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state)
{
    state.CurrentBody = CreatePhysicalObject(node, FoundFile(fileName));
}
