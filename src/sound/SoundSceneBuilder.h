// Stands in for the sound-scene builder until the sound work replaces it:
// the scene builder and the game scene already call it where sound scenes
// are built, and it returns at once, building nothing.
//
// A builder serves one build; the caller owns it. The node is borrowed.
#pragma once

#include <string>

class TSceneNode;

class TSoundSceneBuilder {
public:
    // Builds the sound-scene file under the node (nullptr: interface sounds).
    void BuildSoundScene(const std::string& fileName, TSceneNode* node);
};

// Unless sound is disabled, builds the file under the node with a builder of
// its own.
void CreateSoundScene(const std::string& fileName, TSceneNode* node);
