// The taxi dialog (window kind 14, "Taxi"), a job dialog at a taxi stand:
// it pays a running ride, or offers a fare to a target the game scene
// chooses, when the boat has a free seat. Made and owned by the window
// manager. Main thread only.
#pragma once

#include "ui/JobDialogs.h"

class TTaxiDialog final : public TJobDialog {
public:
    explicit TTaxiDialog(IInputEventListener* owner);
    // A running ride ends paid; without a free seat nothing is offered;
    // else a fare to the target the game scene chooses ("TaxiDialog: Failed
    // to find itself", "TaxiDialog: No target for taxi").
    void Enter(const TDataEntity* location) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    int OwnLocation = -1;
    int TargetLocation = -1;
    bool Offer = false;
};
