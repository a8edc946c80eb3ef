// The main menu's profile screens: the choice among the six profile slots
// (screen 1) and the new profile with its character and name (screen 2).
//
// Built once by the main menu's LoadGui over "ProfilesWin" and
// "NewProfileWin" and owned by it; the profiles themselves belong to the
// game manager, which the screens ask to select, add, delete and save them.
#pragma once

#include "ui/MenuScreen.h"

class TDataAttrib;
class TGuiEdit;
class TSprite;
class TTextSprite;

class TProfilesScreen final : public TMenuScreen {
public:
    static constexpr int SlotCount = 6;

    TProfilesScreen();

    void Open() override;
    void Close() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void DialogResult(bool yes) override;
    void Refresh();

    int GetSelected() const { return Selected; }
    bool IsAskingToExit() const { return ExitQuestion; }

private:
    bool SlotHasProfile(int slot) const;

    TSprite* Portrait;
    TTextSprite* Popularity;
    TTextSprite* Money;
    int Selected = 0;  // the focused slot, 0..5
    bool ExitQuestion = false;
};

class TNewProfileScreen final : public TMenuScreen {
public:
    TNewProfileScreen();

    void Open() override;
    void Close() override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Refresh();

    int GetCharacter() const { return Character; }
    bool IsEdited() const { return Edited; }
    TGuiEdit* GetNameEdit() const { return NameEdit; }

private:
    // The data list "General"/"Characters": entry name = default profile
    // name, value = character number.
    const TDataAttrib& Characters() const;
    int EntryCount() const;
    void CreateProfile();

    TGuiEdit* NameEdit;
    TSprite* Portrait;
    int Character = 1;      // 1-based entry
    int NameCharacter = 0;  // the entry whose name the edit holds, 0 none
    bool Edited = false;    // the player typed over the default name
};
