#include "gui/FontManager.h"

#include "GuiTestRig.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "gui/BitmapFont.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace GuiTest;

TEST(TFontManager, RegistersFontsByNameWhileTheyLive)
{
    TGuiRig rig;
    TFontManager& fonts = *FontManager;
    TFontRef first = fonts.AddVclFont("DejaVu Sans Condensed", 15, 0, "");
    TFontRef second = fonts.AddVclFont("DejaVu Sans Condensed", 15, fsBold, "");
    EXPECT_EQ(first->GetName(), "DejaVu Sans Condensed_15");
    EXPECT_EQ(second->GetName(), "DejaVu Sans Condensed_15_1");
    EXPECT_TRUE(fonts.Contains("dejavu sans condensed_15"));
    EXPECT_EQ(fonts.GetFont("DEJAVU SANS CONDENSED_15_1"), second);
    EXPECT_EQ(fonts.GetFont(0), first);  // name order
    EXPECT_EQ(ErrorOf([&] { fonts.GetFont("nothing"); }), "TFontManager.GetFont: nothing not found. ");

    // A name taken refuses the new font.
    TFontParameters parameters = first->GetParameters();
    EXPECT_EQ(ErrorOf([&] { fonts.CreateFont(parameters); }), "String list does not allow duplicates");
    EXPECT_EQ(fonts.GetCount(), 2);

    // The last reference takes the font out of the registry.
    second.reset();
    EXPECT_FALSE(fonts.Contains("DejaVu Sans Condensed_15_1"));
    EXPECT_EQ(fonts.GetDefaultFont(), first);  // the first in name order, cached
    fonts.Clear();                             // names are forgotten, fonts live on
    EXPECT_EQ(fonts.GetCount(), 0);
    EXPECT_EQ(first->GetName(), "DejaVu Sans Condensed_15");

    // Without registered fonts the default is made from the default face.
    TFontRef fallback = fonts.GetDefaultFont();
    EXPECT_EQ(fallback->GetName(), std::string(DefaultFontFace) + "_8");
    EXPECT_EQ(fonts.GetDefaultFont(), fallback);
}

TEST(TFontManager, PrivateFontFilesProvideTheirFaces)
{
    TTempFolder folder("gui");
    std::filesystem::copy_file(std::string(SystemFontFolder) + "/DejaVuSerif-Bold.ttf", folder.Root + "Captions.ttf");
    std::ofstream(folder.Root + "broken.ttf") << "not a font";
    TFontManager fonts;

    TIniFile ini("");
    ini.WriteString("FontResources", "Captions", folder.Root + "Captions.ttf");
    fonts.LoadFontResources(ini);
    ASSERT_EQ(fonts.GetFontFiles(), (std::vector<std::string>{folder.Root + "Captions.ttf"}));
    ASSERT_EQ(fonts.GetPrivateFaces().size(), 1u);
    EXPECT_EQ(fonts.GetPrivateFaces()[0].FaceName, "DejaVu Serif");
    EXPECT_TRUE(fonts.GetPrivateFaces()[0].Bold);
    // The private file comes before the system's for its face.
    EXPECT_EQ(FindFontFile("DejaVu Serif", true, false, &fonts.GetPrivateFaces()), folder.Root + "Captions.ttf");
    EXPECT_EQ(FindFontFile("No Such Face", false, false, nullptr),
              std::string(SystemFontFolder) + "/DejaVuSans.ttf");  // substituted

    fonts.RemoveFontResources();
    EXPECT_TRUE(fonts.GetFontFiles().empty());
    EXPECT_TRUE(fonts.GetPrivateFaces().empty());

    TIniFile broken("");
    broken.WriteString("FontResources", "Bad", folder.Root + "broken.ttf");
    EXPECT_EQ(ErrorOf([&] { fonts.LoadFontResources(broken); }),
              "Can't add font resource " + (folder.Root + "broken.ttf"));
}
