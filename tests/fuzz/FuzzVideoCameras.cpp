// ".cams" video-camera files, every value of every camera read as the game
// scene reads it; each read on its own, so one bad value does not hide the
// rest.
#include "FuzzSupport.h"

#include "scene/VideoCameraFormat.h"

using namespace XMLVideoCameras;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.cams");
    Fuzz::Expect([&] {
        const TCamerasDocument file = LoadCameras(path);
        for (int i = 0; i < file.Root.Count(); ++i) {
            const TXMLCameraType camera = file.Root.Item(i);
            camera.Name();
            if (camera.HasRelativeParent()) camera.RelativeParent();
            if (camera.HasMatrix())
                for (int row = 0; row < 4; ++row)
                    Fuzz::Expect([&] {
                        const TXMLVector4Type col = camera.Matrix().Item(row);
                        return col.X() + col.Y() + col.Z() + col.W();
                    });
            if (camera.HasFOV()) Fuzz::Expect([&] { camera.FOV(); });
            if (camera.HasTracking()) {
                camera.Tracking().Target();
                Fuzz::Expect([&] { camera.Tracking().Composition(); });
            }
            if (camera.HasMotion()) {
                Fuzz::Expect([&] {
                    return camera.Motion().Dest().X() + camera.Motion().Dest().Y() + camera.Motion().Dest().Z();
                });
                Fuzz::Expect([&] { camera.Motion().Speed(); });
            }
            if (camera.HasCameraType()) camera.CameraType();
        }
    });
    return 0;
}
