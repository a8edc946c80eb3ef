#include "render/MaterialLibraryFormat.h"

std::unique_ptr<TXmlDocument> LoadMaterialLibrary(const std::string& fileName)
{
    std::unique_ptr<TXmlDocument> document = TXmlDocument::LoadFile(fileName);
    GetMaterialLibrary(*document);  // checks the root's name
    return document;
}
