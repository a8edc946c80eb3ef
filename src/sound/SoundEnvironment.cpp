#include "sound/SoundEnvironment.h"

#include "core/EngineError.h"
#include "sound/SoundManager.h"

TSoundEnvironment* SoundEnvironment = nullptr;

namespace {

bool SoundDisabled() { return SoundManager == nullptr || SoundManager->Disabled; }

}  // namespace

TSoundEnvironment::TSoundEnvironment()
{
    if (SoundEnvironment != nullptr)
        throw EEngineError(
            "TSoundEnvironment.Create: trying create multiple instances of TSoundEnvironment singleton.");
    SoundEnvironment = this;
}

TSoundEnvironment::~TSoundEnvironment()
{
    if (SoundEnvironment == this) SoundEnvironment = nullptr;
}

void TSoundEnvironment::Update(float /*dt*/) {}

void TSoundEnvironment::Clear() {}

bool TSoundEnvironment::HasSoundBank(const std::string& /*name*/) const { return false; }

void TSoundEnvironment::PlayInterfaceSound(const std::string& /*name*/)
{
    if (SoundDisabled()) return;
    // The banks come with the sound environment proper; until then the
    // request is heard by nobody.
}
