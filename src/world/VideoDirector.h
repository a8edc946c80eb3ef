// The session's video director: it watches the player's boat, starts the
// camera script of a set piece the boat flies through, cuts between the
// script's shots in slow motion and gives the cameras, the head-up display
// and the screen passes back when no shot is left.
//
// Owned by the session, which outlives it and fills IVideoDirectorHost. The
// director owns its cache of scripts (kept for the session); the set piece,
// the shots' cameras and the actor are borrowed from the game scene. While
// it plays, it writes the engine's time scale (SpeedFactor), camera and
// screen passes and the sound manager's master pitch, and restores them in
// Stop. Main thread only.
#pragma once

#include "world/CinematicScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TCamera;
class TFunky;
class TGameObject;
class TGameScene;
class TGuiFramework;

// What the director asks of its session.
class IVideoDirectorHost {
public:
    virtual ~IVideoDirectorHost() = default;
    // The player's boat; nullptr while there is none.
    virtual TGameObject* GetActor() const = 0;
    virtual TGameScene* GetScene() const = 0;
    // The camera manager lets go of the engine's camera, and takes it back.
    virtual void SuspendCameras() = 0;
    virtual void ResumeCameras() = 0;
    virtual void SetHudMode(uint8_t mode) = 0;
    // Where the "VHS" text is; nullptr without a display.
    virtual TGuiFramework* GetHudGui() const = 0;
    virtual bool InPhotoMode() const = 0;
    virtual bool IsRaceSession() const = 0;
    // A stunt's score (the session's kind 0).
    virtual void ScoreStunt() = 0;
};

// After a stunt, funkies are looked for again this long after the watch time.
inline constexpr float FunkyWatchDelay = 5;
// With video mode off the watch time moves this far past the stunt.
inline constexpr float FunkyScoreDelay = 3;

class TVideoDirector {
public:
    enum TState : uint8_t { vdIdle = 0, vdPlaying = 1 };

    // videoMode: the profile's setting; off, stunts only score.
    TVideoDirector(IVideoDirectorHost& host, bool videoMode);
    ~TVideoDirector();
    TVideoDirector(const TVideoDirector&) = delete;
    TVideoDirector& operator=(const TVideoDirector&) = delete;

    // One update step of real time: a set piece seen since the last one (or
    // now) starts or scores.
    void Update(float dt);
    // After every physics step: the set pieces are looked for here too, as
    // the update steps of one frame all run before its physics, and a fast
    // boat could cross a detector between two frames of a slow display.
    void WatchStep();
    // Ends a running funky at once; nothing while idle.
    void Stop();
    // "<name>.script" through the file services, loaded once per name
    // (without regard to case).
    TScript* GetScript(const std::string& name);
    // The physics step's share (game time) while a video camera is the
    // engine's camera.
    void UpdateShot(float dt);

    bool InVideoMode() const { return State == vdPlaying; }
    bool IsVideoCamera(const TCamera* camera) const;
    void SetVideoMode(bool on) { VideoMode = on; }

    // Starts the funky's script (the director's own detection calls it).
    void StartFunky(TFunky& funky);
    void Advance(float dt);

    TState State = vdIdle;
    TFunky* Funky = nullptr;
    TScript* Script = nullptr;
    TShot* Shot = nullptr;
    float TimeScale = 1;
    float Elapsed = 0;
    float WatchTime = 0;
    bool VideoMode = false;

private:
    bool Watching() const;
    TFunky* DetectingFunky() const;
    void TakeShot(TShot* shot);
    void EndShot();
    void EndFunky();
    void ApplyTimeScale();
    // The first takeable shot in script order, other than except.
    TShot* FirstTakeable(bool withAlways, const TShot* except) const;
    void SavePasses();
    void RestorePasses();
    void ShowVhs(bool visible) const;
    void Log(const std::string& source, const std::string& text) const;

    IVideoDirectorHost& Host;
    std::unordered_map<std::string, std::unique_ptr<TScript>> Scripts;  // by lower-case name
    std::vector<bool> SavedPasses;                                      // disabled flags, one per pass
    TFunky* Detected = nullptr;                                         // by a physics step, for the next update step
};
