// Shared by the head-up display's tests: a session of a kind over the window
// rig (the demo world's search paths, engine, fonts, language and recorded
// interface sounds), its human player, its HUD and the demo's console
// commands, with a step at a given session clock.
#pragma once

#include "core/Console.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "gui/GuiFramework.h"
#include "ui/HUD.h"
#include "ui/WindowTestRig.h"
#include "world/HumanPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace HudTest {

using WindowTest::TWindowRig;

// Keeps the console's replies.
class TReplies final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// A race that reports itself as a network race.
class TNetworkRace final : public TGameSession {
public:
    explicit TNetworkRace(const TSessionFeatures& features) : TGameSession(features) {}
    bool IsNetworkSession() const override { return true; }
};

// A session of the kind (0 free ride, 1 single race, 2 network race) with
// its human player; its HUD is the interface's.
class THudRig : public TWindowRig {
public:
    explicit THudRig(int kind = 1)
    {
        // The demo's start-up batch defines the HUD's commands.
        Commands = std::make_unique<TConsole>(false);
        Commands->RunBatch(Files->FindFile("Commands.batch"));
        Commands->SetOutputListener(&Replies);
        Remake(kind);
    }
    // A new session of that kind in place of the one there was.
    void Remake(int kind)
    {
        Session.reset();
        TSingleRaceFeatures race;
        if (kind == 0)
            Session = std::make_unique<TGameSession>();
        else if (kind == 1)
            Session = std::make_unique<TGameSession>(race);
        else
            Session = std::make_unique<TNetworkRace>(race);
        Session->AddPlayer(std::make_unique<THumanPlayer>(0));
        Hud = dynamic_cast<THUD*>(Session->HUD.get());
    }
    ~THudRig()
    {
        Session.reset();
        Commands.reset();
    }

    TGuiComponent* Widget(const std::string& name, const std::string& frame = "HUD_game") const
    {
        return Hud->FindComponentOrRaise(name, frame);
    }
    std::string ActiveFrame() const
    {
        const TGuiFrame* frame = Hud->GetGuiFramework()->GetActiveFrame();
        return frame != nullptr ? frame->Name : "";
    }
    void Step(float clock)
    {
        Session->SessionClock = clock;
        Hud->UpdateInstruments(0.025f);
    }

    TReplies Replies;
    std::unique_ptr<TConsole> Commands;
    std::unique_ptr<TGameSession> Session;
    THUD* Hud = nullptr;
};

}  // namespace HudTest
