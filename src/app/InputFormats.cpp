#include "app/InputFormats.h"

TInputDefinitionDocument LoadInputDefinition(const std::string& path)
{
    TInputDefinitionDocument result;
    result.Document = TXmlDocument::LoadFile(path);
    result.Root = result.Document->RootAs<TXMLInputDefinitionType>("InputDefinition");
    return result;
}

TInputSchemesDocument LoadInputSchemes(const std::string& path)
{
    TInputSchemesDocument result;
    result.Document = TXmlDocument::LoadFile(path);
    result.Root = result.Document->RootAs<TXMLInputSchemesType>("InputSchemes");
    return result;
}
