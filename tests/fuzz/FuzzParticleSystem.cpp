// ".particles" files made into particle systems through the engine's
// particle manager, with a picture beside them for the texture.
#include "FuzzSupport.h"

#include "core/SceneNode.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/ParticleSystemFormat.h"
#include "environment/Particles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    Fuzz::WritePicture("dot.tga", 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.particles");
    TSceneNode node("fuzz");
    // The fields first, so that a file whose texture is not found still
    // reaches every element.
    Fuzz::Expect([&] {
        const TParticleSystemDocument file = GetParticleSystem(path);
        TParticles scratch(&node, 1, 0.025f);
        ApplyParticleElements(file.Root, scratch);
        ParticleSlotCount(file.Root);
    });
    Fuzz::Expect([&] { ParticleManager->LoadParticleSystem(&node, path); });
    return 0;
}
