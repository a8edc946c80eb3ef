#include "app/DataSetFormat.h"

std::unique_ptr<TXmlDocument> LoadDataSetDocument(const std::string& path)
{
    std::unique_ptr<TXmlDocument> document = TXmlDocument::LoadFile(path);
    DataSetRoot(*document);  // checks the root element's name
    return document;
}

TXMLDataSetType DataSetRoot(const TXmlDocument& document) { return document.RootAs<TXMLDataSetType>("DataSet"); }
