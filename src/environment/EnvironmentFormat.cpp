#include "environment/EnvironmentFormat.h"

namespace XMLEnvironment {

TXMLLensFlareType TXMLLensFlareTypeList::Insert(int index) const
{
    const std::vector<TXmlElement> flares = Owner.Children("Flare");
    if (index < 0 || size_t(index) >= flares.size()) return Add();
    Owner.Raw().insert_child_before("Flare", flares[size_t(index)].Raw());
    return Item(index);
}

}  // namespace XMLEnvironment

TEnvironmentDocument LoadEnvironment(const std::string& fileName)
{
    return LoadBoundDocument<XMLEnvironment::TXMLEnvironmentType>(fileName, "Environment");
}

TEnvironmentDocument LoadEnvironmentFromText(std::string_view text, const std::string& name)
{
    TEnvironmentDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<XMLEnvironment::TXMLEnvironmentType>("Environment");
    return result;
}
