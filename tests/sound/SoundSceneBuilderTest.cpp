// The sound-scene builder on the null backend: where sources go, what they
// get from the file, the start queue, and the errors that name what failed.
#include "sound/SoundSceneBuilder.h"

#include "SoundTestSupport.h"
#include "core/EngineError.h"
#include "sound/Envelope.h"
#include "sound/MotorSound.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundSource.h"
#include "support/ErrorOf.h"

#include "../../tools/OggWriter.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

class TSoundSceneBuilderTest : public testing::Test {
protected:
    void SetUp() override
    {
        Manager = MakeSoundManager(Folder);
        TWavDescription wav;
        wav.Samples = Sine(440, 0.1, wav.Rate, 1);
        WriteFile(Folder, "tick.wav", WriteWav(wav));
        WriteFile(Folder, "surf.OGG", WriteOgg(Sine(220, 0.5, 22050, 1), 1, 22050));
        Root = std::make_unique<TSceneNode>("island");
        auto* hull = new TSceneNode(Root.get(), "hull");
        new TSceneNode(new TSceneNode(hull, "deck"), "mast");
        Root->UpdateWorld(true);
    }
    void TearDown() override { StartQueuedSounds(); }

    // Builds the text as a file of that name in the folder.
    void Build(const std::string& text, const std::string& name = "Test.sound")
    {
        Folder.Write(name, text);
        TSoundSceneBuilder builder;
        builder.BuildSoundScene(Folder.Path(name), Root.get());
    }
    std::string Error(const std::string& text, const std::string& name = "Test.sound")
    {
        return ErrorOf([&] { Build(text, name); });
    }
    // The sources attached to the node, in attach order.
    static std::vector<TBasicSoundSource*> SourcesOf(const TSceneNode* node)
    {
        std::vector<TBasicSoundSource*> sources;
        for (int i = 0; i < node->GetAttachedCount(); ++i)
            if (auto* source = dynamic_cast<TBasicSoundSource*>(node->GetAttached(i))) sources.push_back(source);
        return sources;
    }
    std::string Sample(const std::string& attributes, const std::string& children = "") const
    {
        return "<SampleSource Sample=\"" + Folder.Path("tick.wav") + "\" " + attributes + ">" + children +
               "</SampleSource>";
    }

    TTempFolder Folder{"soundscene"};
    std::unique_ptr<TSoundManager> Manager;
    TSoundSampleManager Samples;
    TSoundEnvironment Environment;
    std::unique_ptr<TSceneNode> Root;  // freed first: its sources before the manager
};

// A vehicle node that keeps the motor sounds registered with it.
struct TTestVehicle final : TSceneNode, IMotorized {
    TTestVehicle() : TSceneNode("vehicle") {}
    ~TTestVehicle() override
    {
        while (!Motors.empty()) delete Motors.back();
    }
    void RegisterMotorSound(TMotorSound* sound) override { Motors.push_back(sound); }
    void UnregisterMotorSound(TMotorSound* sound) override { std::erase(Motors, sound); }
    std::vector<TMotorSound*> Motors;
};

}  // namespace

TEST_F(TSoundSceneBuilderTest, PlacesSourcesByNodeSceneNodeOrTheBuildNode)
{
    Build("<SoundScene>" + Sample("SceneNode=\"mast\"") + Sample("SceneNode=\"\"") + Sample("") +
          Sample("SceneNode=\"mast\"",
                 "<Node><Direction X=\"1\" Y=\"0\" Z=\"0\"/><Up X=\"0\" Y=\"0\" Z=\"1\"/>"
                 "<Position X=\"4\" Y=\"5\" Z=\"6\"/></Node>") +
          "</SoundScene>");
    TSceneNode* mast = Root->FindChild("mast", true);
    ASSERT_EQ(1u, SourcesOf(mast).size());
    EXPECT_TRUE(SourcesOf(mast)[0]->GetIs3D());
    // The empty name is the build node, positional; no name at all is the
    // build node, not positional.
    const std::vector<TBasicSoundSource*> onRoot = SourcesOf(Root.get());
    ASSERT_EQ(2u, onRoot.size());
    EXPECT_TRUE(onRoot[0]->GetIs3D());
    EXPECT_FALSE(onRoot[1]->GetIs3D());
    // Node wins over SceneNode: a new unnamed child of the build node.
    TSceneNode* made = Root->GetChild(Root->GetChildCount() - 1);
    EXPECT_EQ("", made->GetName());
    ASSERT_EQ(1u, SourcesOf(made).size());
    EXPECT_TRUE(SourcesOf(made)[0]->GetIs3D());
    const TVec3 position = made->GetWorldPosition(), y = made->GetWorldYAxis(), x = made->GetWorldXAxis();
    EXPECT_FLOAT_EQ(4, position.x);
    EXPECT_FLOAT_EQ(6, position.z);
    EXPECT_FLOAT_EQ(1, y.x);
    EXPECT_NEAR(-1, x.y, 1e-6f);  // (1, 0, 0) x (0, 0, 1)
}

TEST_F(TSoundSceneBuilderTest, AppliesTheSourceParameters)
{
    Build("<SoundScene>" +
          Sample("Looping=\"TRUE\" MaintainOffset=\"1\"",
                 "<Pitch Value=\"1.5\"/><Gain Value=\"0.25\"/><MaxDistance Value=\"80\"/>"
                 "<RollOffFactor Value=\"2\"/><ReferenceDistance Value=\"3\"/><ConeOuterGain Value=\"0.1\"/>"
                 "<ConeOuterAngle Value=\"200\"/><ConeInnerAngle Value=\"90\"/>") +
          "<StreamSource Stream=\"" + Folder.Path("surf.OGG") +
          "\" TimeSeek=\"0.25\" Looping=\"false\"/></SoundScene>");
    const std::vector<TBasicSoundSource*> sources = SourcesOf(Root.get());
    ASSERT_EQ(2u, sources.size());
    const TSourceParams& p = sources[0]->GetParams();
    EXPECT_FLOAT_EQ(1.5f, p.Pitch);
    EXPECT_FLOAT_EQ(0.25f, p.Gain);
    EXPECT_FLOAT_EQ(80, p.MaxDistance);
    EXPECT_FLOAT_EQ(2, p.RollOffFactor);
    EXPECT_FLOAT_EQ(3, p.ReferenceDistance);
    EXPECT_FLOAT_EQ(0.1f, p.ConeOuterGain);
    EXPECT_FLOAT_EQ(200, p.ConeOuterAngle);
    EXPECT_FLOAT_EQ(90, p.ConeInnerAngle);
    EXPECT_TRUE(sources[0]->GetLooping());
    EXPECT_TRUE(sources[0]->MaintainOffset);
    auto* stream = dynamic_cast<TStreamSoundSource*>(sources[1]);
    ASSERT_NE(nullptr, stream);
    ASSERT_NE(nullptr, stream->GetStream());
    EXPECT_NEAR(0.25f, stream->GetStream()->GetPosition(), 0.01f);
    EXPECT_FALSE(stream->GetLooping());
}

TEST_F(TSoundSceneBuilderTest, PlayingSourcesWaitForTheStartQueue)
{
    Build("<SoundScene>" + Sample("Playing=\"False\" Id=\"a\"") + Sample("Playing=\"True\" Id=\"b\"") +
          "</SoundScene>");
    const std::vector<TBasicSoundSource*> sources = SourcesOf(Root.get());
    ASSERT_EQ(2u, sources.size());
    EXPECT_FALSE(IsSoundQueued(sources[0]));
    EXPECT_TRUE(IsSoundQueued(sources[1]));
    EXPECT_FALSE(sources[1]->IsPlaying());
    StartQueuedSounds();
    EXPECT_FALSE(sources[0]->IsPlaying());
    EXPECT_TRUE(sources[1]->IsPlaying());
    EXPECT_FALSE(IsSoundQueued(sources[1]));
}

TEST_F(TSoundSceneBuilderTest, AQueuedSourceFreedBeforeTheStartLeavesTheQueue)
{
    Build("<SoundScene>" + Sample("Playing=\"1\" SceneNode=\"deck\"") + Sample("Playing=\"1\"") + "</SoundScene>");
    TSceneNode* deck = Root->FindChild("deck", true);
    TBasicSoundSource* survivor = SourcesOf(Root.get())[0];
    delete deck;  // takes its source (and the mast) with it
    StartQueuedSounds();
    EXPECT_TRUE(survivor->IsPlaying());
}

TEST_F(TSoundSceneBuilderTest, AmbientSoundsFindTheFirstSourceOfTheirIdWherevertheyStand)
{
    WriteGainMap(Folder, "gain.tga", 4, 4, 1, [](int, int) { return std::vector<uint8_t>{255}; });
    const auto ambient = [&](const std::string& id, int channel) {
        return "<AmbientSound SourceId=\"" + id + "\" HeightFromGround=\"true\"><GainMap Filename=\"" +
               Folder.Path("gain.tga") + "\" ChannelIndex=\"" + std::to_string(channel) +
               "\"/><MaxZDistance Value=\"50\"/><MaxGainHeight Value=\"4\"/><Gain Value=\"0.5\"/></AmbientSound>";
    };
    Build("<SoundScene>" + ambient("surf", 0) + Sample("Id=\"surf\" Gain=\"1\"", "<Pitch Value=\"1.5\"/>") +
          Sample("Id=\"surf\"") + "</SoundScene>");
    ASSERT_EQ(1, Environment.GetAmbientSoundCount());
    const TAmbientSound& made = Environment.GetAmbientSound(0);
    EXPECT_FLOAT_EQ(1.5f, made.GetSource()->GetPitch()) << "the first source of the Id";
    EXPECT_FALSE(made.GetSource()->GetIs3D());
    EXPECT_FLOAT_EQ(50, made.GetMaxZDistance());
    EXPECT_FLOAT_EQ(4, made.MaxGainHeight);
    EXPECT_TRUE(made.HeightFromGround);
    EXPECT_FLOAT_EQ(0.5f, made.Gain);

    EXPECT_EQ("TSoundSceneBuilder.SourceById: source with Id=\"surf\" not found",
              Error("<SoundScene>" + ambient("surf", 0) + Sample("Id=\"Surf\"") + "</SoundScene>"));
    // A channel the map does not have is refused here, not in every update.
    const std::string error = Error("<SoundScene>" + ambient("x", 1) + Sample("Id=\"x\"") + "</SoundScene>");
    EXPECT_NE(std::string::npos, error.find("ChannelIndex 1")) << error;
    EXPECT_NE(std::string::npos, error.find("gain.tga")) << error;
    EXPECT_EQ(1, Environment.GetAmbientSoundCount());
}

TEST_F(TSoundSceneBuilderTest, BanksAreRegisteredWithTheirTemplateAndSamples)
{
    Build("<SoundScene><SoundBank Name=\"clicks\" SourceCount=\"2\"><Template Is3D=\"false\" Looping=\"true\" "
          "AutoVelocity=\"1\"><Gain Value=\"0.5\"/><Pitch Value=\"2\"/></Template>"
          "<Sample Name=\"tick\" Filename=\"" +
          Folder.Path("tick.wav") + "\"/></SoundBank></SoundScene>");
    ASSERT_TRUE(Environment.HasSoundBank("CLICKS"));
    TSoundBank& bank = Environment.GetSoundBank("clicks");
    EXPECT_EQ(2, bank.GetPool().GetCount());
    TSampleSoundSource* source = bank.GetSource("tick");
    EXPECT_NE(nullptr, source->GetBuffer());
    EXPECT_FALSE(source->GetIs3D());
    EXPECT_TRUE(source->GetLooping());
    EXPECT_TRUE(source->AutoVelocity);
    EXPECT_FLOAT_EQ(0.5f, source->GetGain());
    EXPECT_FLOAT_EQ(2, source->GetPitch());
    // A bank whose sample fails to load is never registered half-filled.
    EXPECT_NE("(no error)", Error("<SoundScene><SoundBank Name=\"broken\" SourceCount=\"1\"><Sample Name=\"a\" "
                                  "Filename=\"missing.wav\"/></SoundBank></SoundScene>"));
    EXPECT_FALSE(Environment.HasSoundBank("broken"));
}

TEST_F(TSoundSceneBuilderTest, MotorsAreBuiltOnlyUnderAVehicle)
{
    const std::string motor =
        "<Motor SceneNode=\"mast\" MaintainOffset=\"1\"><StartSample>" + Folder.Path("tick.wav") +
        "</StartSample><Sample Filename=\"" + Folder.Path("tick.wav") +
        "\"><Start Value=\"0\"/><Stop Value=\"1\"/><StartPitch Value=\"0.5\"/><EndPitch Value=\"2\"/></Sample>"
        "<ReferenceDistance Value=\"7\"/></Motor>";
    const std::string error = Error("<SoundScene>" + motor + "</SoundScene>");
    EXPECT_NE(std::string::npos, error.find("Interface not supported")) << error;
    EXPECT_NE(std::string::npos, error.find("Test.sound")) << error;

    TTestVehicle vehicle;
    Folder.Write("Boat.sound", "<SoundScene>" + motor + "</SoundScene>");
    TSoundSceneBuilder builder;
    new TSceneNode(new TSceneNode(&vehicle, "deck"), "mast");
    builder.BuildSoundScene(Folder.Path("Boat.sound"), &vehicle);
    ASSERT_EQ(1u, vehicle.Motors.size());
    TMotorSound* made = vehicle.Motors[0];
    EXPECT_EQ(vehicle.FindChild("mast", true), made->GetNode());
    EXPECT_NE(nullptr, made->GetStartSample());
    ASSERT_EQ(1u, made->GetSamples().size());
    EXPECT_FLOAT_EQ(2, made->GetSamples()[0].EndPitch);
    EXPECT_FLOAT_EQ(7, made->GetLoopSource(1)->GetReferenceDistance());
    EXPECT_FLOAT_EQ(7, made->GetStartStopSource()->GetReferenceDistance());
    EXPECT_TRUE(made->GetLoopSource(0)->MaintainOffset);
    delete vehicle.FindChild("deck", false);  // the motor goes with its node and leaves its vehicle
    EXPECT_TRUE(vehicle.Motors.empty());
}

TEST_F(TSoundSceneBuilderTest, BuildsEnvelopes)
{
    Build("<SoundScene>" +
          Sample("SceneNode=\"\"",
                 "<Envelope Type=\"Sphere\"><Position X=\"0\" Y=\"0\" Z=\"0\"/>"
                 "<Radius Value=\"5\"/></Envelope>") +
          Sample("SceneNode=\"\"",
                 "<Envelope Type=\"AABOX\"><Position X=\"10\" Y=\"0\" Z=\"0\"/>"
                 "<Size X=\"2\" Y=\"2\" Z=\"2\"/></Envelope>") +
          Sample("SceneNode=\"\"",
                 "<Envelope Type=\"box\"><Position X=\"0\" Y=\"20\" Z=\"0\"/>"
                 "<Size X=\"10\" Y=\"2\" Z=\"2\"/>"
                 "<Rotation AxisX=\"0\" AxisY=\"0\" AxisZ=\"1\" Angle=\"90\"/></Envelope>") +
          Sample("SceneNode=\"\"",
                 "<Envelope Type=\"box\"><Position X=\"0\" Y=\"-20\" Z=\"0\"/>"
                 "<Size X=\"10\" Y=\"2\" Z=\"2\"/>"
                 "<Rotation AxisX=\"0\" AxisY=\"0\" AxisZ=\"1\" Angle=\"90\"/>"
                 "<Direction X=\"0\" Y=\"1\" Z=\"0\"/><Up X=\"0\" Y=\"0\" Z=\"1\"/></Envelope>") +
          "</SoundScene>");
    const std::vector<TBasicSoundSource*> sources = SourcesOf(Root.get());
    ASSERT_EQ(4u, sources.size());
    EXPECT_TRUE(sources[0]->GetEnvelope()->Contains({0, 4.9f, 0}));
    EXPECT_FALSE(sources[0]->GetEnvelope()->Contains({0, 5, 0}));
    EXPECT_TRUE(sources[1]->GetEnvelope()->Contains({11, 1, -1}));
    EXPECT_FALSE(sources[1]->GetEnvelope()->Contains({12, 0, 0}));
    // The rotation lays the long side along Y.
    EXPECT_TRUE(sources[2]->GetEnvelope()->Contains({0, 24, 0}));
    EXPECT_FALSE(sources[2]->GetEnvelope()->Contains({4, 20, 0}));
    // Direction and Up replace the rotation's orientation: the long side
    // back along X.
    EXPECT_TRUE(sources[3]->GetEnvelope()->Contains({4, -20, 0}));
    EXPECT_FALSE(sources[3]->GetEnvelope()->Contains({0, -24, 0}));
    // The box is a node under the build node and follows it.
    Root->SetLocalPosition({100, 0, 0});
    Root->UpdateWorld(true);
    EXPECT_TRUE(sources[2]->GetEnvelope()->Contains({100, 24, 0}));
}

TEST_F(TSoundSceneBuilderTest, FailuresNameWhatFailed)
{
    const std::string sphere =
        "<Envelope Type=\"sphere\"><Position X=\"0\" Y=\"0\" Z=\"0\"/><Radius Value=\"1\"/>"
        "</Envelope>";
    struct TCase {
        std::string Body;
        std::string Expected;  // a part of the message
    } cases[] = {
        {Sample("SceneNode=\"Mast\""), "TSoundSceneBuilder.FindSceneNode: SceneNode \"Mast\" not found! "},
        {"<StreamSource Stream=\"music.wav\"/>",
         "TSoundSceneBuilder.ParseStreamSource: unknown sound stream file type \".wav\". Only Ogg files supported. "},
        {"<StreamSource Stream=\"missing.ogg\"/>", "missing.ogg"},
        {Sample("SceneNode=\"\"", "<Envelope Type=\"cone\"><Position X=\"0\" Y=\"0\" Z=\"0\"/></Envelope>"),
         "TSoundSceneBuilder.ParseEnvelope: unknown envelope type \"cone\""},
        // An envelope on a source that is not positional would never be heard
        // from: the build fails, naming the file.
        {Sample("", sphere), "Envelopes.sound"},
        {"<SampleSource/>", "Envelopes.sound"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Body);
        const std::string error = Error("<SoundScene>" + c.Body + "</SoundScene>", "Envelopes.sound");
        EXPECT_NE(std::string::npos, error.find(c.Expected)) << error;
    }
    EXPECT_NE(std::string::npos, ErrorOf([&] { Build("<SoundScene>", "Broken.sound"); }).find("Broken.sound"));
    // Interface sounds have no node for a source to belong to.
    Folder.Write("NoNode.sound", "<SoundScene>" + Sample("") + "</SoundScene>");
    const std::string noNode =
        ErrorOf([&] { TSoundSceneBuilder().BuildSoundScene(Folder.Path("NoNode.sound"), nullptr); });
    EXPECT_NE(std::string::npos, noNode.find("NoNode.sound")) << noNode;
}

TEST_F(TSoundSceneBuilderTest, LogsEachBuildAndDoesNothingWhenSoundIsDisabled)
{
    TSoundLogCapture log;
    Build("<SoundScene/>", "Quiet.sound");
    EXPECT_EQ(1, log.Count("SoundSceneBuilder: === BuildSoundScene (Node=island) Quiet.sound, "));
    EXPECT_EQ(1, log.Count("SoundSceneBuilder: === BuildSoundScene ends ==="));

    Manager->Disabled = true;
    const std::string missing = Folder.Path("missing.sound");
    EXPECT_EQ("(no error)", ErrorOf([&] { CreateSoundScene(missing, nullptr); }));
    EXPECT_EQ(0, log.Count("missing.sound"));
    Manager->Disabled = false;
    EXPECT_NE(std::string::npos, ErrorOf([&] { CreateSoundScene(missing, nullptr); }).find("missing.sound"));
    EXPECT_EQ(1, log.Count("SoundSceneBuilder: === BuildSoundScene (Node=nil) " + missing + ", "));
}
