// Stands in for the sound manager until the sound work replaces it: it reads
// whether sound is disabled and keeps the listener and suspension state, but
// opens no device and plays nothing yet.
//
// One instance, owned by the engine and reached through SoundManager. It owns
// its own listener node; a node handed to SetListenerNode is borrowed.
#pragma once

#include <memory>

class TIniFile;
class TSceneNode;

class TSoundManager {
public:
    // A second instance raises EEngineError.
    TSoundManager();
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    bool Disabled = false;  // [Sound] Disabled: the engine skips the sound step
    bool Suspended = false;
    float MasterGain = 1.0f;
    float MusicGain = 1.0f;  // of the music source, kept for when it is made

    // Reads [Sound] of the engine's Engine.ini.
    void Initialize(const TIniFile& engineIni);
    // One sound step.
    void Update(float dt);
    // Nothing when sound is disabled.
    void SetSuspended(bool suspended);
    // The listener follows the node; nullptr selects the manager's own node.
    void SetListenerNode(TSceneNode* node);
    TSceneNode* GetListenerNode() const { return ListenerNode; }

private:
    std::unique_ptr<TSceneNode> OwnListenerNode;
    TSceneNode* ListenerNode;
};

extern TSoundManager* SoundManager;
