// The ground lightmaps' cache as a map load reads it back: a flat ground of
// 2 x 2 tiles on the engine, every record checked and made a lightmap
// texture of its tile.
#include "FuzzSupport.h"

#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/GroundLightmaps.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    TImageFileData heightmap;
    heightmap.Format = ImageFormatBGR;
    heightmap.Width = heightmap.Height = 33;
    heightmap.Pixels.assign(33 * 33 * 3, 40);
    TGround& ground = *Engine->Environment->Ground;
    CreateGroundFromHeightmap(ground, heightmap, 16, 2, 100);
    ground.PrepareGround(false, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Island_free.lightmaps");
    Fuzz::Expect([&] { BakeGroundLightmaps(path, 0.5f, *Engine->Environment, Engine->EngineIni.get()); });
    for (const auto& tile : Engine->Environment->Ground->Tiles) tile->Lightmap.Reset();
    return 0;
}
