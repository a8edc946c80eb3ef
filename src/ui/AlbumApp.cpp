#include "ui/AlbumApp.h"

#include "core/Console.h"
#include "core/FileServices.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cstdio>
#include <exception>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextDeleteHint = 454;
constexpr int TextListHint = 455;
constexpr int TextPublishHint = 456;
constexpr int TextWithdrawHint = 457;
constexpr int TextNoUserName = 459;
constexpr int TextNotPublished = 460;
constexpr int TextPublished = 461;
constexpr TVec4 PublishedColor{0.0f, 0.0f, 0.0f, 0.6f};

}  // namespace

TAlbum* TAlbumApp::Album() { return CurrentAlbum; }

TAlbumApp::TAlbumApp(IInputEventListener* owner) : TAppWindow("Album", owner)
{
    Picture = dynamic_cast<TSprite*>(FindSprite("Picture"));
    if (Picture == nullptr) AssertionFailed("AlbumApp: Picture is no sprite", __FILE__, __LINE__);
    TextOf(*this, "Empty");
    TTextSprite* published = TextOf(*this, "Published");
    TWindowControl* publish = AddControl("Publish", ControlButton);
    AddControl("Delete", ControlButton)->SetEnabled(true);
    AddList("AlbumList", "PictureNumber", "");
    if (Album() != nullptr && Album()->HasUserName()) {
        publish->SetEnabled(true);
        published->SetText(Text(TextNotPublished));
        published->Color = PublishedColor;
    } else {
        dynamic_cast<TButtonControl*>(publish)->Button->Visible = false;
        published->SetText(Text(TextNoUserName));
    }
}

TAlbumApp::~TAlbumApp()
{
    try {
        Leave();
    } catch (const std::exception&) {
        // A failed save is logged by the game manager; destructors never throw.
    }
}

void TAlbumApp::Leave()
{
    if (!Changed) return;
    Changed = false;
    if (Album() != nullptr) Album()->PurgeDeleted();
    if (GameManager != nullptr) GameManager->SaveProfiles(true);
}

void TAlbumApp::Prepare()
{
    TAppWindow::Prepare();
    Selected = 0;
    Changed = false;
    Show();
}

void TAlbumApp::Deactivate() { Leave(); }

void TAlbumApp::Activate()
{
    TAppWindow::Activate();
    Show();
}

void TAlbumApp::HandleInput(const TInputReader& reader, uint8_t event)
{
    TAppWindow::HandleInput(reader, event);
    TAlbum* album = Album();
    if (event == InputEventMessage || album == nullptr) return;
    const auto visibleFrom = [album](int from, int step) {
        for (int i = from; i >= 0 && i < album->PhotoCount(); i += step)
            if (!album->Photo(i).Deleted) return i;
        return -1;
    };
    const bool hasPhoto = Selected < album->PhotoCount() && !album->Photo(Selected).Deleted;
    if (IsFocused("AlbumList") && reader.Index == CodeLeft) {
        if (const int previous = visibleFrom(Selected - 1, -1); previous >= 0) Selected = previous;
    } else if (IsFocused("AlbumList") && reader.Index == CodeRight) {
        if (const int next = visibleFrom(Selected + 1, +1); next >= 0) Selected = next;
    } else if (IsFocused("Delete") && reader.Index == CodeSelect && hasPhoto) {
        album->Photo(Selected).Deleted = true;
        const int previous = visibleFrom(Selected - 1, -1);
        const int next = visibleFrom(Selected + 1, +1);
        Selected = previous >= 0 ? previous : (next >= 0 ? next : 0);
        Changed = true;
    } else if (IsFocused("Publish") && reader.Index == CodeSelect && hasPhoto) {
        TPhoto& photo = album->Photo(Selected);
        if (photo.Publish || !album->IsPublishFull()) {
            photo.SetPublish(!photo.Publish);
            Changed = true;
        }
    }
    Show();
}

void TAlbumApp::SetPicture(const std::string& fileName)
{
    if (fileName == PictureFile) return;
    PictureFile = fileName;
    try {
        Picture->SetFilename(fileName);
    } catch (const std::exception& error) {
        // A picture that does not load shows nothing; the album still works.
        if (Console != nullptr) Console->Log("Album", error.what());
    }
}

void TAlbumApp::Show()
{
    TAlbum* album = Album();
    const bool userName = album != nullptr && album->HasUserName();
    TTextSprite* published = TextOf(*this, "Published");
    TTextSprite* number = TextOf(*this, "PictureNumber");
    const int visible = album != nullptr ? album->VisibleCount() : 0;
    const bool onPhoto = visible > 0 && Selected < album->PhotoCount() && !album->Photo(Selected).Deleted;
    if (!onPhoto) {
        number->SetText("0/0");
        if (userName) published->SetText(Text(TextNotPublished));
        TextOf(*this, "Empty")->Visible = true;
        SetPicture(EmptyPicture);
    } else {
        const TPhoto& photo = album->Photo(Selected);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", album->VisibleIndex(Selected) + 1, visible);
        number->SetText(text);
        std::string file;
        try {
            file = FileServices != nullptr ? FileServices->FindUserFile(photo.FileName(true)) : photo.FileName(true);
        } catch (const std::exception&) {
            // A thumbnail removed behind the game's back shows as no photo.
            file = EmptyPicture;
        }
        SetPicture(file);
        if (userName) published->SetText(Text(photo.Publish ? TextPublished : TextNotPublished));
        TextOf(*this, "Empty")->Visible = false;
    }
    if (!IsFocused("AlbumList")) FocusFirstEnabled();
    ShowHints();
}

void TAlbumApp::ShowHints()
{
    TAlbum* album = Album();
    if (IsFocused("AlbumList")) {
        SetHints("", Text(TextListHint));
    } else if (IsFocused("Delete")) {
        SetHints(Text(TextDeleteHint), "");
    } else if (IsFocused("Publish")) {
        std::string hint;
        if (album != nullptr && album->HasUserName() && album->VisibleCount() > 0 && Selected < album->PhotoCount()) {
            const TPhoto& photo = album->Photo(Selected);
            if (photo.Publish)
                hint = Text(TextWithdrawHint);
            else if (!album->IsPublishFull())
                hint = Text(TextPublishHint);
        }
        SetHints(hint, "");
    }
}
