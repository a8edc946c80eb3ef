#include "app/InputFormats.h"

TInputDefinitionDocument LoadInputDefinition(const std::string& path)
{
    return LoadBoundDocument<TXMLInputDefinitionType>(path, "InputDefinition");
}

TInputSchemesDocument LoadInputSchemes(const std::string& path)
{
    return LoadBoundDocument<TXMLInputSchemesType>(path, "InputSchemes");
}
