// ".coll" collision approximations, built on a node that carries the demo
// boat's body, through the loaders the engine registers for model files.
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
    static const bool copied = (Fuzz::CopySourceFile("data/demo/Data/Physics/Boat.phys", "Boat.phys"), true);
    (void)copied;
    Fuzz::WriteInput(data, size, "Shape.coll");
    auto* node = new TSceneNode(&scene, "body");
    TObjectLoadState state;
    LoadPhysicsBodyObject(node, "Boat.phys", state);
    Fuzz::Expect([&] { LoadCollisionShapeObject(node, "Shape.coll", state); });
    delete node;  // with the body and shapes it carries
    return 0;
}
