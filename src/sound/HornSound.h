// A vehicle's horn: a node under the vehicle with one source on it, either a
// plain sample played once per press or a melodic sound that loops between
// its markers "startloop" and "endloop" while held and plays its tail when
// released.
//
// Owned by its parent like any node; the node owns the source, the source
// (melodic) the marked WAV data.
#pragma once

#include "core/SceneNode.h"

#include <memory>
#include <string>

class TBasicSoundSource;
class TDynamicSoundBuffer;

class THornSound : public TSceneNode {
public:
    // simple: a sample through the sample cache; else the resolved WAV file
    // with its markers. Errors of the readers pass out.
    THornSound(TSceneNode* parent, const std::string& fileName, bool simple);
    ~THornSound() override;

    // Nothing when unchanged.
    void SetPlaying(bool on);
    bool IsPlaying() const { return Playing; }
    bool IsSimple() const { return Simple; }
    TBasicSoundSource* GetSource() const { return Source; }

private:
    bool Playing = false;
    std::shared_ptr<TDynamicSoundBuffer> Buffer;  // melodic only
    TBasicSoundSource* Source = nullptr;          // the node owns it
    bool Simple;
};
