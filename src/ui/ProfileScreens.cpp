#include "ui/ProfileScreens.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/Root.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "gui/FontManager.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundManager.h"
#include "ui/MainMenu.h"

namespace {

// Language lines of the profile screens.
constexpr int LineSelect = 359, LineExit = 360, LineBack = 355, LineBackNew = 356;
constexpr int LineMove = 361, LineChange = 358, LineDelete = 357;
constexpr int LineEmptySlot = 348, LineNoMoney = 409, LineNoPopularity = 410;
constexpr int LineDeleteSubject = 350, LineDeleteText = 351, LineExitSubject = 352, LineExitText = 353;

constexpr int KeySelect = 1, KeyMove = 3, KeyChange = 9;

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

TFontRef MenuFont(const std::string& name)
{
    if (FontManager == nullptr || !FontManager->Contains(name)) return {};
    return FontManager->GetFont(name);
}

int ProfileCount() { return GameManager != nullptr ? GameManager->ProfileCount() : 0; }

bool ProfileSelected() { return GameManager != nullptr && GameManager->ProfileSelected(); }

std::string Portrait(int character) { return "menu_characters_" + std::to_string(character) + ".tga"; }

}  // namespace

// Profiles ---------------------------------------------------------------------------

TProfilesScreen::TProfilesScreen()
    : TMenuScreen("ProfilesWin"),
      Portrait(dynamic_cast<TSprite*>(FindSprite("Portrait"))),
      Popularity(dynamic_cast<TTextSprite*>(FindSprite("Popularity"))),
      Money(dynamic_cast<TTextSprite*>(FindSprite("Money")))
{
    ENGINE_ASSERT(Portrait != nullptr && Popularity != nullptr && Money != nullptr,
                  "Menu: ProfilesWin has no Portrait, Popularity or Money");
    for (int n = 1; n <= SlotCount; ++n) AddControl("Profile" + std::to_string(n), ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

bool TProfilesScreen::SlotHasProfile(int slot) const { return slot >= 0 && slot < ProfileCount(); }

void TProfilesScreen::Open()
{
    TMenuScreen::Open();
    Selected = 0;
    ExitQuestion = false;
    Refresh();
}

void TProfilesScreen::Close()
{
    TMenuScreen::Close();
    if (ProfileSelected() && GameState != nullptr && SoundManager != nullptr && !SoundManager->Disabled) {
        auto lock = SoundManager->LockMusic();
        SoundManager->GetMusicSource()->SetGain(GameState->Settings().MusicGain());
    }
}

void TProfilesScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (GetFocusedIndex() >= 0) Selected = GetFocusedIndex();
    switch (reader.Index) {
    case CodeSelect:
        if (SlotHasProfile(Selected)) {
            if (GameManager->SelectedProfile != Selected) GameManager->SelectProfile(Selected);
            MainMenu->SwitchScreen(ScreenCenter);
        } else {
            MainMenu->SwitchScreen(ScreenNewProfile);
        }
        break;
    case CodeDelete:
        if (SlotHasProfile(Selected)) {
            ExitQuestion = false;
            MainMenu->ShowDialog(LineDeleteSubject, LineDeleteText);
        }
        break;
    case CodeBack:
        if (!ProfileSelected()) {
            ExitQuestion = true;
            MainMenu->ShowDialog(LineExitSubject, LineExitText);
        } else {
            MainMenu->SwitchScreen(ScreenCenter);
        }
        break;
    default: break;
    }
    Refresh();
}

void TProfilesScreen::DialogResult(bool yes)
{
    if (ExitQuestion) {
        if (yes && Root != nullptr)
            Root->Shutdown();
        else
            ExitQuestion = false;
        return;
    }
    if (!yes || !SlotHasProfile(Selected)) return;
    GameManager->DeleteProfile(Selected);
    GameManager->SaveProfiles(false);
    Refresh();
}

void TProfilesScreen::Refresh()
{
    if (!IsCurrent()) return;
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(ProfileSelected() ? LineBack : LineExit, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
    const TFontRef filled = MenuFont("sans_15");
    const TFontRef empty = MenuFont("sans_15_regular");
    for (int slot = 0; slot < SlotCount; ++slot) {
        auto* button = dynamic_cast<TButtonControl*>(GetControl(slot));
        if (button == nullptr || button->Caption == nullptr) continue;
        if (SlotHasProfile(slot)) {
            button->Caption->SetText(GameManager->Profiles()->Root().Profiles().Item(slot).PlayerName());
            if (filled) button->Caption->SetFont(filled);
        } else {
            button->Caption->SetText("[ " + Text(LineEmptySlot) + " ]");
            if (empty) button->Caption->SetFont(empty);
        }
    }
    if (SlotHasProfile(Selected)) {
        const TXMLProfile profile = GameManager->Profiles()->Root().Profiles().Item(Selected);
        Portrait->SetFilename(::Portrait(profile.Character()));
        Money->SetText(FormatMoney(profile.Money(), true, false));
        Popularity->SetText(FormatGrouped(profile.Popularity(), false));
        MainMenu->AddHint(LineDelete, HintKeyDel);
    } else {
        Portrait->SetFilename(::Portrait(0));
        Money->SetText(Text(LineNoMoney));
        Popularity->SetText(Text(LineNoPopularity));
    }
    MainMenu->UpdateProfileCaptions();
}

// New profile -------------------------------------------------------------------------

TNewProfileScreen::TNewProfileScreen()
    : TMenuScreen("NewProfileWin"),
      NameEdit(dynamic_cast<TGuiEdit*>(FindSprite("ProfileName"))),
      Portrait(dynamic_cast<TSprite*>(FindSprite("Portrait")))
{
    ENGINE_ASSERT(NameEdit != nullptr && Portrait != nullptr, "Menu: NewProfileWin has no ProfileName or Portrait");
    auto* list = dynamic_cast<TScrollControl*>(AddControl("CharacterList", ControlScroll));
    list->ValueText = dynamic_cast<TTextSprite*>(FindSprite("CharacterName"));
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("Character", ControlButton).release()));
    AddControl("Name", ControlButton);
    AddControl("Create", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

const TDataAttrib& TNewProfileScreen::Characters() const
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TNewProfileScreen: no game data");
    return GameDataBase->GetEntity("General").GetAttrib("Characters");
}

int TNewProfileScreen::EntryCount() const { return GameDataBase != nullptr ? Characters().GetCount() : 0; }

void TNewProfileScreen::Open()
{
    TMenuScreen::Open();
    Character = 1;
    NameCharacter = 0;
    Edited = false;
    Refresh();
}

void TNewProfileScreen::Close()
{
    TMenuScreen::Close();
    // The name box lets the keyboard go with the screen.
    if (TGuiFramework* framework = MainMenu->GetGuiFramework())
        if (framework->GetFocusedControl() == NameEdit) framework->SetFocusedControl(nullptr);
}

void TNewProfileScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (name == "CharacterList" && reader.Index == CodeLeft && Character > 1)
        --Character;
    else if (name == "CharacterList" && reader.Index == CodeRight && Character < EntryCount())
        ++Character;
    else if (name == "Create" && reader.Index == CodeSelect) {
        CreateProfile();
        MainMenu->SwitchScreen(ScreenCenter);
    } else if (reader.Index == CodeBack && ProfileCount() > 0)
        MainMenu->SwitchScreen(ScreenProfiles);
    Refresh();
}

void TNewProfileScreen::CreateProfile()
{
    // Read before the game manager's new game state can change anything.
    const std::string name(TrimBlanks(NameEdit->GetText()));
    const int character = Characters().GetItem(Character - 1).AsInt();
    GameManager->NewProfile();
    GameManager->SelectProfile(GameManager->ProfileCount() - 1);
    ENGINE_ASSERT(GameState != nullptr, "TNewProfileScreen: the new profile has no game state");
    GameState->SetPlayerName(name);
    GameState->SetCharacter(character);
    GameManager->SaveProfiles(false);
}

void TNewProfileScreen::Refresh()
{
    if (!IsCurrent()) return;
    const int entries = EntryCount();
    auto* list = dynamic_cast<TScrollControl*>(GetControl(0));
    if (list->ValueText != nullptr) list->ValueText->SetText(Format("%d/%d", Character, entries));
    if (entries > 0) {
        const TDataAttrib& entry = Characters().GetItem(Character - 1);
        Portrait->SetFilename(::Portrait(entry.AsInt()));
        // The entry's name is the default name until the player types over it.
        if (!Edited && NameCharacter == Character && NameEdit->GetText() != entry.Name) Edited = true;
        if (!Edited && NameCharacter != Character) {
            NameEdit->SetText(entry.Name);
            NameCharacter = Character;
        }
    }
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (TGuiFramework* framework = MainMenu->GetGuiFramework()) {
        const bool typing = name == "Name";
        if (typing && framework->GetFocusedControl() != NameEdit) framework->SetFocusedControl(NameEdit);
        if (!typing && framework->GetFocusedControl() == NameEdit) framework->SetFocusedControl(nullptr);
    }
    MainMenu->HideHints();
    if (name == "Create") MainMenu->AddHint(LineSelect, KeySelect);
    if (ProfileCount() > 0) MainMenu->AddHint(LineBackNew, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
    if (name == "CharacterList") MainMenu->AddHint(LineChange, KeyChange);
}
