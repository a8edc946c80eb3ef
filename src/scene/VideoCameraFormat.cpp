#include "scene/VideoCameraFormat.h"

#include "core/Conversions.h"

namespace XMLVideoCameras {

void TXMLMotionType::SetSpeed(float value) const { SetChildText(*this, "Speed", FloatToStr(value)); }

void TXMLCameraType::SetFOV(float value) const { SetChildText(*this, "FOV", FloatToStr(value)); }

}  // namespace XMLVideoCameras

TCamerasDocument LoadCameras(const std::string& fileName)
{
    return LoadBoundDocument<XMLVideoCameras::TXMLCamerasType>(fileName, "Cameras");
}
