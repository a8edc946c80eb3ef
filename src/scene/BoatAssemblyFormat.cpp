#include "scene/BoatAssemblyFormat.h"

TBoatAssemblyDocument LoadBoatAssembly(const std::string& fileName)
{
    return LoadBoundDocument<XMLBoatAssembly::TXMLBoatAssemblyType>(fileName, "BoatAssembly");
}

TBoatAssemblyDocument LoadBoatAssemblyFromText(std::string_view text, const std::string& name)
{
    TBoatAssemblyDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<XMLBoatAssembly::TXMLBoatAssemblyType>("BoatAssembly");
    return result;
}

std::string BoatAssemblyFileName(int assemblyNumber)
{
    return "boat" + std::to_string(assemblyNumber) + "assembly.xml";
}
