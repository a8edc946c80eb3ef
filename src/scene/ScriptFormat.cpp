#include "scene/ScriptFormat.h"

#include "core/Conversions.h"

namespace XMLScripts {

void TXMLShotType::SetStartTime(float value) const { SetChildText(*this, "StartTime", FloatToStr(value)); }

void TXMLShotType::SetDuration(float value) const { SetChildText(*this, "Duration", FloatToStr(value)); }

void TXMLShotType::SetSpeed(float value) const { SetChildText(*this, "Speed", FloatToStr(value)); }

}  // namespace XMLScripts

TScriptDocument LoadScript(const std::string& fileName)
{
    return LoadBoundDocument<XMLScripts::TXMLScriptType>(fileName, "Script");
}
