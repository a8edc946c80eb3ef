#include "scene/CivilTrafficFormat.h"

namespace XMLCivilTraffic {

int TXMLIntegerList::Item(int index) const
{
    const TXmlElement item = Items.Item(index);
    const std::string text = item.TextUtf8();
    int32_t value = 0;
    if (!TryStrToInt(text, value)) item.Fail("\"" + text + "\" is not an integer");
    return value;
}

std::vector<int> TXMLIntegerList::Values() const
{
    std::vector<int> values;
    for (int index = 0, count = Count(); index < count; ++index) values.push_back(Item(index));
    return values;
}

}  // namespace XMLCivilTraffic

TCivilTrafficDocument LoadCivilTraffic(const std::string& fileName)
{
    return LoadBoundDocument<XMLCivilTraffic::TXMLCivilTrafficType>(fileName, "CivilTraffic");
}
