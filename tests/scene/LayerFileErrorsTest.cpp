// The four map-layer readers refuse a missing file, a broken document and a
// root of another name, each naming the file.
#include "scene/FunkyFormat.h"
#include "scene/GameSceneFormat.h"
#include "scene/ScriptFormat.h"
#include "scene/VideoCameraFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using testing::AllOf;
using testing::HasSubstr;

TEST(LayerFileErrors, MissingFilesBrokenDocumentsAndWrongRootsNameTheFile)
{
    struct TCase {
        const char* Root;
        std::function<void(const std::string&)> Load;
    };
    const TCase cases[] = {
        {"GameScene", [](const std::string& name) { LoadGameScene(name); }},
        {"Cameras", [](const std::string& name) { LoadCameras(name); }},
        {"Funky", [](const std::string& name) { LoadFunky(name); }},
        {"Script", [](const std::string& name) { LoadScript(name); }},
    };
    TTempFolder dir("layerfiles");
    for (const TCase& c : cases) {
        const std::string root = c.Root;
        const std::string missing = dir.Path(root + ".missing");
        EXPECT_EQ(ErrorOf([&] { c.Load(missing); }), "File not found: " + missing);

        dir.Write(root + ".wrong", "<" + root + "s><" + root + "/></" + root + "s>");
        EXPECT_THAT(ErrorOf<EEngineError>([&] { c.Load(dir.Path(root + ".wrong")); }),
                    AllOf(HasSubstr(dir.Path(root + ".wrong")), HasSubstr("<" + root + ">")));

        dir.Write(root + ".broken", "<" + root + "><Item>");
        EXPECT_THAT(ErrorOf<EEngineError>([&] { c.Load(dir.Path(root + ".broken")); }),
                    AllOf(HasSubstr(dir.Path(root + ".broken")), HasSubstr("XML error")));

        dir.Write(root + ".good", "<" + root + "/>");
        EXPECT_EQ(ErrorOf([&] { c.Load(dir.Path(root + ".good")); }), "(no error)");
    }
}
