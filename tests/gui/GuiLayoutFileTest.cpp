#include "gui/GuiLayoutFile.h"

#include "GuiTestRig.h"
#include "core/FileServices.h"
#include "gui/GuiButton.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFrame.h"
#include "gui/GuiModelViewer.h"
#include "gui/Minimap.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace GuiTest;

namespace {

std::string Fixture(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/gui/" + name; }

std::string WriteLayout(const TTempFolder& folder, const std::string& name, const std::string& text)
{
    std::ofstream(folder.Root + name, std::ios::binary) << text;
    return folder.Root + name;
}

// A layout with one frame holding the given components.
std::string Layout(const std::string& attributes, const std::string& fonts, const std::string& components)
{
    return "<Gui " + attributes + ">" + fonts + "<Frame Name=\"Main\"><Visible>True</Visible>" + components +
           "</Frame></Gui>";
}

const char* const Box =
    "<Component ClassName=\"TTransformableGuiComponent\" Name=\"Box\" Order=\"0\"><Visible>True</Visible>"
    "<Position X=\"10\" Y=\"5\"/><Size X=\"20\" Y=\"20\"/><ScreenAlign>2</ScreenAlign></Component>";

std::string FontElement(const std::string& name, int size)
{
    return "<Font Name=\"" + name +
           "\"><XMLFilename></XMLFilename><Charset></Charset><FontName>DejaVu Sans</FontName>"
           "<Size>" +
           std::to_string(size) +
           "</Size><Bold>False</Bold><Italic>False</Italic><Underline>False</Underline>"
           "<StrikeOut>False</StrikeOut></Font>";
}

// The framework's frames as a layout document, the way the writers make it.
std::string WriteFrames(const TGuiFramework& framework, const std::vector<std::string>& fonts)
{
    const auto document = TXmlDocument::Create("Gui", "written.xml");
    const TXmlElement root = document->DocumentElement();
    root.SetAttr("Width", static_cast<double>(framework.Width));
    root.SetAttr("Height", static_cast<double>(framework.Height));
    if (const TGuiFrame* active = framework.GetActiveFrame()) root.SetAttr("ActiveFrame", active->Name);
    for (const std::string& name : fonts) {
        const TFontParameters parameters = FontManager->GetFont(name)->GetParameters();
        const TXmlElement font = root.AddChild("Font");
        font.SetAttr("Name", name);
        font.AddChild("XMLFilename").SetText("");
        font.AddChild("Charset").SetText(parameters.CharSet);
        font.AddChild("FontName").SetText(parameters.FontName);
        font.AddChild("Size").SetText(std::to_string(parameters.Size));
        font.AddChild("Bold").SetText((parameters.Style & fsBold) != 0 ? "True" : "False");
        font.AddChild("Italic").SetText("False");
        font.AddChild("Underline").SetText("False");
        font.AddChild("StrikeOut").SetText("False");
    }
    for (int i = 0; i < framework.GetFrameCount(); ++i) framework.GetFrame(i)->WriteToXml(root.AddChild("Frame"));
    return document->SaveText();
}

}  // namespace

TEST(LoadGuiFile, SiblingsFollowTheirOrderAndLaterEqualOnesComeFirst)
{
    TGuiRig rig;
    TGuiFramework framework(1, 1);
    LoadGuiFile(framework, Fixture("Order.xml"), true);
    ASSERT_EQ(framework.GetFrameCount(), 1);
    const TGuiFrame* frame = framework.GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Name, "Main");
    ASSERT_EQ(frame->GetChildCount(), 3);
    EXPECT_EQ(frame->GetChild(0)->Name, "zero");
    EXPECT_EQ(frame->GetChild(1)->Name, "second one");
    EXPECT_EQ(frame->GetChild(2)->Name, "first one");
    EXPECT_FALSE(frame->GetChild(1)->Visible);
    // The loading framework was current only while it loaded.
    EXPECT_EQ(GetGuiFramework(), &rig.F());
}

TEST(LoadGuiFile, AFontNoComponentUsesIsGoneAfterTheLoad)
{
    TGuiRig rig;
    TGuiFramework framework(1, 1);
    LoadGuiFile(framework, Fixture("UnusedFont.xml"), true);
    EXPECT_TRUE(FontManager->Contains("Used"));
    EXPECT_FALSE(FontManager->Contains("Unused"));
    auto* label = dynamic_cast<TTextSprite*>(framework.GetActiveFrame()->FindComponent("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFont(), FontManager->GetFont("Used"));
    EXPECT_EQ(label->GetFont()->GetParameters().FontName, "DejaVu Sans");
    // The font lives while its sprite does.
    framework.Clear();
    EXPECT_FALSE(FontManager->Contains("Used"));
}

TEST(LoadGuiFile, AMissingRequiredPositionFailsTheLoadNamingFrameAndChild)
{
    TGuiRig rig;
    TGuiFramework framework(1, 1);
    const std::string error = ErrorOf([&] { LoadGuiFile(framework, Fixture("MissingPosition.xml"), true); });
    // The child's own message follows, naming the file and what is missing.
    EXPECT_EQ(error.rfind("TGuiComponent.ReadFromXml: Main> error read child Box: ", 0), 0u) << error;
    EXPECT_NE(error.find(Fixture("MissingPosition.xml")), std::string::npos) << error;
    EXPECT_NE(error.find("Position"), std::string::npos) << error;
    // The frames read before the failure stay; the current framework is back.
    ASSERT_EQ(framework.GetFrameCount(), 2);
    EXPECT_EQ(framework.GetFrame(0)->Name, "Before");
    EXPECT_EQ(framework.GetFrame(1)->GetChildCount(), 1);
    EXPECT_EQ(GetGuiFramework(), &rig.F());
}

TEST(LoadGuiFile, BadFilesFailWithClearMessages)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    struct TCase {
        const char* Name;
        std::string Text;   // empty: no file
        std::string Error;  // a part of the message
    };
    const TCase cases[] = {
        {"missing file", "", "File not found: "},
        {"not a layout", "<Layout/>", "root element is <Layout>, expected <Gui>"},
        {"truncated", "<Gui Height=\"480\"><Frame", "XML error"},
        {"no height", "<Gui Width=\"640\"/>", "Height"},
        {"unknown class", Layout("Height=\"480\"", "", "<Component ClassName=\"TWidget\" Name=\"w\" Order=\"0\"/>"),
         "TGuiComponent.ReadFromXml: unknown child class TWidget! "},
        {"unknown font",
         Layout("Height=\"480\"", "",
                "<Component ClassName=\"TTextSprite\" Name=\"t\" Order=\"0\"><Visible>True</Visible>"
                "<Position X=\"0\" Y=\"0\"/><Size X=\"1\" Y=\"1\"/><FontName>Nope</FontName>"
                "</Component>"),
         "TGuiComponent.ReadFromXml: Main> error read child t"},
        // Sizes that once overflowed, or asked for 1 GiB and 21 GB of cells.
        {"font size 40000000", Layout("Height=\"480\"", FontElement("Big", 40000000), ""), "Size must be in 1..256"},
        {"font size 2147483647", Layout("Height=\"480\"", FontElement("Big", 2147483647), ""),
         "Size must be in 1..256"},
        {"font size 1000", Layout("Height=\"480\"", FontElement("Big", 1000), ""), "Size must be in 1..256"},
        {"font size 0", Layout("Height=\"480\"", FontElement("Big", 0), ""), "Size must be in 1..256"},
        {"two fonts of one name", Layout("Height=\"480\"", FontElement("Same", 10) + FontElement("same", 12), ""),
         "String list does not allow duplicates"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = c.Text.empty() ? folder.Root + "absent.xml" : WriteLayout(folder, "bad.xml", c.Text);
        TGuiFramework framework(1, 1);
        const std::string error = ErrorOf([&] { LoadGuiFile(framework, file, true); });
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_EQ(GetGuiFramework(), &rig.F());
    }
}

TEST(LoadGuiFile, TheWidthFollowsTheWindowWhenFitted)
{
    struct TCase {
        int WindowWidth, WindowHeight;
        bool Fit;
        float Width;
        float BoxX;  // a saKeep box authored at x = 10
    };
    const TCase cases[] = {
        {640, 480, true, 640, 10},
        {1280, 720, true, 853.333f, 116.667f},
        {1280, 720, false, 1000, 190},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.WindowWidth << " fit " << c.Fit);
        TGuiRig rig(c.WindowWidth, c.WindowHeight);
        TTempFolder folder("gui");
        TGuiFramework framework(1, 1);
        LoadGuiFile(
            framework,
            WriteLayout(folder, "fit.xml", Layout("Width=\"1000\" Height=\"480\" ActiveFrame=\"Main\"", "", Box)),
            c.Fit);
        EXPECT_FLOAT_EQ(framework.Height, 480);
        EXPECT_NEAR(framework.Width, c.Width, 1e-3);
        EXPECT_NEAR(framework.GetPixelsPerUnitY(), c.WindowHeight / 480.0, 1e-6);
        const auto* box = dynamic_cast<TTransformableGuiComponent*>(framework.GetActiveFrame()->FindComponent("Box"));
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->GetPosition().x, c.BoxX, 1e-3);
        // Absent pivot and rotation read as zero.
        EXPECT_EQ(box->GetPivot().x, 0);
        EXPECT_EQ(box->GetRotation(), 0);
    }
}

TEST(LoadGuiFile, TheActiveFrameIsTheNamedOneOrNone)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    struct TCase {
        const char* Name;
        std::string Text;
        int Frames;
        int Active;
    };
    const TCase cases[] = {
        {"named", Layout("Height=\"480\" ActiveFrame=\"Main\"", "", Box), 1, 0},
        {"naming no frame", Layout("Height=\"480\" ActiveFrame=\"Other\"", "", Box), 1, -1},
        {"no frames", "<Gui Height=\"480\" ActiveFrame=\"Main\"/>", 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGuiFramework framework(1, 1);
        framework.AddFrame("old", true);
        LoadGuiFile(framework, WriteLayout(folder, "active.xml", c.Text), true);
        EXPECT_EQ(framework.GetFrameCount(), c.Frames);
        EXPECT_EQ(framework.ActiveFrameIndex, c.Active);
    }
}

// Every class written by its WriteToXml and read back: writing what was read
// gives the same document, so every property came back.
TEST(LoadGuiFile, ALayoutWrittenByTheWritersReadsBackTheSame)
{
    TGuiRig rig;
    TTempFolder folder("gui");
    folder.Write("System.ini", "[General]\n");
    TFileServices files(folder.Root);
    files.AddPath(folder.Root, false);
    WritePicture(folder.Root + "pic.tga", 64, 64, [](int x, int) { return x < 32 ? 0xFF0000FFu : 0x0000FFFFu; });
    WritePicture(folder.Root + "frames.tga", 64, 128, [](int, int y) { return y < 64 ? 0x00FF00FFu : 0xFFFFFFFFu; });

    TFontParameters parameters;
    parameters.Name = "Label";
    parameters.FontName = "DejaVu Sans";
    parameters.Size = 12;
    const TFontRef label = FontManager->CreateFont(parameters);

    TGuiFramework& source = rig.F();
    source.Clear();
    TGuiFrame* main = source.AddFrame("Main", true);
    auto* back = MakeChild<TSprite>(main, "Back", folder.Root + "pic.tga");
    back->SetPivot({5, 5});
    back->SetPosition({10.5f, 20.25f});
    back->SetSize({100, 50});
    back->SetRotation(12.5f);
    back->Color = TVec4{0.5f, 0.25f, 1, 0.75f};
    back->Blending = true;
    back->ScreenAlign = saKeep;
    auto* frames = MakeChild<TFrameSprite>(back, "Frames", true, 64, 32, folder.Root + "frames.tga");
    frames->SetActiveFrame(2);
    frames->AlphaTest = true;
    frames->BlendMode = BlendAdditive;
    auto* text = MakeChild<TTextSprite>(main, "Text", label);
    text->SetPosition({30, 200});
    text->SetSize({150, 40});
    text->SetText("one\ntwo");
    text->SetWordWrap(true);
    text->FirstVisibleLine = 0;
    text->CountVisibleLines = 2;
    text->TextAlign = taCenter;
    text->DrawShadow = true;
    text->ShadowDistance = 1.5f;
    text->ShadowColor = TVec4{0.2f, 0.4f, 0.6f, 0.8f};
    text->LineSize = 14;
    text->UseKerning = true;
    auto* button = MakeChild<TGuiButton>(main, "Button");
    button->SetFrameTexSizeX(64);
    button->SetFrameTexSizeY(32);
    button->SetFilename(folder.Root + "frames.tga");
    button->SetPosition({300, 40});
    button->SetSize({120, 30});
    button->NormalFrame = 0;
    button->FocusedFrame = 1;
    button->PressedFrame = 2;
    button->SetCaption("Go");
    button->SetCaptionFont(label);
    button->GetCaptionSprite()->Color = TVec4{0.1f, 0.2f, 0.3f, 1};
    button->SetIconIndex(1);
    button->SetIconListFile(folder.Root + "frames.tga");
    button->SetIconFrameTexSize(0, 32);
    button->SetIconFrameTexSize(1, 32);
    auto* edit = MakeChild<TGuiEdit>(main, "Edit");
    edit->GetTextSprite()->SetFont(label);
    edit->SetPosition({300, 100});
    edit->SetSizeCoord(0, 140);
    edit->SetFontSize(1.25f);
    edit->SetText("Skua");
    edit->SetBackImage(folder.Root + "pic.tga");
    edit->GetBackSprite()->Color = TVec4{0.5f, 0.5f, 0.5f, 1};
    edit->GetTextSprite()->Color = TVec4{1, 0, 0, 1};
    edit->SetDrawShadow(true);
    edit->SetShadowDistance(2);
    edit->GetTextSprite()->ShadowColor = TVec4{0, 0, 0, 0.25f};
    auto* minimap = MakeChild<TMinimap>(main, "Minimap");
    minimap->SetPosition({450, 300});
    minimap->SetSize({128, 128});
    minimap->SetMaskFile(folder.Root + "pic.tga");
    minimap->SetMapImage(folder.Root + "pic.tga");
    minimap->SetIconsFile(folder.Root + "frames.tga");
    minimap->SetMapSizeCoord(0, 512);
    minimap->SetMapSizeCoord(1, 256);
    minimap->SetMapPosCoord(0, 64);
    minimap->SetMapPosCoord(1, 64);
    minimap->SetMapPivotCoord(0, 100.5f);
    minimap->SetMapPivotCoord(1, 30);
    minimap->SetMapRotation(33);
    minimap->SetIconTexSize(0, 32);
    minimap->SetIconTexSize(1, 16);
    minimap->MarginDist = 4;
    auto* viewer = MakeChild<TGuiModelViewer>(main, "Viewer");
    viewer->SetPosition({20, 300});
    viewer->NearClip = 0.5;
    viewer->FarClip = 500;
    viewer->Fov = 60;
    viewer->SkinSuffix = "_hull";
    viewer->LoadTextures = true;
    viewer->CameraDistance = 12;
    auto* group = MakeChild<TGuiComponent>(main, "Group");
    auto* inner = MakeChild<TTransformableGuiComponent>(group, "Inner");
    inner->SetPosition({1, 2});
    inner->SetSize({3, 4});
    source.AddFrame("Second", false)->Visible = false;

    const std::string written = WriteFrames(source, {"Label"});
    const std::string file = WriteLayout(folder, "written.xml", written);
    TGuiFramework copy(1, 1);
    LoadGuiFile(copy, file, true);
    EXPECT_EQ(WriteFrames(copy, {"Label"}), written);

    // Spot checks that the values are live, not only written.
    const TGuiFrame* frame = copy.GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(copy.GetFrameCount(), 2);
    EXPECT_FALSE(copy.GetFrame(1)->Visible);
    const auto* readButton = dynamic_cast<TGuiButton*>(frame->FindComponent("Button"));
    ASSERT_NE(readButton, nullptr);
    EXPECT_EQ(readButton->GetCaption(), "Go\r\n");
    EXPECT_EQ(readButton->GetIconIndex(), 1);
    EXPECT_EQ(readButton->GetIconSprite()->GetActiveFrame(), 1);
    EXPECT_EQ(readButton->GetChildCount(), 2);  // caption and icon, nothing written twice
    const auto* readEdit = dynamic_cast<TGuiEdit*>(frame->FindComponent("Edit"));
    ASSERT_NE(readEdit, nullptr);
    EXPECT_EQ(readEdit->GetText(), "Skua");
    EXPECT_EQ(readEdit->GetChildCount(), 2);
    EXPECT_TRUE(readEdit->GetBackSprite()->GetTexture());
    const auto* readMinimap = dynamic_cast<TMinimap*>(frame->FindComponent("Minimap"));
    ASSERT_NE(readMinimap, nullptr);
    EXPECT_TRUE(readMinimap->GetMaskTexture());
    EXPECT_FLOAT_EQ(readMinimap->GetMapPivotCoord(0), 100.5f);
    const auto* readViewer = dynamic_cast<TGuiModelViewer*>(frame->FindComponent("Viewer"));
    ASSERT_NE(readViewer, nullptr);
    EXPECT_EQ(readViewer->CameraDistance, 12);
    EXPECT_EQ(readViewer->SkinSuffix, "_hull");
    // The writers round as the format says: transforms to 0.001.
    EXPECT_NE(written.find("<Position X=\"10.5\" Y=\"20.25\""), std::string::npos);
    EXPECT_EQ(written.find("RightMargin"), std::string::npos);
}
