// A race on a map of the demo world for the computer drivers' scene tests:
// both sides of the session the players and the scene ask, over the scene
// with the texts and the boat catalogue loaded.
#pragma once

#include "app/Language.h"
#include "engine/Engine.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsSolver.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/ItemType.h"
#include "world/MachinePlayer.h"
#include "world/Navi.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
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

    // A player of the kind on a new boat of that assembly; the race's
    // opponents come with the rudder and motor upgrades.
    template <class TKind>
    TKind* AddRacer(int number, int assembly, bool upgrades = !std::is_same_v<TKind, THumanPlayer>)
    {
        TBoatOrder order;
        order.Assembly = assembly;
        order.Name = "Boat" + std::to_string(number);
        order.Seats = 1;
        order.NitroSlots = 2;
        order.Horn = -1;
        order.MotorUpgrade = order.RudderUpgrade = upgrades;
        auto player = std::make_unique<TKind>(number);
        player->Boat = Scene->CreateBoat(order, 0);
        player->Session = &Race;
        TKind* result = player.get();
        Race.Players.push_back(std::move(player));
        return result;
    }

    // One update step of 0.025 s as the race session runs it: the scene,
    // every player once the 5 s countdown is over, two physics steps.
    void StepRace()
    {
        Race.Clock += 0.025f;
        Scene->Update(0.025f);
        if (Race.Clock > 5)
            for (const auto& player : Race.Players) player->Update(0.025f);
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
    }

    // The players' boats are the scene's: freed before the next race's.
    void ClearRacers()
    {
        std::vector<TBoat*> made;
        for (const auto& player : Race.Players) made.push_back(player->Boat);
        Race.Players.clear();
        for (TBoat* boat : made) delete boat;
    }

    // One computer boat alone from the slot, crates and nitro as in a race:
    // the gates it passes in the time after the countdown.
    std::vector<int> GatesOfALoneBoat(int slot, int assembly, bool upgrades, float seconds)
    {
        Race.Passed.clear();
        Race.Clock = 0;
        Scene->ClearItems();
        Scene->ResetPickUps();
        TMachinePlayer* driver = AddRacer<TMachinePlayer>(1, assembly, upgrades);
        Scene->Settle();
        driver->Reset(slot);
        for (int step = 0; step < static_cast<int>((5 + seconds) / 0.025f); ++step) StepRace();
        std::vector<int> gates;
        for (const auto& [who, gate] : Race.Passed) gates.push_back(gate);
        ClearRacers();
        return gates;
    }

    // A computer boat on every slot of the grid, the boat models taking
    // turns: the slots of those whose hulls touch anything in the first
    // seconds after the start, while they set off along their lanes.
    std::vector<int> SlotsTouchingLeavingTheGrid(const std::vector<int>& assemblies, float seconds)
    {
        Race.Passed.clear();
        Race.Clock = 0;
        std::vector<TMachinePlayer*> drivers;
        for (int slot = 0; slot < Scene->GetBoatSlotCount(); ++slot)
            drivers.push_back(
                AddRacer<TMachinePlayer>(slot + 1, assemblies[static_cast<size_t>(slot) % assemblies.size()]));
        Scene->Settle();
        for (int slot = 0; slot < Scene->GetBoatSlotCount(); ++slot) drivers[static_cast<size_t>(slot)]->Reset(slot);
        std::vector<int> touching;
        TCollisionLayer* layer = Engine->PhysicsSolver->GetCollisionLayer(0);
        for (int step = 0; step < static_cast<int>((5 + seconds) / 0.025f); ++step) {
            StepRace();
            for (int slot = 0; slot < static_cast<int>(drivers.size()); ++slot) {
                TVec3 point, normal;
                float depth = 0;
                if (layer->FindCollision(drivers[static_cast<size_t>(slot)]->Boat->CollisionApprox, point, normal,
                                         depth) &&
                    std::find(touching.begin(), touching.end(), slot) == touching.end())
                    touching.push_back(slot);
            }
        }
        ClearRacers();
        return touching;
    }

    // The grid as the computer drivers need it: each slot on or beside the
    // line of the lane its driver takes (slot mod the lane count, plus 1),
    // nearer to it than to any other lane, facing along it, behind the start
    // line; slots far enough apart that the hulls (6 m by 2.2 m) keep clear
    // of each other as the boats set off.
    void ExpectEverySlotOnItsLane() const
    {
        const int lanes = Scene->RaceLaneCount;
        ASSERT_GT(lanes, 0);
        const TCheckPoint& start = *Scene->GetCheckPoint(Scene->CheckPointCount);
        const auto offLane = [&](const TVec3& at, int number, int& hint) {
            uint32_t flags = 0;
            TVec3 onLane;
            const TNavRaceTrack* lane = Scene->Navigation->GetRaceTrack(number);
            if (lane == nullptr || !lane->Project(at, flags, onLane, hint)) return 1e9f;
            return std::hypot(at.x - onLane.x, at.y - onLane.y);
        };
        for (int slot = 0; slot < Scene->GetBoatSlotCount(); ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            const TMat4& m = Scene->GetBoatSlot(slot);
            const TVec3 at{m.m[3][0], m.m[3][1], 0};
            const int own = slot % lanes + 1;
            int hint = -1;
            const float off = offLane(at, own, hint);
            EXPECT_LT(off, 4) << "beside lane " << own;
            for (int other = 1; other <= lanes; ++other) {
                int otherHint = -1;
                if (other != own) EXPECT_LT(off, offLane(at, other, otherHint)) << "nearer to lane " << other;
            }
            const TNavRaceTrack* lane = Scene->Navigation->GetRaceTrack(own);
            const TVec3 along = lane->DirectionAt(at, hint);
            EXPECT_GT(m.m[0][0] * along.x + m.m[0][1] * along.y, 0.99f) << "facing along the lane";
            const float ahead =
                (start.Position.x - at.x) * start.Direction.x + (start.Position.y - at.y) * start.Direction.y;
            EXPECT_GT(ahead, 5) << "behind the start line";
            for (int other = 0; other < slot; ++other) {
                const TMat4& o = Scene->GetBoatSlot(other);
                const float dx = o.m[3][0] - at.x, dy = o.m[3][1] - at.y;
                const float lengthwise = std::fabs(dx * m.m[0][0] + dy * m.m[0][1]);
                const float across = std::fabs(dy * m.m[0][0] - dx * m.m[0][1]);
                EXPECT_TRUE(lengthwise > 8 || across > 5) << "too close to slot " << other;
            }
        }
    }

    // Every slot on its lane, and a full grid of each mix of boat models sets
    // off with no hull touching anything.
    void ExpectTheGridToSetOffAlongItsLanesUntouched()
    {
        ExpectEverySlotOnItsLane();
        for (const std::vector<int>& boats : {std::vector{1, 2, 3}, std::vector{3, 2, 1}, std::vector{2}}) {
            SCOPED_TRACE("first boat " + std::to_string(boats[0]));
            EXPECT_EQ(SlotsTouchingLeavingTheGrid(boats, 8), std::vector<int>{});
        }
    }

    // A lone boat of each model, with and without its upgrades, on each lane
    // passes every gate of a lap in order.
    void ExpectALoneBoatOnEachLaneToPassEveryGateOfALap()
    {
        for (int slot = 0; slot < 3; ++slot)
            for (const int assembly : {1, 2, 3})
                for (const bool upgrades : {false, true}) {
                    SCOPED_TRACE("slot " + std::to_string(slot) + ", boat " + std::to_string(assembly) +
                                 (upgrades ? " with" : " without") + " upgrades");
                    std::vector<int> gates = GatesOfALoneBoat(slot, assembly, upgrades, 90);
                    gates.resize(std::min<size_t>(gates.size(), 8));
                    EXPECT_EQ(gates, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
                }
    }

    TRaceSession Race;
    std::unique_ptr<TLanguage> Texts;

private:
    std::string Map;
};
