// The ".ent" description of a model with a fixed ".bob" buffer,
// placed on a scene node as the scene builder places a model: the mesh
// manager reads it, then the graphic objects with the demo world's
// materials, their textures and the files the model refers to are made.
#include "FuzzSupport.h"

#include "core/Scene.h"
#include "render/GraphicObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    Fuzz::CopySourceFile("tests/fuzz/corpus/bob_buffer/Boat.bob", "Model.bob");
    Fuzz::LoadDemoMaterials();
    Fuzz::WritePicture("HullPaint.tga", 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TScene scene{"scene"};
    Fuzz::WriteInput(data, size, "Model.ent");
    auto* node = new TSceneNode(&scene, "model");
    // The node owns what is attached to it; the mesh manager lets the mesh
    // go with its last reference, so the next input is read afresh.
    Fuzz::Expect([&] { new TGraphicObjectAbstract(node, true, "Model.ent"); });
    delete node;
    return 0;
}
