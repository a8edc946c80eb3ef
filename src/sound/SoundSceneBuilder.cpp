#include "sound/SoundSceneBuilder.h"

#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/LocalTime.h"
#include "core/PathMapping.h"
#include "core/SceneNode.h"
#include "sound/Envelope.h"
#include "sound/MotorSound.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "sound/SoundSceneFormat.h"
#include "sound/SoundSource.h"

#include <algorithm>
#include <memory>
#include <numbers>

using namespace XMLSoundScene;

namespace {

constexpr int StreamBufferSize = 0x20000;

std::vector<TBasicSoundSource*> StartQueue;  // borrowed; its sources leave it when freed

bool SoundOff() { return SoundManager == nullptr || SoundManager->Disabled; }

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("SoundSceneBuilder", text);
}

ISoundBuffer* LoadSample(const std::string& fileName)
{
    if (SoundSampleManager == nullptr) throw EEngineError("TSoundSceneBuilder: no sample manager");
    return SoundSampleManager->LoadSample(fileName);
}

}  // namespace

void TSoundSceneBuilder::BuildSoundScene(const std::string& fileName, TSceneNode* node)
{
    if (SoundOff()) return;
    if (node != nullptr)
        Log("=== BuildSoundScene (Node=" + node->GetName() + ") " + ExtractFileName(fileName) + ", " +
            LocalTimeText("%H:%M:%S") + " ===");
    else
        Log("=== BuildSoundScene (Node=nil) " + fileName + ", " + LocalTimeText("%H:%M:%S") + " ===");
    BuildNode = node;
    const TSoundSceneDocument file = LoadSoundScene(fileName);
    const TXMLSoundSceneType& root = file.Root;

    const IXMLSampleSourceTypeList samples = root.SampleSource();
    for (int i = 0; i < samples.Count(); ++i) ParseSampleSource(samples.Item(i));
    const IXMLStreamSourceTypeList streams = root.StreamSource();
    for (int i = 0; i < streams.Count(); ++i) ParseStreamSource(streams.Item(i));
    const IXMLMotorSoundTypeList motors = root.Motor();
    for (int i = 0; i < motors.Count(); ++i) ParseVehicleMotor(motors.Item(i));
    const IXMLAmbientSoundTypeList ambients = root.AmbientSound();
    for (int i = 0; i < ambients.Count(); ++i) ParseAmbientSound(ambients.Item(i));
    const IXMLSoundBankTypeList banks = root.SoundBank();
    for (int i = 0; i < banks.Count(); ++i) ParseSoundBank(banks.Item(i));
    Log("=== BuildSoundScene ends ===");
}

TSceneNode* TSoundSceneBuilder::ParseNode(const TXMLNodeType& element) const
{
    // A node without a parent would belong to nobody.
    if (BuildNode == nullptr) element.Fail("a Node needs a build node");
    const TVec3 direction = element.Direction().Value(), up = element.Up().Value();
    const TVec3 position = element.Position().Value();
    auto* node = new TSceneNode(BuildNode, "");
    node->SetOrientationYZ(direction, up);
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    return node;
}

template <class TElement>
TSoundSceneBuilder::TPlacement TSoundSceneBuilder::FindSceneNode(const TElement& element) const
{
    // Sources belong to their nodes: without one a source would be lost.
    if (BuildNode == nullptr) element.Fail("a sound source needs a build node");
    if (element.HasNode()) return {ParseNode(element.Node()), true};
    if (element.HasSceneNode()) {
        const std::string name = element.SceneNode();
        if (name.empty()) return {BuildNode, true};
        TSceneNode* found = BuildNode != nullptr ? BuildNode->FindChild(name, true) : nullptr;
        if (found == nullptr)
            throw EEngineError(Format("TSoundSceneBuilder.FindSceneNode: SceneNode \"%s\" not found! ", name.c_str()));
        return {found, true};
    }
    return {BuildNode, false};
}

void TSoundSceneBuilder::ParseSourceParams(const TXMLBasicSourceType& element, TBasicSoundSource* source,
                                           bool positional)
{
    if (element.HasPitch()) source->SetPitch(element.Pitch().Value());
    if (element.HasGain()) source->SetGain(element.Gain().Value());
    if (element.HasMaxDistance()) source->SetMaxDistance(element.MaxDistance().Value());
    if (element.HasRollOffFactor()) source->SetRollOffFactor(element.RollOffFactor().Value());
    if (element.HasReferenceDistance()) source->SetReferenceDistance(element.ReferenceDistance().Value());
    if (element.HasConeOuterGain()) source->SetConeOuterGain(element.ConeOuterGain().Value());
    if (element.HasConeOuterAngle()) source->SetConeOuterAngle(element.ConeOuterAngle().Value());
    if (element.HasConeInnerAngle()) source->SetConeInnerAngle(element.ConeInnerAngle().Value());
    if (element.HasDirectional()) source->SetDirectional(element.Directional());
    if (element.HasMaintainOffset()) source->MaintainOffset = element.MaintainOffset();
    if (element.HasEnvelope()) {
        // A source that is not positional would ignore its envelope for good.
        if (!positional) element.Envelope().Fail("an Envelope needs a Node or a SceneNode on its source");
        TEnvelopeRef envelope = ParseEnvelope(element.Envelope());
        if (envelope.Held != nullptr)
            source->SetEnvelope(std::move(envelope.Held));
        else
            source->SetEnvelope(envelope.Box);
    }
    if (element.HasId()) IdTable.push_back({element.Id(), source});
}

void TSoundSceneBuilder::ParseSampleSource(const TXMLSampleSourceType& element)
{
    const TPlacement placement = FindSceneNode(element);
    auto* source = new TSampleSoundSource(placement.Node);
    source->SetIs3D(placement.Positional);
    source->SetBuffer(LoadSample(element.Sample()));
    ParseSourceParams(element, source, placement.Positional);
    if (element.HasLooping()) source->SetLooping(element.Looping());
    if (element.HasPlaying() && element.Playing()) StartQueue.push_back(source);
}

void TSoundSceneBuilder::ParseStreamSource(const TXMLStreamSourceType& element)
{
    const TPlacement placement = FindSceneNode(element);
    auto* source = new TStreamSoundSource(placement.Node, StreamBufferSize);
    source->SetIs3D(placement.Positional);
    const std::string streamName = element.Stream();
    const std::string extension = LowerCase(ExtractFileExt(streamName));
    if (extension != ".ogg")
        throw EEngineError(
            Format("TSoundSceneBuilder.ParseStreamSource: unknown sound stream file type \"%s\". "
                   "Only Ogg files supported. ",
                   extension.c_str()));
    source->SetStream(std::make_shared<TOggSoundStream>(FindDataFile(streamName)));
    // After the attach, which rewinds the stream; the source range-checks it.
    if (element.HasTimeSeek()) source->SetPosition(element.TimeSeek());
    ParseSourceParams(element, source, placement.Positional);
    if (element.HasLooping()) source->SetLooping(element.Looping());
    if (element.HasPlaying() && element.Playing()) StartQueue.push_back(source);
}

void TSoundSceneBuilder::ParseVehicleMotor(const TXMLMotorSoundType& element)
{
    // A motor under no node at all has nothing to hang on.
    if (BuildNode == nullptr) element.Fail("a Motor needs a build node");
    const TPlacement placement = FindSceneNode(element);
    auto* owner = dynamic_cast<IMotorized*>(BuildNode);
    if (owner == nullptr)
        element.Fail("Interface not supported: the build node \"" + BuildNode->GetName() + "\" is no vehicle");
    auto* motor = new TMotorSound(placement.Node, owner);  // the node owns it
    if (element.HasStartSample()) motor->SetStartSample(LoadSample(element.StartSample()));
    if (element.HasStopSample()) motor->SetStopSample(LoadSample(element.StopSample()));
    const IXMLMotorSampleTypeList samples = element.Sample();
    for (int i = 0; i < samples.Count(); ++i) AddMotorSample(samples.Item(i), *motor);
    if (element.HasMaxDistance()) motor->SetMaxDistance(element.MaxDistance().Value());
    if (element.HasRollOffFactor()) motor->SetRollOffFactor(element.RollOffFactor().Value());
    if (element.HasReferenceDistance()) motor->SetReferenceDistance(element.ReferenceDistance().Value());
    if (element.HasConeOuterGain()) motor->SetConeOuterGain(element.ConeOuterGain().Value());
    if (element.HasConeOuterAngle()) motor->SetConeOuterAngle(element.ConeOuterAngle().Value());
    if (element.HasConeInnerAngle()) motor->SetConeInnerAngle(element.ConeInnerAngle().Value());
    if (element.HasDirectional()) motor->SetDirectional(element.Directional());
    if (element.HasMaintainOffset()) motor->SetMaintainOffset(element.MaintainOffset());
    if (element.HasEnvelope()) {
        if (!placement.Positional) element.Envelope().Fail("an Envelope needs a Node or a SceneNode on its Motor");
        TEnvelopeRef envelope = ParseEnvelope(element.Envelope());
        if (envelope.Held != nullptr)
            motor->SetEnvelope(std::move(envelope.Held));
        else
            motor->SetEnvelope(envelope.Box);
    }
}

void TSoundSceneBuilder::AddMotorSample(const TXMLMotorSampleType& element, TMotorSound& motor)
{
    ISoundBuffer* sample = LoadSample(element.Filename());
    motor.AddMotorSample(sample, element.Start().Value(), element.Stop().Value(), element.StartPitch().Value(),
                         element.EndPitch().Value());
}

void TSoundSceneBuilder::ParseAmbientSound(const TXMLAmbientSoundType& element)
{
    TBasicSoundSource* source = SourceById(element.SourceId());
    if (SoundEnvironment == nullptr) throw EEngineError("TSoundSceneBuilder: no sound environment");
    const TXMLGainMapType map = element.GainMap();
    TAmbientSound& ambient =
        SoundEnvironment->AddAmbientSound(source, FindDataFile(map.Filename()), map.ChannelIndex());
    ambient.SetMaxZDistance(element.MaxZDistance().Value());
    ambient.MaxGainHeight = element.MaxGainHeight().Value();
    ambient.HeightFromGround = element.HeightFromGround();
    if (element.HasGain()) ambient.Gain = element.Gain().Value();
}

void TSoundSceneBuilder::ParseSoundBank(const TXMLSoundBankType& element)
{
    if (SoundEnvironment == nullptr) throw EEngineError("TSoundSceneBuilder: no sound environment");
    auto bank = std::make_unique<TSoundBank>(element.SourceCount(), BuildNode);
    if (element.HasTemplate()) {
        const TXMLSourceParamsType t = element.Template();
        TSourceTemplate& target = bank->GetPool().Template;
        if (t.HasPitch()) target.Pitch = t.Pitch().Value();
        if (t.HasGain()) target.Gain = t.Gain().Value();
        if (t.HasMaxDistance()) target.MaxDistance = t.MaxDistance().Value();
        if (t.HasRollOffFactor()) target.RollOffFactor = t.RollOffFactor().Value();
        if (t.HasReferenceDistance()) target.ReferenceDistance = t.ReferenceDistance().Value();
        if (t.HasConeOuterGain()) target.ConeOuterGain = t.ConeOuterGain().Value();
        if (t.HasConeOuterAngle()) target.ConeOuterAngle = t.ConeOuterAngle().Value();
        if (t.HasConeInnerAngle()) target.ConeInnerAngle = t.ConeInnerAngle().Value();
        if (t.HasDirectional()) target.Directional = t.Directional();
        if (t.HasIs3D()) target.Is3D = t.Is3D();
        if (t.HasAutoVelocity()) target.AutoVelocity = t.AutoVelocity();
        if (t.HasLooping()) target.Looping = t.Looping();
        if (t.HasMaintainOffset()) target.MaintainOffset = t.MaintainOffset();
    }
    const IXMLSoundBankSampleTypeList samples = element.Sample();
    for (int i = 0; i < samples.Count(); ++i) {
        const TXMLSoundBankSampleType sample = samples.Item(i);
        bank->AddSampleFile(sample.Name(), sample.Filename());
    }
    // Registered only now: a bank that callers can find has its samples.
    SoundEnvironment->AddSoundBank(element.Name(), std::move(bank));
}

TSoundSceneBuilder::TEnvelopeRef TSoundSceneBuilder::ParseEnvelope(const TXMLEnvelopeType& element) const
{
    const std::string type = LowerCase(element.Type());
    const TVec3 centre = element.Position().Value();
    TEnvelopeRef envelope;
    if (type == "sphere") {
        envelope.Held = std::make_shared<TSphereEnvelope>(centre, element.Radius().Value());
    } else if (type == "aabox") {
        envelope.Held = std::make_shared<TAABoxEnvelope>(centre, element.Size().Value());
    } else if (type == "box") {
        // A box node without a parent would belong to nobody.
        if (BuildNode == nullptr) element.Fail("a box Envelope needs a build node");
        auto* box = new TBoxEnvelope(BuildNode, element.Size().Value());
        box->SetLocalPosition(centre);
        if (element.HasRotation()) {
            const TXMLRotationType rotation = element.Rotation();
            box->RotateAboutAxisXYZ(rotation.AxisX(), rotation.AxisY(), rotation.AxisZ(),
                                    rotation.Angle() * std::numbers::pi_v<float> / 180.0f);
        }
        if (element.HasDirection() && element.HasUp())
            box->SetOrientationYZ(element.Direction().Value(), element.Up().Value());
        box->UpdateWorld(true);
        envelope.Box = box;
    } else {
        throw EEngineError(Format("TSoundSceneBuilder.ParseEnvelope: unknown envelope type \"%s\"", type.c_str()));
    }
    return envelope;
}

TBasicSoundSource* TSoundSceneBuilder::SourceById(const std::string& id) const
{
    for (const TSourceIdPair& pair : IdTable)
        if (pair.Id == id) return pair.Source;
    throw EEngineError(Format("TSoundSceneBuilder.SourceById: source with Id=\"%s\" not found", id.c_str()));
}

void CreateSoundScene(const std::string& fileName, TSceneNode* node)
{
    if (SoundOff()) return;
    TSoundSceneBuilder builder;
    builder.BuildSoundScene(fileName, node);
}

void StartQueuedSounds()
{
    // Taken first, so that the queue is empty even if a Play raises.
    std::vector<TBasicSoundSource*> queued;
    queued.swap(StartQueue);
    for (TBasicSoundSource* source : queued) source->Play();
}

bool IsSoundQueued(const TBasicSoundSource* source)
{
    return std::find(StartQueue.begin(), StartQueue.end(), source) != StartQueue.end();
}

void ForgetQueuedSound(const TBasicSoundSource* source) { std::erase(StartQueue, source); }
