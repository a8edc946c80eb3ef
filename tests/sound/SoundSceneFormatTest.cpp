// The ".sound" binding: five independent lists in document order, "Sample"
// read by its parent, numbers whatever the locale, required items raising
// with the file's name.
#include "sound/SoundSceneFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

using namespace XMLSoundScene;

namespace {

// German number formatting for one test, generated when not installed.
class TCommaLocale {
public:
    TCommaLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            Active = true;
            return;
        }
        Folder = std::make_unique<TTempFolder>("locale");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + Folder->Root + "de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            setenv("LOCPATH", Folder->Root.c_str(), 1);
            Active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    ~TCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (Folder) unsetenv("LOCPATH");
    }

    bool Active = false;

private:
    std::unique_ptr<TTempFolder> Folder;
};

}  // namespace

TEST(SoundSceneFormat, AnEmptyRootGivesFiveEmptyLists)
{
    const TSoundSceneDocument file = LoadSoundSceneFromText("<SoundScene><Other/></SoundScene>", "Empty.sound");
    EXPECT_EQ(0, file.Root.StreamSource().Count());
    EXPECT_EQ(0, file.Root.SampleSource().Count());
    EXPECT_EQ(0, file.Root.Motor().Count());
    EXPECT_EQ(0, file.Root.AmbientSound().Count());
    EXPECT_EQ(0, file.Root.SoundBank().Count());
}

TEST(SoundSceneFormat, ListsKeepDocumentOrderAndSampleIsReadByItsParent)
{
    const TSoundSceneDocument file = LoadSoundSceneFromText(R"(<SoundScene>
  <SampleSource Sample="a.wav" Id="first" Looping="true" Playing="0"><Gain Value="0.5"/></SampleSource>
  <Motor SceneNode="hull">
    <StartSample>start.wav</StartSample>
    <Sample Filename="idle.wav"><Start Value="0"/><Stop Value="0.4"/><StartPitch Value="0.8"/><EndPitch Value="1.2"/></Sample>
    <Sample Filename="full.wav"><Start Value="0.3"/><Stop Value="1"/><StartPitch Value="1"/><EndPitch Value="2"/></Sample>
  </Motor>
  <SoundBank Name="generic" SourceCount="3"><Sample Name="thud" Filename="thud.wav"/></SoundBank>
  <SampleSource Sample="b.ogg"><Envelope Type="AaBox"><Position X="1" Y="2" Z="3"/><Size X="4" Y="5" Z="6"/></Envelope></SampleSource>
  <StreamSource Stream="surf.OGG" TimeSeek="12.5"/>
</SoundScene>)",
                                                            "Order.sound");
    const TXMLSoundSceneType& root = file.Root;
    ASSERT_EQ(2, root.SampleSource().Count());
    const TXMLSampleSourceType first = root.SampleSource().Item(0), second = root.SampleSource().Item(1);
    EXPECT_EQ("a.wav", first.Sample());
    EXPECT_EQ("first", first.Id());
    EXPECT_TRUE(first.Looping());
    EXPECT_FALSE(first.Playing());
    EXPECT_FLOAT_EQ(0.5f, first.Gain().Value());
    EXPECT_FALSE(first.HasPitch());
    EXPECT_FALSE(first.HasEnvelope());
    EXPECT_EQ("b.ogg", second.Sample());
    EXPECT_FALSE(second.HasId());
    EXPECT_EQ("AaBox", second.Envelope().Type());
    EXPECT_FLOAT_EQ(5, second.Envelope().Size().Y());

    ASSERT_EQ(1, root.Motor().Count());
    const TXMLMotorSoundType motor = root.Motor().Item(0);
    EXPECT_EQ("start.wav", motor.StartSample());
    EXPECT_FALSE(motor.HasStopSample());
    ASSERT_EQ(2, motor.Sample().Count());
    EXPECT_EQ("full.wav", motor.Sample().Item(1).Filename());
    EXPECT_FLOAT_EQ(0.3f, motor.Sample().Item(1).Start().Value());
    EXPECT_FLOAT_EQ(2, motor.Sample().Item(1).EndPitch().Value());

    ASSERT_EQ(1, root.SoundBank().Count());
    EXPECT_EQ(3, root.SoundBank().Item(0).SourceCount());
    ASSERT_EQ(1, root.SoundBank().Item(0).Sample().Count());
    EXPECT_EQ("thud", root.SoundBank().Item(0).Sample().Item(0).Name());
    EXPECT_EQ(1, root.StreamSource().Count());
    EXPECT_EQ(0, root.AmbientSound().Count());
}

TEST(SoundSceneFormat, NumbersReadTheSameUnderACommaDecimalLocale)
{
    TCommaLocale locale;
    if (!locale.Active) GTEST_SKIP() << "no German locale available and localedef failed";
    const TSoundSceneDocument file = LoadSoundSceneFromText(
        R"(<SoundScene><StreamSource Stream="m.ogg" TimeSeek="12.5"><Pitch Value="0.75"/></StreamSource></SoundScene>)",
        "Locale.sound");
    EXPECT_FLOAT_EQ(12.5f, file.Root.StreamSource().Item(0).TimeSeek());
    EXPECT_FLOAT_EQ(0.75f, file.Root.StreamSource().Item(0).Pitch().Value());

    // Written with a point too.
    const TXMLStreamSourceType added = file.Root.StreamSource().Add();
    added.SetTimeSeek(12.5f);
    EXPECT_NE(std::string::npos, file.Document->SaveText().find("TimeSeek=\"12.5\""));
}

TEST(SoundSceneFormat, ListsInsertAtAnIndexAndRequiredItemsNameTheFile)
{
    const TSoundSceneDocument file = LoadSoundSceneFromText(
        R"(<SoundScene><SampleSource Sample="a.wav"/><SampleSource/></SoundScene>)", "Req.sound");
    file.Root.SampleSource().Insert(1).SetSample("between.wav");
    ASSERT_EQ(3, file.Root.SampleSource().Count());
    EXPECT_EQ("between.wav", file.Root.SampleSource().Item(1).Sample());

    const std::string error = ErrorOf<EEngineError>([&] { (void)file.Root.SampleSource().Item(2).Sample(); });
    EXPECT_NE(std::string::npos, error.find("Req.sound")) << error;
    EXPECT_NE(std::string::npos, error.find("Sample")) << error;
    EXPECT_NE(std::string::npos,
              ErrorOf([] { (void)LoadSoundSceneFromText("<Scene/>", "Wrong.sound"); }).find("Wrong.sound"));
}
