#include "sound/SoundSampleManager.h"

#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"
#include "sound/SoundManager.h"

TSoundSampleManager* SoundSampleManager = nullptr;

TSoundSampleManager::TSoundSampleManager()
{
    if (SoundSampleManager == nullptr) SoundSampleManager = this;
}

TSoundSampleManager::~TSoundSampleManager()
{
    if (SoundSampleManager == this) SoundSampleManager = nullptr;
}

ISoundBuffer* TSoundSampleManager::LoadSample(const std::string& fileName)
{
    if (SoundManager == nullptr || SoundManager->Disabled) return nullptr;
    const std::string resolved = FileServices != nullptr ? FileServices->FindFile(fileName) : fileName;
    TManagedObject* cached = Find(resolved);
    if (cached != nullptr && cached->GetName() == resolved) return dynamic_cast<ISoundBuffer*>(cached);
    if (Console != nullptr) Console->Log("SoundSampleManager", "Loading " + fileName);
    const std::string extension = LowerCase(ExtractFileExt(fileName));
    if (extension == ".wav") {
        auto* buffer = new TWavSoundBuffer(resolved);
        Register(resolved, buffer);
        return buffer;
    }
    if (extension == ".ogg") {
        auto* buffer = new TOggSoundBuffer(resolved);
        Register(resolved, buffer);
        return buffer;
    }
    throw EEngineError(
        Format("TSoundSampleManager.LoadSample: unknown sound sample file type \"%s\". Only Wav and "
               "Ogg files supported. ",
               extension.c_str()));
}
