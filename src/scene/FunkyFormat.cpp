#include "scene/FunkyFormat.h"

#include "core/Conversions.h"
#include "scene/XmlNodeList.h"

namespace XMLFunkies {

void TXMLDetectorType::SetRadius(float value) const { SetChildText(*this, "Radius", FloatToStr(value)); }

void TXMLFunkyType::SetScript(const std::string& value) const { SetChildText(*this, "Script", value); }

void TXMLFunkyType::SetAlign(float value) const { SetChildText(*this, "Align", FloatToStr(value)); }

}  // namespace XMLFunkies

TFunkyDocument LoadFunky(const std::string& fileName)
{
    return LoadBoundDocument<XMLFunkies::TXMLFunkyType>(fileName, "Funky");
}
