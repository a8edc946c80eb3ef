// Sticker files through their binding: the demo boat's stickers in document
// order, the values read only on demand, and the errors that name the file.
#include "scene/StickerFormat.h"

#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace XMLStickers;

namespace {

TStickersDocument Text(const std::string& body)
{
    return LoadStickersFromText("<Stickers>" + body + "</Stickers>", "boat9stickers.xml");
}

}  // namespace

TEST(StickerFormat, TheDemoBoatsStickersComeInDocumentOrder)
{
    const TStickersDocument file = LoadStickers(std::string(SEAWAY_DEMO_DIR) + "/Data/boat1stickers.xml");
    ASSERT_EQ(file.Root.Count(), 3);
    EXPECT_EQ(file.Root.Sticker(0).Name(), "logo");
    EXPECT_EQ(file.Root.Sticker(1).Name(), "number");
    const TXMLStickerType last = file.Root.Sticker(2);
    EXPECT_EQ(last.Name(), "number");
    EXPECT_FLOAT_EQ(last.Position().Y(), -0.96f);
    EXPECT_FLOAT_EQ(last.Rotation().X(), 1);
    EXPECT_FLOAT_EQ(last.Rotation().Angle(), -90);
    EXPECT_FLOAT_EQ(last.Scale().X(), 0.4f);
    EXPECT_EQ(StickerImageFileName(3, "logo"), "sticker3_logo.tga");
    EXPECT_EQ(ErrorOf([&] { file.Root.Sticker(3); }), file.Document->FileName() + ": /Stickers: no sticker 3 of 3");
}

TEST(StickerFormat, ValuesThatAReaderNeverAsksForMayBeAbsent)
{
    // A zero axis without "Angle", a "Scale" without "Z", no "Name".
    const TStickersDocument file = Text(
        "<Sticker><Position X=\"1\" Y=\"2\" Z=\"3\"/>"
        "<Rotation X=\"0\" Y=\"0\" Z=\"0\"/><Scale X=\"0.5\" Y=\"0.25\"/></Sticker>");
    const TXMLStickerType sticker = file.Root.Sticker(0);
    EXPECT_EQ(sticker.Name(), "");
    EXPECT_FLOAT_EQ(sticker.Position().Z(), 3);
    EXPECT_FLOAT_EQ(sticker.Rotation().X() + sticker.Rotation().Y() + sticker.Rotation().Z(), 0);
    EXPECT_FLOAT_EQ(sticker.Scale().X(), 0.5f);
    EXPECT_FLOAT_EQ(sticker.Scale().Y(), 0.25f);
    EXPECT_EQ(ErrorOf([&] { sticker.Rotation().Angle(); }),
              "boat9stickers.xml: /Stickers/Sticker/Rotation: missing attribute \"Angle\"");
    EXPECT_EQ(Text("").Root.Count(), 0);
}

TEST(StickerFormat, BadFilesAndNumbersNameTheFile)
{
    const TTempFolder folder("stickers");
    folder.Write("wrongroot.xml", "<BoatAssembly/>");
    folder.Write("truncated.xml", "<Stickers><Sticker");
    const struct {
        std::string File;
        const char* Message;
    } files[] = {
        {"wrongroot.xml", "wrongroot.xml: root element is <BoatAssembly>, expected <Stickers>"},
        {"truncated.xml", "truncated.xml: XML error"},
        {"none.xml", "File not found: "},
    };
    for (const auto& f : files) {
        const std::string error = ErrorOf([&] { LoadStickers(folder.Path(f.File)); });
        EXPECT_NE(error.find(f.Message), std::string::npos) << error;
        EXPECT_NE(error.find(f.File), std::string::npos) << error;
    }
    const TStickersDocument file =
        Text("<Sticker Name=\"a\"/><Sticker Name=\"b\"><Position X=\"1\" Y=\"up\"/></Sticker>");
    EXPECT_EQ(ErrorOf([&] { file.Root.Sticker(1).Position().Y(); }),
              "boat9stickers.xml: /Stickers/Sticker[2]/Position: attribute \"Y\": \"up\" is not a number");
    EXPECT_EQ(ErrorOf([&] { file.Root.Sticker(0).Scale(); }),
              "boat9stickers.xml: /Stickers/Sticker[1]: missing element <Scale>");
}
