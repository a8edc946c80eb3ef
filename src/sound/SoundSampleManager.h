// The registry of sample buffers, cached by their resolved file name.
//
// Owned by the engine, reached through SoundSampleManager while it lives (the
// first of several instances, as tests make them); the samples free themselves (see TManagedObject) once
// their last holder lets go, unless the manager is locked.
#pragma once

#include "core/Manager.h"
#include "sound/SoundBuffer.h"

#include <string>

class TSoundSampleManager : public TManager {
public:
    TSoundSampleManager();
    ~TSoundSampleManager() override;

    // The cached buffer of the file, else a new one (".wav" or ".ogg");
    // nullptr while sound is disabled. The caller takes its reference.
    ISoundBuffer* LoadSample(const std::string& fileName);
};

extern TSoundSampleManager* SoundSampleManager;
