#include "ui/JukeboxApp.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundManager.h"
#include "ui/WindowTexts.h"

#include <cstdio>
#include <exception>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextSoundOff = 467;
constexpr int TextListHint = 469;
constexpr int TextPlayHint = 470;
constexpr int TextMusicOff = 471;

const TDataEntity* Track(int index)
{
    if (GameDataBase == nullptr) return nullptr;
    try {
        const TDataAttrib& tracks = GameDataBase->GetEntity("Music").GetAttrib("Tracks");
        if (index < 0 || index >= tracks.GetCount()) return nullptr;
        return dynamic_cast<const TDataEntity*>(&tracks.GetItem(index));
    } catch (const EEngineError&) {
        return nullptr;
    }
}

std::string Field(const TDataEntity& track, const char* name)
{
    return track.HasAttrib(name) ? track.GetAttrib(name).AsString() : std::string();
}

}  // namespace

int TJukeboxApp::TrackCount()
{
    if (GameDataBase == nullptr) return 0;
    try {
        return GameDataBase->GetEntity("Music").GetAttrib("Tracks").GetCount();
    } catch (const EEngineError&) {
        return 0;
    }
}

TJukeboxApp::TJukeboxApp(IInputEventListener* owner) : TAppWindow("Jukebox", owner)
{
    Cover = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent("Cover"));
    if (Cover == nullptr) AssertionFailed("Jukebox: Cover component not found", __FILE__, __LINE__);
    for (const char* name : {"Author", "Title", "PlayingTrack"}) TextOf(*this, name);
    AddList("TrackList", "TrackNumber", "Play");
}

void TJukeboxApp::SetState(uint8_t state)
{
    TAppWindow::SetState(state);
    if (state == WindowShown) Show();
}

void TJukeboxApp::Prepare()
{
    TAppWindow::Prepare();
    if (CurrentMusicTrack >= 0 && CurrentMusicTrack < TrackCount()) Selected = CurrentMusicTrack;
}

void TJukeboxApp::Activate()
{
    TAppWindow::Activate();
    SetHints(Text(TextPlayHint), Text(TextListHint));
}

void TJukeboxApp::HandleInput(const TInputReader& reader, uint8_t event)
{
    TAppWindow::HandleInput(reader, event);
    const int count = TrackCount();
    if (event == InputEventMessage || !IsFocused("TrackList") || count == 0) return;
    if (reader.Index == CodeLeft) Selected = Selected > 0 ? Selected - 1 : count - 1;
    if (reader.Index == CodeRight) Selected = Selected < count - 1 ? Selected + 1 : 0;
    if (reader.Index == CodeSelect && Selected != CurrentMusicTrack && GameSession != nullptr)
        GameSession->PlayTrack(Selected);
    Show();
}

void TJukeboxApp::Show()
{
    const TDataEntity* track = Track(Selected);
    TextOf(*this, "Author")->SetText(track != nullptr ? Field(*track, "Author") : std::string());
    TextOf(*this, "Title")->SetText(track != nullptr ? Field(*track, "Title") : std::string());
    if (track != nullptr) {
        try {
            Cover->SetFilename(Field(*track, "Cover"));
        } catch (const std::exception& error) {
            // A cover the data lacks shows nothing; the track still plays.
            if (Console != nullptr) Console->Log("Jukebox", error.what());
        }
    }
    char number[32];
    std::snprintf(number, sizeof number, "%d/%d", TrackCount() > 0 ? Selected + 1 : 0, TrackCount());
    TextOf(*this, "TrackNumber")->SetText(number);
    std::string playing;
    const TDataEntity* current = Track(CurrentMusicTrack);
    if (SoundManager == nullptr || SoundManager->Disabled)
        playing = Text(TextSoundOff);
    else if (GameState != nullptr && GameState->Settings().MusicVolume() <= 0.01f)
        playing = Text(TextMusicOff);
    else if (current != nullptr)
        playing = Field(*current, "Author") + " - " + Field(*current, "Title");
    TextOf(*this, "PlayingTrack")->SetText(playing);
}
