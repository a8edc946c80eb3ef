// ".phys" physical objects, made on a fresh scene node through the loader
// that the engine registers for the files a model refers to.
#include "FuzzSupport.h"

#include "core/Scene.h"
#include "physics/ModelObjectLoaders.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "render/GraphicObjectLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TPhysicsSolver solver;
    static TPhysicalEnvironment environment;
    static TScene scene{"scene"};
    Fuzz::WriteInput(data, size, "Body.phys");
    auto* node = new TSceneNode(&scene, "body");
    TObjectLoadState state;
    Fuzz::Expect([&] { LoadPhysicsBodyObject(node, "Body.phys", state); });
    delete node;  // with the body it carries
    return 0;
}
