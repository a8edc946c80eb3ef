// Stands in for the sound environment until the sound work replaces it: no
// banks, ambient sounds or collision pairs are kept yet, and interface sounds
// are asked for but stay silent.
//
// One instance, owned by the engine and reached through SoundEnvironment.
#pragma once

#include <string>

class TSoundEnvironment {
public:
    // A second instance raises EEngineError.
    TSoundEnvironment();
    virtual ~TSoundEnvironment();
    TSoundEnvironment(const TSoundEnvironment&) = delete;
    TSoundEnvironment& operator=(const TSoundEnvironment&) = delete;

    // One sound step, before the sound manager's.
    void Update(float dt);
    // Drops banks, ambient sounds and collision pairs.
    void Clear();

    // No bank is kept yet: always false.
    bool HasSoundBank(const std::string& name) const;
    // The named sound of the bank "interface" (menus, windows, the HUD).
    // Nothing when sound is disabled; silent for now in any case.
    virtual void PlayInterfaceSound(const std::string& name);
};

extern TSoundEnvironment* SoundEnvironment;
