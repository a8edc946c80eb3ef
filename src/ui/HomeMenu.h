// The home menu (window kind 7, "Home") at the owned residence or at the
// hotel, and at the start of every free ride: the garage's boats parked at
// the harbour, one at a time in the camera's view, to ride off in; selling
// a boat, sleeping and saving (the hotel asks its price), the sponsors list
// and the travel to another destination.
//
// While it is open the player has no boat: Enter frees it, and choosing a
// boat builds it anew at its harbour slot. The sponsors list and the
// travelling window are its own children (their owner is the menu). The
// character is the menu's and goes with it. Made and owned by the window
// manager. Main thread only.
#pragma once

#include "ui/LocationMenu.h"

class TFrameSprite;
class TGraphicObjectAbstract;

class THomeMenu final : public TLocationMenu {
public:
    explicit THomeMenu(IInputEventListener* owner);
    ~THomeMenu() override;

    // location nullptr: the current destination's residence when it is
    // owned, else its hotel.
    void Enter(const TDataEntity* location) override;
    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    void Refresh();
    bool IsResidence() const { return Residence; }
    int GetSlotOffset() const { return SlotOffset; }
    int GetSelectedBoat() const { return SelectedBoat; }

private:
    // The selected boat's name and the camera on its harbour slot.
    void ShowBoat();
    void Sell();
    void SetHint();
    int SellPrice() const;

    bool Residence = false;
    int SlotOffset = 3;
    int SelectedBoat = 0;
    TGraphicObjectAbstract* Character = nullptr;  // owned, see LocationCharacter.h
    TFrameSprite* HomeIcon;
};
