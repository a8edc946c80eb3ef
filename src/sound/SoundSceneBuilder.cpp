#include "sound/SoundSceneBuilder.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "sound/Envelope.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "sound/SoundSceneFormat.h"
#include "sound/SoundSource.h"

#include <algorithm>
#include <cctype>
#include <ctime>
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

std::string TimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string WithoutFolder(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LowerExtension(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(fileName.substr(dot));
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
        Log("=== BuildSoundScene (Node=" + node->GetName() + ") " + WithoutFolder(fileName) + ", " + TimeOfDay() +
            " ===");
    else
        Log("=== BuildSoundScene (Node=nil) " + fileName + ", " + TimeOfDay() + " ===");
    BuildNode = node;
    const TSoundSceneDocument file = LoadSoundScene(fileName);
    const TXMLSoundSceneType& root = file.Root;

    const IXMLSampleSourceTypeList samples = root.SampleSource();
    for (int i = 0; i < samples.Count(); ++i) ParseSampleSource(samples.Item(i));
    const IXMLStreamSourceTypeList streams = root.StreamSource();
    for (int i = 0; i < streams.Count(); ++i) ParseStreamSource(streams.Item(i));
    const IXMLAmbientSoundTypeList ambients = root.AmbientSound();
    for (int i = 0; i < ambients.Count(); ++i) ParseAmbientSound(ambients.Item(i));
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

TSoundSceneBuilder::TPlacement TSoundSceneBuilder::FindSceneNode(const TXMLBasicSourceType& element) const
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
        ParseEnvelope(element.Envelope(), source);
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
    const std::string extension = LowerExtension(streamName);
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

void TSoundSceneBuilder::ParseAmbientSound(const TXMLAmbientSoundType& element)
{
    (void)SourceById(element.SourceId());
}

void TSoundSceneBuilder::ParseEnvelope(const TXMLEnvelopeType& element, TBasicSoundSource* source) const
{
    const std::string type = Lower(element.Type());
    const TVec3 centre = element.Position().Value();
    if (type == "sphere") {
        source->SetEnvelope(std::make_shared<TSphereEnvelope>(centre, element.Radius().Value()));
    } else if (type == "aabox") {
        source->SetEnvelope(std::make_shared<TAABoxEnvelope>(centre, element.Size().Value()));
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
        source->SetEnvelope(box);
    } else {
        throw EEngineError(Format("TSoundSceneBuilder.ParseEnvelope: unknown envelope type \"%s\"", type.c_str()));
    }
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
