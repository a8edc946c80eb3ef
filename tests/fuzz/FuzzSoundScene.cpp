// Sound-scene files read through every getter of their binding, then built
// under a node of their own (the samples they name mostly do not exist).
#include "FuzzSupport.h"

#include "core/SceneNode.h"
#include "sound/SoundSceneBuilder.h"
#include "sound/SoundSceneFormat.h"

#include <memory>

using namespace XMLSoundScene;

namespace {

template <class TRead>
void Read(TRead&& read)
{
    Fuzz::Expect([&] { read(); });
}

void ReadEnvelope(const TXMLEnvelopeType& envelope)
{
    Read([&] { (void)envelope.Type(); });
    Read([&] { (void)envelope.Position().Value(); });
    Read([&] {
        const TXMLRotationType rotation = envelope.Rotation();
        (void)(rotation.AxisX() + rotation.AxisY() + rotation.AxisZ() + rotation.Angle());
    });
    Read([&] { (void)envelope.Direction().Value(); });
    Read([&] { (void)envelope.Up().Value(); });
    Read([&] { (void)envelope.Size().Value(); });
    Read([&] { (void)envelope.Radius().Value(); });
}

void ReadParams(const TXMLSourceParamsType& params)
{
    Read([&] { (void)(params.Looping() || params.Directional() || params.MaintainOffset()); });
    Read([&] { (void)(params.Is3D() || params.AutoVelocity()); });
    Read([&] { (void)(params.Pitch().Value() + params.Gain().Value() + params.MaxDistance().Value()); });
    Read([&] { (void)(params.RollOffFactor().Value() + params.ReferenceDistance().Value()); });
    Read([&] {
        (void)(params.ConeOuterGain().Value() + params.ConeOuterAngle().Value() + params.ConeInnerAngle().Value());
    });
}

void ReadBasic(const TXMLBasicSourceType& source)
{
    ReadParams(source);
    Read([&] { (void)(source.SceneNode() + source.Id()); });
    Read([&] { (void)source.Playing(); });
    Read([&] {
        const TXMLNodeType node = source.Node();
        Read([&] { (void)node.Direction().Value(); });
        Read([&] { (void)node.Up().Value(); });
        Read([&] { (void)node.Position().Value(); });
    });
    Read([&] { ReadEnvelope(source.Envelope()); });
}

void ReadAll(const TXMLSoundSceneType& root)
{
    for (int i = 0; i < root.SampleSource().Count(); ++i) {
        const TXMLSampleSourceType source = root.SampleSource().Item(i);
        ReadBasic(source);
        Read([&] { (void)source.Sample(); });
    }
    for (int i = 0; i < root.StreamSource().Count(); ++i) {
        const TXMLStreamSourceType source = root.StreamSource().Item(i);
        ReadBasic(source);
        Read([&] { (void)(source.Stream()); });
        Read([&] { (void)(source.TimeSeek()); });
    }
    for (int i = 0; i < root.Motor().Count(); ++i) {
        const TXMLMotorSoundType motor = root.Motor().Item(i);
        Read([&] { (void)(motor.SceneNode() + motor.StartSample() + motor.StopSample()); });
        Read([&] { (void)(motor.Directional() || motor.MaintainOffset()); });
        for (int j = 0; j < motor.Sample().Count(); ++j)
            Read([&] {
                const TXMLMotorSampleType sample = motor.Sample().Item(j);
                (void)sample.Filename();
                (void)(sample.Start().Value() + sample.Stop().Value() + sample.StartPitch().Value() +
                       sample.EndPitch().Value());
            });
        Read([&] { (void)(motor.MaxDistance().Value() + motor.ConeInnerAngle().Value()); });
        Read([&] { ReadEnvelope(motor.Envelope()); });
    }
    for (int i = 0; i < root.AmbientSound().Count(); ++i) {
        const TXMLAmbientSoundType ambient = root.AmbientSound().Item(i);
        Read([&] { (void)(ambient.SourceId() + ambient.GainMap().Filename()); });
        Read([&] { (void)(ambient.GainMap().ChannelIndex() + ambient.HeightFromGround()); });
        Read(
            [&] { (void)(ambient.MaxZDistance().Value() + ambient.MaxGainHeight().Value() + ambient.Gain().Value()); });
    }
    for (int i = 0; i < root.SoundBank().Count(); ++i) {
        const TXMLSoundBankType bank = root.SoundBank().Item(i);
        Read([&] { (void)(bank.Name() + std::to_string(bank.SourceCount())); });
        Read([&] { ReadParams(bank.Template()); });
        for (int j = 0; j < bank.Sample().Count(); ++j)
            Read([&] { (void)(bank.Sample().Item(j).Name() + bank.Sample().Item(j).Filename()); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.sound");
    Fuzz::Expect([&] {
        const TSoundSceneDocument file = LoadSoundScene(path);
        ReadAll(file.Root);
    });
    {
        auto node = std::make_unique<TSceneNode>("fuzz");
        new TSceneNode(node.get(), "child");
        Fuzz::Expect([&] {
            TSoundSceneBuilder builder;
            builder.BuildSoundScene(path, node.get());
        });
    }
    StartQueuedSounds();
    return 0;
}
