#include "ui/TaxiDialog.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "gui/GuiComponent.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Location.h"

using namespace WindowTexts;

namespace {

constexpr int TextRidePaid = 319;
constexpr int TextNoSeat = 324;
constexpr int TextFare = 325;

IRideJob* RunningTaxi()
{
    if (SingleFreeRide == nullptr || SingleFreeRide->ChallengeKind() != TSingleFreeRide::ckTaxi) return nullptr;
    return SingleFreeRide->RideJob();
}

}  // namespace

// Taxi -----------------------------------------------------------------------------------

TTaxiDialog::TTaxiDialog(IInputEventListener* owner) : TJobDialog(owner, "Taxi", true, "Go", "Exit", "loci_taxi_hint_")
{
}

void TTaxiDialog::Enter(const TDataEntity* location)
{
    TJobDialog::Enter(location);
    Offer = false;
    TWindowControl* go = FindControl("Go");
    const TBoat* boat =
        SingleFreeRide != nullptr
            ? (SingleFreeRide->ParkedBoat != nullptr ? SingleFreeRide->ParkedBoat : SingleFreeRide->HumanBoat())
            : nullptr;
    if (IRideJob* taxi = RunningTaxi()) {
        const int amount = taxi->EndRidePaid();
        SetText(Split(Replace(Text(TextRidePaid), "@num", FormatMoney(amount, true, false))));
        go->SetEnabled(false);
        FindSprite("GoBG")->Visible = false;
    } else if (boat == nullptr || !boat->HasFreePassengerSeat()) {
        SetText(Lines(TextNoSeat));
        go->SetEnabled(false);
    } else {
        const TLocation* own =
            GameScene != nullptr && location != nullptr ? GameScene->FindLocationByName(location->Name) : nullptr;
        if (own == nullptr) AssertionFailed("TaxiDialog: Failed to find itself", __FILE__, __LINE__);
        OwnLocation = own->Index;
        TargetLocation = GameScene->ChooseTaxiDestination();
        if (TargetLocation < 0) AssertionFailed("TaxiDialog: No target for taxi", __FILE__, __LINE__);
        const int fare = GameScene->GetTaxiFare(OwnLocation, TargetLocation);
        const std::string text = Replace(Text(TextFare), "@num", FormatMoney(fare, true, false));
        SetText(Split(Replace(text, "@name", GameScene->GetLocation(TargetLocation)->GetCaption())));
        go->SetEnabled(true);
        Offer = true;
    }
    FocusAndHint();
}

void TTaxiDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    const std::string selected = Selected(reader, event);
    if (selected.empty()) return;
    if (selected == "Go" && Offer && SingleFreeRide != nullptr) {
        SingleFreeRide->StartChallenge(TSingleFreeRide::ckTaxi);
        // The passenger boards the player's own boat.
        if (IRideJob* taxi = RunningTaxi()) taxi->StartRide(OwnLocation, TargetLocation);
    } else if (!Offer && SingleFreeRide != nullptr && SingleFreeRide->ChallengeKind() == TSingleFreeRide::ckTaxi) {
        SingleFreeRide->EndChallenge();
    }
    SetState(WindowClosing);
}
