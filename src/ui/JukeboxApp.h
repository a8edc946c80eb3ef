// The computer's jukebox (kind 20, "Jukebox"): the session tracks of the
// data entity "Music" one at a time with author, title and cover; "Play"
// starts the chosen one through the game session. "PlayingTrack" says what
// plays, or that sound or music is off.
//
// Made hidden by the computer and owned by the window manager; the session,
// the game state and the sound manager are read through their globals.
// Main thread only.
#pragma once

#include "ui/AppWindow.h"

class TSprite;

class TJukeboxApp final : public TAppWindow {
public:
    // Fails "Jukebox: Cover component not found".
    explicit TJukeboxApp(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void Prepare() override;
    void Activate() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Show();

    int GetSelected() const { return Selected; }
    static int TrackCount();

private:
    TSprite* Cover;
    int Selected = 0;
};
