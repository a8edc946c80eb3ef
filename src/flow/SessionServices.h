// What a game session asks of the floors above flow and of the music.
//
// Windows: the window manager stands above flow, so the session asks for it
// through ISessionWindows, made by SessionWindowsMaker (which the interface
// floor installs; without it, or without file services, a session has no
// windows). The session owns what the maker gives.
//
// Music: ISessionMusic is the music source as the session plays tracks on
// it: the sound manager's (MakeSessionMusic), or without a sound manager a
// stand-in that plays nothing but keeps the state the session relies on
// (playing from Play to Stop). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IInputEventListener;
class TLocation;

class ISessionWindows {
public:
    virtual ~ISessionWindows() = default;
    // Reaps closed windows; once per update step.
    virtual void Update() = 0;
    virtual bool HasOpenWindows() const = 0;
    // The window of that kind (18 game menu, 24 keyboard help).
    virtual void OpenWindow(uint8_t kind) = 0;
    virtual bool IsComputerOpen() const = 0;
    virtual void ToggleComputer() = 0;
    // The session's start: the computer with WindowFlagComputer (0x20000).
    virtual void Init(uint32_t /*flags*/) {}
    // The top window's kind; -1 without an open window.
    virtual int TopWindowKind() const { return -1; }
    // The top window fills itself again from the session (the race results
    // from the finalists).
    virtual void RefreshTopWindow() {}
    // The window of that kind as the menu of a location (nullptr: without
    // one, such as the home menu at the start of a ride).
    virtual void OpenLocationMenu(uint8_t kind, const TLocation* /*location*/) { OpenWindow(kind); }
    virtual bool IsTopWindowLocationMenu() const { return false; }
    // An information dialogue with its caption and text ("|" between lines),
    // answered to the session.
    virtual void ShowInformation(const std::string& /*caption*/, const std::string& /*text*/) {}
};

using TSessionWindowsMaker = std::function<std::unique_ptr<ISessionWindows>(IInputEventListener* session)>;
extern TSessionWindowsMaker SessionWindowsMaker;

class ISessionMusic {
public:
    virtual ~ISessionMusic() = default;
    virtual bool IsEnabled() const = 0;  // sound is not disabled
    virtual bool IsPlaying() const = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetLooping(bool looping) = 0;
    // Plays the Ogg Vorbis file (a path on disk); a file that does not open
    // raises EEngineError naming it.
    virtual void Play(const std::string& fileName) = 0;
    // Stops, rewinding.
    virtual void Stop() = 0;
    virtual void FadeOut(float seconds) = 0;
    // The main thread refills the music again.
    virtual void TakeFromThread() = 0;
};

std::unique_ptr<ISessionMusic> MakeSessionMusic();
std::unique_ptr<ISessionMusic> MakeStandInMusic();
