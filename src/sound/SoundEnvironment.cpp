#include "sound/SoundEnvironment.h"

#include "core/EngineError.h"

TSoundEnvironment* SoundEnvironment = nullptr;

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
