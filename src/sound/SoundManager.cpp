#include "sound/SoundManager.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"

TSoundManager* SoundManager = nullptr;

TSoundManager::TSoundManager()
{
    if (SoundManager != nullptr)
        throw EEngineError("TSoundManager.Create: trying create multiple instances of TSoundManager singleton.");
    OwnListenerNode = std::make_unique<TSceneNode>("SoundListener");
    ListenerNode = OwnListenerNode.get();
    SoundManager = this;
}

TSoundManager::~TSoundManager()
{
    if (SoundManager == this) SoundManager = nullptr;
}

void TSoundManager::Initialize(const TIniFile& engineIni) { Disabled = engineIni.ReadBool("Sound", "Disabled", false); }

void TSoundManager::Update(float /*dt*/) {}

void TSoundManager::SetSuspended(bool suspended)
{
    if (Disabled) return;
    Suspended = suspended;
}

void TSoundManager::SetListenerNode(TSceneNode* node) { ListenerNode = node != nullptr ? node : OwnListenerNode.get(); }
