#include "world/TaxiJob.h"

#include "app/GameDataBase.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/HumanPlayer.h"
#include "world/Location.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TextTitle = 542;
constexpr int TextProgress = 543;
constexpr int TextIntro = 544;
constexpr int TextNoTip = 545;
constexpr int TextTip = 546;
constexpr float IntroSeconds = 10;
constexpr float StuntTip = 100;
// The tip's range in units of the profit: from the first bound on each
// stunt may end it, at the second it ends.
constexpr float TipDoubtful = 100;
constexpr float TipLimit = 500;
constexpr float TipAllowedAbove = 0.3f;

TLocation* LocationAt(int index)
{
    if (GameScene == nullptr || index < 0 || index >= GameScene->GetLocationCount()) return nullptr;
    return GameScene->GetLocation(index);
}

}  // namespace

TTaxiJob::TTaxiJob(IChallengeHost& host, THumanPlayer& human) : TChallenge(host), Human(human) {}

TTaxiJob::~TTaxiJob()
{
    Human.NavigationTarget = -1;
    if (Human.Boat != nullptr) Human.Boat->RemoveLastPassenger();
    if (TLocation* destination = LocationAt(Destination)) destination->SetJobTarget(false);
    if (GameScene != nullptr) GameScene->SetLocationsActive(true);
    if (ISessionHud* hud = Host.GetHud()) hud->SetTaxiArrow(false);
}

float TTaxiJob::Chance() const
{
    const float first = Uniform();
    return (first + Uniform()) / 2;
}

void TTaxiJob::Start()
{
    PickUp = -1;
    Destination = -1;
    Tip = 0;
    const TDataEntity* map = GameScene != nullptr ? GameScene->MapEntity() : nullptr;
    TaxiProfit = map != nullptr && map->HasAttrib("TaxiProfit") ? map->GetAttrib("TaxiProfit").AsFloat() : 0.0f;
    TipAllowed = Chance() > TipAllowedAbove;
    // Without a profit there is nothing to tip by.
    if (!(TaxiProfit > 0)) TipAllowed = false;
}

void TTaxiJob::StartRide(int pickUp, int destination)
{
    PickUp = pickUp;
    Destination = destination;
    Human.NavigationTarget = destination;
    auto* stand = dynamic_cast<TTaxiSpot*>(LocationAt(pickUp));
    if (stand != nullptr && stand->Passenger != nullptr && Human.Boat != nullptr &&
        Human.Boat->HasFreePassengerSeat()) {
        Human.Boat->SeatCopy(*stand->Passenger);
        stand->HidePassenger();
    }
    if (GameScene != nullptr) GameScene->SetLocationsActive(false);
    if (TLocation* target = LocationAt(destination)) target->SetJobTarget(true);
    if (ISessionHud* hud = Host.GetHud()) hud->SetTaxiArrow(true);
}

int TTaxiJob::FinishRide(bool paid)
{
    if (TLocation* stand = LocationAt(PickUp)) stand->Reset();
    if (!paid) return 0;
    const int fare =
        GameScene != nullptr && PickUp >= 0 && Destination >= 0 ? GameScene->GetTaxiFare(PickUp, Destination) : 0;
    const int sum = fare + Tip;
    Host.AddMoney(sum);
    Host.AddStatistic(IChallengeHost::csTaxiJobs, 1);
    return sum;
}

int TTaxiJob::RoundTip(float amount) const
{
    const float step = std::clamp(TaxiProfit * 100, 0.0f, 100.0f);
    if (!(step > 0)) return 0;
    const int whole = static_cast<int>(std::round(step));
    const int tip = static_cast<int>(std::trunc(amount * TaxiProfit / step)) * whole;
    return tip == 0 ? whole : tip;
}

void TTaxiJob::AddTip()
{
    if (!TipAllowed || !(TaxiProfit > 0)) return;
    Tip += RoundTip(StuntTip);
    const float units = static_cast<float>(Tip) / TaxiProfit;
    if (units < TipDoubtful) return;
    if (units >= TipLimit)
        TipAllowed = false;
    else
        TipAllowed = Chance() >= (units - TipDoubtful) / (TipLimit - TipDoubtful);
}

std::string TTaxiJob::GetTitle() const { return Text(TextTitle); }

std::string TTaxiJob::GetTask() const { return Text(TipAllowed ? TextTip : TextNoTip); }

std::string TTaxiJob::GetProgress() const
{
    if (!TipAllowed && Tip <= 0) return {};
    return Replace(Text(TextProgress), {{"@num", Host.FormatMoney(Tip)}});
}

void TTaxiJob::ShowIntro()
{
    if (ISessionHud* hud = Host.GetHud()) hud->ShowKeyboardHint(Text(TextIntro), IntroSeconds);
}
