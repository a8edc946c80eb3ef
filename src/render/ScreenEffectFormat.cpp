#include "render/ScreenEffectFormat.h"

std::vector<std::string> TXMLPassType::TextureMaps() const
{
    std::vector<std::string> names;
    for (const TXmlElement& map : Children("TextureMap")) names.push_back(map.Text());
    return names;
}

std::unique_ptr<TXmlDocument> LoadScreenEffect(const std::string& fileName)
{
    std::unique_ptr<TXmlDocument> document = TXmlDocument::LoadFile(fileName);
    GetScreenEffect(*document);  // checks the root element's name
    return document;
}
