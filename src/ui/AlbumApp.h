// The computer's photo album (kind 23, "Album"): the profile's photos one at
// a time as thumbnails, each to delete or, when the album has a user name,
// to publish (ten published at most). Deleted photos only disappear from
// the list until the player leaves the album: then their files go and the
// profile is saved in part.
//
// Made hidden by the computer and owned by the window manager; the album,
// the file services and the game manager are read through their globals.
// Main thread only.
#pragma once

#include "ui/AppWindow.h"

#include <string>

class TAlbum;
class TSprite;

class TAlbumApp final : public TAppWindow {
public:
    static constexpr const char* EmptyPicture = "empty_th.jpg";

    explicit TAlbumApp(IInputEventListener* owner);
    // Leaves the album as Deactivate does.
    ~TAlbumApp() override;

    void Prepare() override;
    void Deactivate() override;
    void Activate() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Show();

    int GetSelected() const { return Selected; }
    bool IsChanged() const { return Changed; }

private:
    static TAlbum* Album();
    // The purge and the partial save when something changed.
    void Leave();
    void SetPicture(const std::string& fileName);
    void ShowHints();

    TSprite* Picture;
    std::string PictureFile;
    int Selected = 0;
    bool Changed = false;
};
