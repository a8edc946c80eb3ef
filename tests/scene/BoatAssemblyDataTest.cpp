// The demo world's boats hold together: every assembly number that the
// catalogue's boats and traffic and the civil-traffic files name has its
// assembly file, and every file that assembly names can be found the way the
// game looks for it, down to the skins of the traffic boats and the images
// of sticker set 1.
#include "scene/BoatAssemblyFormat.h"

#include "core/FileServices.h"
#include "core/XmlBinding.h"
#include "scene/StickerFormat.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

struct TTraffic {
    int Skins = 0;
};

class TBoatAssemblyDataTest : public testing::Test {
protected:
    TBoatAssemblyDataTest() : Files(std::string(SEAWAY_DEMO_DIR) + "/") { Files.SetDefaultPaths(); }

    // Each "Assembly" of a catalogue list, with the list's "Skins" when it
    // has one.
    void ReadCatalogue(const char* listName, std::map<int, TTraffic>& out)
    {
        const auto document = TXmlDocument::LoadFile(Files.FindFile("Catalogue.xml"));
        for (const TXmlElement& entity : document->Root("DataSet").Children("Entity")) {
            if (entity.AttrString("Instance", "") != "Catalogue") continue;
            for (const TXmlElement& list : entity.Children("List")) {
                if (list.AttrString("Attrib", "") != listName) continue;
                for (const TXmlElement& entry : list.Children("Entity")) {
                    int assembly = -1;
                    TTraffic traffic;
                    for (const TXmlElement& value : entry.Children("Int")) {
                        if (value.AttrString("Attrib", "") == "Assembly") assembly = value.AttrInt("Val");
                        if (value.AttrString("Attrib", "") == "Skins") traffic.Skins = value.AttrInt("Val");
                    }
                    EXPECT_GE(assembly, 0) << listName << " entry " << entry.AttrString("Instance", "");
                    out[assembly] = traffic;
                }
            }
        }
    }

    // The "BoatAsm" numbers of every civil-traffic file of the demo world.
    std::set<int> CivilTrafficAssemblies()
    {
        std::set<int> numbers;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SEAWAY_DEMO_DIR)) {
            if (entry.path().extension() != ".civ") continue;
            const auto document = TXmlDocument::LoadFile(entry.path().string());
            for (const TXmlElement& civilian : document->Root("CivilTraffic").Children("Civilian"))
                for (const TXmlElement& number : civilian.Children("BoatAsm")) numbers.insert(std::stoi(number.Text()));
        }
        return numbers;
    }

    void ExpectFound(const std::string& name, const std::string& what)
    {
        EXPECT_EQ(ErrorOf([&] { Files.FindFile(name); }), "(no error)") << what;
    }

    TFileServices Files;
};

}  // namespace

TEST_F(TBoatAssemblyDataTest, EveryBoatTheWorldNamesHasItsAssemblyAndEveryFileItNeeds)
{
    std::map<int, TTraffic> boats, traffic;
    ReadCatalogue("Boats", boats);
    ReadCatalogue("Traffic", traffic);
    ASSERT_FALSE(boats.empty());
    for (const int number : CivilTrafficAssemblies())
        EXPECT_EQ(traffic.count(number), 1u)
            << "civil traffic comes as assembly " << number << ", which has no catalogue traffic entry";
    std::set<int> numbers;
    for (const auto& [number, entry] : boats) numbers.insert(number);
    for (const auto& [number, entry] : traffic) numbers.insert(number);

    for (const int number : numbers) {
        const std::string name = BoatAssemblyFileName(number);
        SCOPED_TRACE(name);
        std::string file;
        ASSERT_EQ(ErrorOf([&] { file = Files.FindFile(name); }), "(no error)");
        const TBoatAssemblyDocument assembly = LoadBoatAssembly(file);
        const XMLBoatAssembly::TXMLBoatAssemblyType& boat = assembly.Root;
        ExpectFound(boat.GraphicObject().Filename(), "model");
        ExpectFound(boat.PhysicalObject().Filename(), "physics body");
        if (boat.HasCollisionObject() && !boat.CollisionObject().Filename().empty()) {
            ExpectFound(boat.CollisionObject().Filename(), "collision shape");
            boat.CollisionObject().Layer();
        }
        if (boat.HasSound()) ExpectFound(boat.Sound(), "sound scene");
        // The trails by default, the swash with [Water] UseNewTrails.
        ExpectFound(boat.WaterTrail().CentralTrailTexture(), "central trail");
        ExpectFound(boat.WaterTrail().SideTrailTexture(), "side trails");
        if (boat.HasBuoySwash()) {
            ExpectFound(boat.BuoySwash().Texture(), "swash");
            ExpectFound(boat.BuoySwash().TextureMask(), "swash mask");
        }
        if (boat.HasAI()) boat.AI().SteerCoef();
        const int skins = traffic.count(number) ? traffic[number].Skins : 0;
        for (int skin = 1; skin <= skins; ++skin)
            ExpectFound("boat" + std::to_string(number) + "_skin" + std::to_string(skin) + ".jpg", "traffic skin");
        if (boat.HasStickers()) {
            std::string stickerFile;
            ASSERT_EQ(ErrorOf([&] { stickerFile = Files.FindFile(boat.Stickers()); }), "(no error)");
            const TStickersDocument stickers = LoadStickers(stickerFile);
            for (int i = 0; i < stickers.Root.Count(); ++i)
                ExpectFound(StickerImageFileName(1, stickers.Root.Sticker(i).Name()), "sticker");
        }
    }
}
