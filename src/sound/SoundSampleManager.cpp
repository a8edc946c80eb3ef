#include "sound/SoundSampleManager.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "sound/SoundManager.h"

#include <cctype>

namespace {

std::string LowerExtension(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = fileName.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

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
    const std::string extension = LowerExtension(fileName);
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
