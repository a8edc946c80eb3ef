// Stands in for the sound environment until the sound work replaces it: no
// banks, ambient sounds or collision pairs are kept yet.
//
// One instance, owned by the engine and reached through SoundEnvironment.
#pragma once

class TSoundEnvironment {
public:
    // A second instance raises EEngineError.
    TSoundEnvironment();
    ~TSoundEnvironment();
    TSoundEnvironment(const TSoundEnvironment&) = delete;
    TSoundEnvironment& operator=(const TSoundEnvironment&) = delete;

    // One sound step, before the sound manager's.
    void Update(float dt);
    // Drops banks, ambient sounds and collision pairs.
    void Clear();
};

extern TSoundEnvironment* SoundEnvironment;
