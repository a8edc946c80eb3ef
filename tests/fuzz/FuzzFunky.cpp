// ".fun" trigger-object files, every value read as a set piece takes it;
// each read on its own, so one bad value does not hide the rest.
#include "FuzzSupport.h"

#include "scene/FunkyFormat.h"

using namespace XMLFunkies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.fun");
    Fuzz::Expect([&] {
        const TFunkyDocument file = LoadFunky(path);
        const TXMLFunkyType& root = file.Root;
        if (root.HasDetector()) {
            Fuzz::Expect([&] {
                const TXMLVector3Type centre = root.Detector().Translation();
                return centre.X() + centre.Y() + centre.Z();
            });
            Fuzz::Expect([&] { root.Detector().Radius(); });
        }
        root.Script();
        Fuzz::Expect([&] { root.Align(); });
    });
    return 0;
}
