#include "render/GraphicObjectLoaders.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicsBodyFormat.h"

#include <map>

namespace {

// Filled on first use rather than by static constructors in the physics
// units, which a static library may leave out of the program.
std::map<std::string, TGraphicObjectLoader>& Registry()
{
    static std::map<std::string, TGraphicObjectLoader> registry{
        {".coll", LoadCollisionShapeObject},
        {".phys", LoadPhysicsBodyObject},
    };
    return registry;
}

std::string FoundFile(const std::string& fileName)
{
    ENGINE_ASSERT(FileServices != nullptr, "GraphicObjectLoaders: no file services");
    return FileServices->FindFile(fileName);
}

// Referenced collision shapes join collision layer 0.
constexpr int ModelCollisionLayer = 0;

}  // namespace

void RegisterGraphicObjectLoader(const std::string& extension, TGraphicObjectLoader loader)
{
    Registry()[extension] = loader;
}

void UnregisterGraphicObjectLoader(const std::string& extension) { Registry().erase(extension); }

TGraphicObjectLoader FindGraphicObjectLoader(const std::string& extension)
{
    const auto found = Registry().find(extension);
    return found != Registry().end() ? found->second : nullptr;
}

void LoadCollisionShapeObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state)
{
    BuildCollisionApprox(node, ModelCollisionLayer, state.CurrentBody, FoundFile(fileName));
}

void LoadPhysicsBodyObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state)
{
    state.CurrentBody = CreatePhysicalObject(node, FoundFile(fileName));
}
