// The water jobs' rig: the players' rig (engine, game scene, boats without
// a model) on the demo world's map "Island" with its texts, a challenge host that records
// what the jobs pay and count, a display that keeps what it is asked, and
// draws the test hands out (0 once they run out).
#pragma once

#include "app/Language.h"
#include "environment/Environment.h"
#include "environment/Water.h"
#include "render/GraphicObject.h"
#include "world/Challenge.h"
#include "world/HUD.h"

#include "world/PlayerRig.h"

#include <deque>
#include <map>
#include <string>

class TRecordingChallengeHost final : public IChallengeHost {
public:
    double GetSessionTime() const override { return Clock; }
    ISessionHud* GetHud() const override { return Hud; }
    void AddMoney(int amount) override { Money += amount; }
    void AddPopularity(int points) override { Popularity += points; }
    int GetStatistic(TStatistic statistic) const override
    {
        const auto found = Statistics.find(statistic);
        return found != Statistics.end() ? found->second : 0;
    }
    void AddStatistic(TStatistic statistic, int count) override { Statistics[statistic] += count; }
    void SetFlying(bool /*flying*/) override {}
    std::string FormatMoney(int amount) const override { return "$" + std::to_string(amount); }

    double Clock = 0;
    ISessionHud* Hud = nullptr;
    int Money = 0;
    int Popularity = 0;
    std::map<TStatistic, int> Statistics;
};

class TWaterJobRig : public TPlayerRig {
protected:
    void SetUp() override
    {
        TPlayerRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("GameWorld.xml");
        Scene->MapName = "Island";
        Scene->LoadGameSceneFile("generic");
        Host.Hud = &Hud;
        EngineObject->Environment->WaterLevel.SetLevel(2048, 2048, 20);
    }

    // The draws in order, then 0.
    TChallengeRandom Draws()
    {
        return [this] {
            if (Queue.empty()) return 0.0f;
            const float draw = Queue.front();
            Queue.pop_front();
            return draw;
        };
    }

    // Seat nodes on a model-less boat: the driver's and `passengers` more.
    static void AddSeats(TBoat& boat, int passengers)
    {
        boat.Seats.clear();  // unbound without a model
        boat.Seats.push_back(new TSceneNode(&boat, "seat_driver"));
        for (int i = 0; i < passengers; ++i) boat.Seats.push_back(new TSceneNode(&boat, "seat" + std::to_string(i)));
    }

    static void MoveTo(TBoat& boat, float x, float y)
    {
        boat.SetLocalPosition(TVec3{x, y, boat.GetLocalPosition().z});
        boat.UpdateWorld(true);
    }

    TLanguage Texts;
    TGameDataBase DataBase;  // the Island's TaxiProfit 0.5 and its passengers
    TRecordingChallengeHost Host;
    TStandInHud Hud;
    std::deque<float> Queue;
};
