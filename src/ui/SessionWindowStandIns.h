// The stand-in of the home menu, whose own class comes with the location
// menus: just enough for a free ride to be played through.
//
// - THomeMenuStandIn (kind 7): gives the running free ride's player the
//   garage's current boat at its harbour slot, as choosing a boat in the
//   home menu does, and closes.
//
// Made and owned by the window manager like every window; the owner and the
// session are borrowed.
#pragma once

#include "ui/GeneralWindow.h"

class THomeMenuStandIn final : public TGeneralWindow {
public:
    explicit THomeMenuStandIn(IInputEventListener* owner);
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void SetState(uint8_t state) override;
};
