#include "world/PortBoatJob.h"

#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/Location.h"

namespace {

constexpr float IntroSeconds = 10;

TLocation* Port() { return GameScene != nullptr ? GameScene->FindLocationByType(TLocation::ftPort) : nullptr; }

}  // namespace

TPortBoatJob::TPortBoatJob(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat,
                           int titleText, int introText)
    : TChallenge(host), Human(human), UsePortBoat(std::move(usePortBoat)), TitleText(titleText), IntroText(introText)
{
}

TPortBoatJob::~TPortBoatJob()
{
    if (TLocation* port = Port()) port->SetJobTarget(false);
    if (OnPortBoat && UsePortBoat) UsePortBoat(false);
}

void TPortBoatJob::BoardPortBoat()
{
    if (UsePortBoat) {
        UsePortBoat(true);
        OnPortBoat = true;
    }
    if (TLocation* port = Port()) port->SetJobTarget(true);
}

std::string TPortBoatJob::GetTitle() const { return Text(TitleText); }

void TPortBoatJob::ShowIntro()
{
    if (ISessionHud* hud = Host.GetHud()) hud->ShowKeyboardHint(Text(IntroText), IntroSeconds);
}
