// Sticker files read the way boat skinning reads them: each sticker's name,
// position, axis, angle when the axis is not zero, and scale.
#include "FuzzSupport.h"

#include "scene/StickerFormat.h"

using namespace XMLStickers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "boat1stickers.xml");
    Fuzz::Expect([&] {
        const TStickersDocument file = LoadStickers(path);
        for (int i = 0; i < file.Root.Count(); ++i)
            Fuzz::Expect([&] {
                const TXMLStickerType sticker = file.Root.Sticker(i);
                StickerImageFileName(1, sticker.Name());
                const TXMLVector3Type position = sticker.Position(), scale = sticker.Scale();
                position.X(), position.Y(), position.Z(), scale.X(), scale.Y();
                const TXMLRotationType rotation = sticker.Rotation();
                if (rotation.X() != 0 || rotation.Y() != 0 || rotation.Z() != 0) rotation.Angle();
            });
        // One past the end is refused, not read.
        file.Root.Sticker(file.Root.Count());
    });
    return 0;
}
