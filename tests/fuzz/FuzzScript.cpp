// ".script" camera-script files, every value of every shot read as the
// video director reads it; each read on its own, so one bad value does not
// hide the rest.
#include "FuzzSupport.h"

#include "scene/ScriptFormat.h"

using namespace XMLScripts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.script");
    Fuzz::Expect([&] {
        const TScriptDocument file = LoadScript(path);
        const TXMLScriptType& root = file.Root;
        if (root.HasContext()) root.Context();
        if (root.HasGuiFrame()) root.GuiFrame();
        if (root.HasWidescreen()) Fuzz::Expect([&] { root.Widescreen(); });
        const TXMLShotTypeList shots = root.Shot();
        for (int i = 0; i < shots.Count(); ++i) {
            const TXMLShotType shot = shots.Item(i);
            shot.Trigger();
            if (shot.HasStartTime()) Fuzz::Expect([&] { shot.StartTime(); });
            if (shot.HasDistance()) Fuzz::Expect([&] { return shot.Distance().Min() + shot.Distance().Max(); });
            if (shot.HasDuration()) Fuzz::Expect([&] { shot.Duration(); });
            shot.Camera();
            if (shot.HasSpeed()) Fuzz::Expect([&] { shot.Speed(); });
            shot.HasTakeOnlyOnce();
        }
    });
    return 0;
}
