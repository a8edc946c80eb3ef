// A race on a map of the demo world for the computer drivers' scene tests:
// both sides of the session the players and the scene ask, over the scene
// with the texts and the boat catalogue loaded.
#pragma once

#include "app/Language.h"
#include "world/GameScene.h"
#include "world/ItemType.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TRaceSession final : public IPlayerSession, public ISceneSession {
public:
    float GetSessionClock() const override { return Clock; }
    double GetSessionTime() const override { return Clock; }
    bool IsRaceSession() const override { return Race; }
    const TCheckPointMark* AdvanceCheckPoint(TPlayer* player) override
    {
        const int next = player->TargetCheckPoint != nullptr ? player->TargetCheckPoint->Number + 1 : 1;
        if (player->TargetCheckPoint != nullptr) Passed.emplace_back(player, player->TargetCheckPoint->Number);
        if (next > static_cast<int>(Marks.size())) ++player->LapCount;
        return &Marks[static_cast<size_t>((next - 1) % static_cast<int>(Marks.size()))];
    }
    int ChooseItem(TPlayer* /*player*/) override { return itMine; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players[static_cast<size_t>(index)].get(); }

    float Clock = 0;
    bool Race = true;
    std::vector<TCheckPointMark> Marks;
    std::vector<std::unique_ptr<TPlayer>> Players;
    std::vector<std::pair<const TPlayer*, int>> Passed;  // who passed which gate, in order
};

class TRaceSceneRig : public TGameSceneRig {
protected:
    explicit TRaceSceneRig(std::string map) : Map(std::move(map)) {}

    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts = std::make_unique<TLanguage>();
        Texts->LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Session = &Race;
        Scene->Load(Map, "race1");
        Race.Marks = CheckPointMarks(*Scene);
    }
    void TearDown() override
    {
        Race.Players.clear();
        Scene->Session = nullptr;
        TGameSceneRig::TearDown();
        Texts.reset();
    }

    TRaceSession Race;
    std::unique_ptr<TLanguage> Texts;

private:
    std::string Map;
};
