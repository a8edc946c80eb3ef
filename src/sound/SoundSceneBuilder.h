// The sound-scene builder: turns one ".sound" file into live sound objects
// under one scene node (nullptr for the interface sounds).
//
// A builder serves one file; its caller owns it. It owns nothing it builds:
// sources belong to their scene nodes, box envelopes are nodes under the
// build node, sphere and axis-aligned envelopes are held by their sources.
// Sample and stream sources are built; motors, ambient sounds and banks are
// not yet (the sound environment keeps none): an ambient sound's source Id is
// still looked up, so a dangling reference fails the build as it will then.
//
// Sources marked as playing wait in the process-wide start queue, which does
// not own them (a source freed while queued leaves it) and which
// StartQueuedSounds plays and empties when a game session starts.
#pragma once

#include <string>
#include <vector>

class TBasicSoundSource;
class TSceneNode;

namespace XMLSoundScene {
class TXMLBasicSourceType;
class TXMLEnvelopeType;
class TXMLNodeType;
class TXMLSampleSourceType;
class TXMLStreamSourceType;
class TXMLAmbientSoundType;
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

    TPlacement FindSceneNode(const XMLSoundScene::TXMLBasicSourceType& element) const;
    TSceneNode* ParseNode(const XMLSoundScene::TXMLNodeType& element) const;
    void ParseSourceParams(const XMLSoundScene::TXMLBasicSourceType& element, TBasicSoundSource* source,
                           bool positional);
    void ParseSampleSource(const XMLSoundScene::TXMLSampleSourceType& element);
    void ParseStreamSource(const XMLSoundScene::TXMLStreamSourceType& element);
    void ParseAmbientSound(const XMLSoundScene::TXMLAmbientSoundType& element);
    void ParseEnvelope(const XMLSoundScene::TXMLEnvelopeType& element, TBasicSoundSource* source) const;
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
