// The residence purchase dialog (window kind 16, "BuyResidence") at a
// residence the player does not own yet: its price, and "Yes" when the cash
// allows. Buying it opens the home menu there at once.
//
// Made and owned by the window manager. Main thread only.
#pragma once

#include "ui/LocationMenu.h"

class TBuyResidenceDialog final : public TLocationMenu {
public:
    explicit TBuyResidenceDialog(IInputEventListener* owner);

    void Enter(const TDataEntity* location) override;
    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    int GetPrice() const { return Price; }

private:
    void SetHint();

    int Price = 0;
};
