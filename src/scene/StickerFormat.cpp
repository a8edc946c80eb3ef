#include "scene/StickerFormat.h"

#include "core/EngineError.h"

namespace XMLStickers {

TXMLStickerType TXMLStickersType::Sticker(int index) const
{
    const std::vector<TXmlElement> stickers = Children("Sticker");
    if (index < 0 || static_cast<size_t>(index) >= stickers.size())
        Fail("no sticker " + std::to_string(index) + " of " + std::to_string(stickers.size()));
    return stickers[static_cast<size_t>(index)].As<TXMLStickerType>();
}

}  // namespace XMLStickers

TStickersDocument LoadStickers(const std::string& fileName)
{
    return LoadBoundDocument<XMLStickers::TXMLStickersType>(fileName, "Stickers");
}

TStickersDocument LoadStickersFromText(std::string_view text, const std::string& name)
{
    TStickersDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<XMLStickers::TXMLStickersType>("Stickers");
    return result;
}

std::string StickerImageFileName(int stickerSet, const std::string& name)
{
    return "sticker" + std::to_string(stickerSet) + "_" + name + ".tga";
}
