#include "sound/HornSound.h"

#include "core/FileServices.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundSampleManager.h"
#include "sound/SoundSource.h"

namespace {

constexpr int MelodicRefillSize = 32768;

}  // namespace

THornSound::THornSound(TSceneNode* parent, const std::string& fileName, bool simple)
    : TSceneNode(parent, ""), Simple(simple)
{
    if (Simple) {
        auto* source = new TSampleSoundSource(this);
        Source = source;
        source->SetBuffer(SoundSampleManager != nullptr ? SoundSampleManager->LoadSample(fileName) : nullptr);
    } else {
        auto* source = new TStreamSoundSource(this, MelodicRefillSize);
        Source = source;
        Buffer = std::make_shared<TDynamicSoundBuffer>(FileServices != nullptr ? FileServices->FindFile(fileName)
                                                                               : fileName);
        source->SetStream(Buffer);
    }
    Source->SetRollOffFactor(1.5f);
    Source->SetReferenceDistance(10);
    Source->AutoVelocity = true;
    Source->SetLooping(false);
}

// The node frees the source with its other attached objects.
THornSound::~THornSound() = default;

void THornSound::SetPlaying(bool on)
{
    if (on == Playing) return;
    Playing = on;
    if (Simple) {
        if (on) Source->Play();
        return;
    }
    if (on) {
        Source->Stop(true);
        Buffer->Loop("startloop", "endloop");
        Source->Play();
    } else {
        Buffer->Unloop();
    }
}
