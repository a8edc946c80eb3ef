// The sound-scene builder: turns one ".sound" file into live sound objects
// under one scene node (nullptr for the interface sounds).
//
// A builder serves one file; its caller owns it. It owns nothing it builds:
// sources belong to their scene nodes, box envelopes are nodes under the
// build node, sphere and axis-aligned envelopes are held by their sources.
// Motor sounds belong to their nodes, ambient sounds and banks to the sound
// environment; a bank is registered only once its samples are in.
//
// Sources marked as playing wait in the process-wide start queue, which does
// not own them (a source freed while queued leaves it) and which
// StartQueuedSounds plays and empties when a game session starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IEnvelope;
class TBasicSoundSource;
class TMotorSound;
class TSceneNode;

namespace XMLSoundScene {
class TXMLBasicSourceType;
class TXMLEnvelopeType;
class TXMLNodeType;
class TXMLSampleSourceType;
class TXMLStreamSourceType;
class TXMLAmbientSoundType;
class TXMLMotorSoundType;
class TXMLMotorSampleType;
class TXMLSoundBankType;
}  // namespace XMLSoundScene

class TSoundSceneBuilder {
public:
    // Builds the file under the node; nothing while sound is disabled or no
    // sound manager exists. Errors pass out as EEngineError; what was built
    // before stays attached.
    void BuildSoundScene(const std::string& fileName, TSceneNode* node);

private:
    struct TSourceIdPair {
        std::string Id;
        TBasicSoundSource* Source;
    };
    struct TPlacement {
        TSceneNode* Node;
        bool Positional;
    };

    // Over a source or a motor element.
    template <class TElement>
    TPlacement FindSceneNode(const TElement& element) const;
    TSceneNode* ParseNode(const XMLSoundScene::TXMLNodeType& element) const;
    void ParseSourceParams(const XMLSoundScene::TXMLBasicSourceType& element, TBasicSoundSource* source,
                           bool positional);
    void ParseSampleSource(const XMLSoundScene::TXMLSampleSourceType& element);
    void ParseStreamSource(const XMLSoundScene::TXMLStreamSourceType& element);
    void ParseVehicleMotor(const XMLSoundScene::TXMLMotorSoundType& element);
    void AddMotorSample(const XMLSoundScene::TXMLMotorSampleType& element, TMotorSound& motor);
    void ParseAmbientSound(const XMLSoundScene::TXMLAmbientSoundType& element);
    void ParseSoundBank(const XMLSoundScene::TXMLSoundBankType& element);
    // A sphere or axis-aligned box is held by whoever takes it; a box is a
    // node under the build node.
    struct TEnvelopeRef {
        IEnvelope* Box = nullptr;
        std::shared_ptr<IEnvelope> Held;
    };
    TEnvelopeRef ParseEnvelope(const XMLSoundScene::TXMLEnvelopeType& element) const;
    TBasicSoundSource* SourceById(const std::string& id) const;

    TSceneNode* BuildNode = nullptr;
    std::vector<TSourceIdPair> IdTable;  // in build order; Ids need not be unique
};

// Unless sound is disabled, builds the file under the node with a builder of
// its own.
void CreateSoundScene(const std::string& fileName, TSceneNode* node);

// Plays every queued source in queue order, then empties the queue.
void StartQueuedSounds();
// Whether the source waits in the start queue.
bool IsSoundQueued(const TBasicSoundSource* source);
// Drops the source from the queue (its destructor calls this).
void ForgetQueuedSound(const TBasicSoundSource* source);
