#include "ui/SessionWindowStandIns.h"

#include "flow/SingleFreeRide.h"

THomeMenuStandIn::THomeMenuStandIn(IInputEventListener* owner) : TGeneralWindow("Home", true, "") { Listener = owner; }

void THomeMenuStandIn::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    // Shown on top: the garage's current boat is chosen at once.
    if (state == WindowShown) {
        if (SingleFreeRide != nullptr) SingleFreeRide->UseGarageBoat();
        TGeneralWindow::SetState(WindowClosing);
    }
}

void THomeMenuStandIn::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
}
