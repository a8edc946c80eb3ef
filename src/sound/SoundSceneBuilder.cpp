#include "sound/SoundSceneBuilder.h"

#include "sound/SoundManager.h"

void TSoundSceneBuilder::BuildSoundScene(const std::string& /*fileName*/, TSceneNode* /*node*/) {}

void CreateSoundScene(const std::string& fileName, TSceneNode* node)
{
    if (SoundManager != nullptr && SoundManager->Disabled) return;
    TSoundSceneBuilder builder;
    builder.BuildSoundScene(fileName, node);
}
