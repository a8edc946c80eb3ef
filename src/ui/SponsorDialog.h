// The sponsor dialog (window kind 5, "SponsorDialog") at a sponsor's
// office: entering records the visit; the sponsor offers its contract when
// the popularity has reached its threshold, tells how much is missing when
// not, and lets its current client keep or end the contract.
//
// The location is the game data's, the sprites the window's. Made and owned
// by the window manager. Main thread only.
#pragma once

#include "ui/LocationMenu.h"

class TSponsorDialog final : public TLocationMenu {
public:
    // Fails "SponsorDialog: Picture sprite is missing" and "SponsorDialog:
    // Watermark sprite is missing".
    explicit TSponsorDialog(IInputEventListener* owner);

    // Fails "No attributes for sponsor location" without a location.
    void Enter(const TDataEntity* location) override;
    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    int GetSponsor() const { return Sponsor; }

private:
    void SetHint();

    int Sponsor = 0;
    class TSprite* Picture;
    class TSprite* Watermark;
};
