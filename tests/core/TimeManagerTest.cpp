#include "core/TimeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/EngineError.h"
#include "support/AllocationCounter.h"
#include "support/ErrorOf.h"

namespace {

struct TCall {
    int Step;
    int TimerId;
    float Dt;
};

// An animated object that records its calls and runs an optional action.
class TProbe : public IAnimable {
public:
    explicit TProbe(std::vector<TCall>* log = nullptr) : Log(log) {}

    void Animate(int timerId, float dt) override
    {
        if (Log) Log->push_back({Step, timerId, dt});
        if (OnAnimate) OnAnimate(timerId);
    }
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    std::vector<TCall>* Log;
    int Step = 0;
    std::function<void(int)> OnAnimate;
    TAnimableReserved* Reserved = nullptr;
};

class TFakeEngine : public IEngineTiming {
public:
    double GetFrameTime() const override { return FrameTime; }
    float GetSpeedFactor() const override { return Speed; }
    bool IsPhysicsPaused() const override { return PhysicsPaused; }
    double FrameTime = 0.04;
    float Speed = 2.0f;
    bool PhysicsPaused = false;
};

std::vector<std::pair<int, float>> TimerFirings(const std::vector<TCall>& log)
{
    std::vector<std::pair<int, float>> firings;
    for (const TCall& call : log)
        if (call.TimerId >= 0) firings.emplace_back(call.Step, call.Dt);
    return firings;
}

}  // namespace

TEST(TTimeManager, TimerFiringSequences)
{
    struct TCase {
        const char* Name;
        float Interval, Phase, Dt;
        int Steps;
        std::vector<std::pair<int, float>> Firings;  // step, dt handed to Animate
    };
    const TCase cases[] = {
        {"overshoot carried", 1.0f, 0.0f, 0.3f, 7, {{4, 1.0f}, {7, 0.8f}}},
        // A step covering several intervals fires once; the negative
        // countdown fires again on the next step.
        {"one firing per step", 0.1f, 0.0f, 0.35f, 2, {{1, 0.1f}, {2, -0.15f}}},
        {"phase shortens the first wait", 1.0f, 0.5f, 0.25f, 6, {{2, 1.0f}, {6, 1.0f}}},
        {"phase of a whole interval fires on the first step", 0.5f, 0.5f, 0.25f, 4, {{1, 0.5f}, {2, 0.25f}, {4, 0.5f}}},
        {"interval not reached", 1.0f, 0.0f, 0.25f, 3, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTimeManager manager;
        std::vector<TCall> log;
        TProbe probe(&log);
        manager.RegisterAnim(&probe, 1);
        manager.AddTimer(&probe, 7, c.Interval, c.Phase);
        for (int step = 1; step <= c.Steps; ++step) {
            probe.Step = step;
            manager.UpdateTimers(1, c.Dt);
        }
        const auto firings = TimerFirings(log);
        ASSERT_EQ(firings.size(), c.Firings.size());
        for (size_t i = 0; i < firings.size(); ++i) {
            EXPECT_EQ(firings[i].first, c.Firings[i].first) << "firing " << i;
            EXPECT_NEAR(firings[i].second, c.Firings[i].second, 1e-5f) << "firing " << i;
        }
        // Every step animates the object once with -1 and the step's dt.
        int steps = 0;
        for (const TCall& call : log)
            if (call.TimerId == -1) {
                ++steps;
                EXPECT_FLOAT_EQ(call.Dt, c.Dt);
            }
        EXPECT_EQ(steps, c.Steps);
        manager.UnregisterAnim(&probe);
    }
}

TEST(TTimeManager, CountdownAfterFiring)
{
    TTimeManager manager;
    TProbe probe;
    manager.RegisterAnim(&probe, 0);
    manager.AddTimer(&probe, 1, 1.0f, 0.0f);
    for (int i = 0; i < 4; ++i) manager.UpdateTimers(0, 0.3f);
    const TAnimTimer& timer = probe.GetReserved()->Timers[0];
    EXPECT_NEAR(timer.Remaining, 0.8f, 1e-5f);
    EXPECT_NEAR(timer.Overshoot, 0.2f, 1e-5f);

    TTimeManager other;
    TProbe fast;
    other.RegisterAnim(&fast, 2);
    other.AddTimer(&fast, 1, 0.1f, 0.0f);
    other.UpdateTimers(2, 0.35f);
    EXPECT_NEAR(fast.GetReserved()->Timers[0].Remaining, -0.15f, 1e-5f);
    manager.UnregisterAnim(&probe);
    other.UnregisterAnim(&fast);
}

TEST(TTimeManager, SetTimerIntervalKeepsOrRestartsCountdown)
{
    TTimeManager manager;
    TProbe probe;
    manager.RegisterAnim(&probe, 1);
    manager.AddTimer(&probe, 3, 1.0f, 0.0f);
    manager.UpdateTimers(1, 0.25f);
    manager.SetTimerInterval(&probe, 3, 2.0f, -1.0f);
    const TAnimTimer& timer = probe.GetReserved()->Timers[0];
    EXPECT_FLOAT_EQ(timer.Interval, 2.0f);
    EXPECT_FLOAT_EQ(timer.Remaining, 0.75f);
    manager.SetTimerInterval(&probe, 3, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(timer.Remaining, 1.5f);
    manager.UnregisterAnim(&probe);
}

TEST(TTimeManager, RemoveTimerMovesLastIntoPlace)
{
    TAnimableReserved record;
    record.AddTimer(1, 1.0f, 0.0f);
    record.AddTimer(2, 2.0f, 0.0f);
    record.AddTimer(3, 3.0f, 0.0f);
    record.RemoveTimer(1);
    ASSERT_EQ(record.TimerCount(), 2);
    EXPECT_EQ(record.Timers[0].Id, 3);
    EXPECT_EQ(record.Timers[1].Id, 2);
}

TEST(TTimeManager, ErrorsLeaveStateUnchanged)
{
    TTimeManager manager;
    TProbe registered, stranger;
    manager.RegisterAnim(&registered, 2);
    manager.AddTimer(&registered, 5, 1.0f, 0.0f);

    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.RegisterAnim(&registered, 0); }),
              "TAnimationManager.RegisterAnim: object already managed. ");
    EXPECT_EQ(registered.GetReserved()->Zone, 2);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.AddTimer(&stranger, 1, 1.0f, 0.0f); }),
              "TAnimationManager.AddTimer: anim not registered. ");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.RemoveTimer(&stranger, 1); }),
              "TAnimationManager.RemoveTimer: anim not registered. ");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.SetTimerInterval(&stranger, 1, 1.0f, 0.0f); }),
              "TAnimationManager.SetTimerInterval: anim not registered. ");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.AddTimer(nullptr, 1, 1.0f, 0.0f); }),
              "TAnimationManager.AddTimer: anim not registered. ");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.AddTimer(&registered, 5, 9.0f, 0.0f); }),
              "TAnimableReserved.AddTimer: Timer 5 exists");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.RemoveTimer(&registered, 6); }),
              "TAnimableReserved.RemoveTimer: Timer 6 not found");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.SetTimerInterval(&registered, 6, 1.0f, 0.0f); }),
              "TAnimableReserved.SetTimerInterval: Timer 6 not found");
    ASSERT_EQ(registered.GetReserved()->TimerCount(), 1);
    EXPECT_FLOAT_EQ(registered.GetReserved()->Timers[0].Interval, 1.0f);

    // Still animated in its first zone only.
    std::vector<TCall> log;
    registered.Log = &log;
    manager.UpdateTimers(0, 0.1f);
    EXPECT_TRUE(log.empty());
    manager.UpdateTimers(2, 0.1f);
    EXPECT_EQ(log.size(), 1u);

    EXPECT_FALSE(manager.IsRegistered(nullptr));
    EXPECT_FALSE(manager.IsRegistered(&stranger));
    manager.UnregisterAnim(&stranger);  // not registered: nothing
    manager.UnregisterAnim(&registered);
    EXPECT_FALSE(manager.IsRegistered(&registered));
    EXPECT_EQ(registered.GetReserved(), nullptr);
}

TEST(TTimeManager, UnregisterSelfDuringAnimate)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe first(&log), second(&log);
    manager.RegisterAnim(&first, 1);
    manager.RegisterAnim(&second, 1);
    manager.AddTimer(&first, 1, 0.1f, 0.0f);
    manager.AddTimer(&second, 2, 0.1f, 0.0f);
    first.OnAnimate = [&](int id) {
        if (id == -1) manager.UnregisterAnim(&first);
    };
    manager.UpdateTimers(1, 0.2f);
    // The first object gets no timer call; the second runs fully.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].TimerId, -1);
    EXPECT_EQ(log[1].TimerId, -1);
    EXPECT_EQ(log[2].TimerId, 2);
    EXPECT_FALSE(manager.IsRegistered(&first));

    log.clear();
    manager.UpdateTimers(1, 0.2f);
    ASSERT_EQ(log.size(), 2u);  // only the second is left
    manager.UnregisterAnim(&second);
}

TEST(TTimeManager, ObjectFreesItselfFromItsTimer)
{
    // Unregisters and frees itself on its first timer, as a one-shot effect
    // whose destructor unregisters would.
    class TOneShot : public IAnimable {
    public:
        TOneShot(TTimeManager& manager, int& firings) : Manager(manager), Firings(firings) {}
        ~TOneShot() { Manager.UnregisterAnim(this); }
        void Animate(int timerId, float) override
        {
            if (timerId < 0) return;
            ++Firings;
            delete this;
        }
        TAnimableReserved* GetReserved() override { return Reserved; }
        void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    private:
        TTimeManager& Manager;
        int& Firings;
        TAnimableReserved* Reserved = nullptr;
    };
    TTimeManager manager;
    int firings = 0;
    auto* oneShot = new TOneShot(manager, firings);
    manager.RegisterAnim(oneShot, 0);
    manager.AddTimer(oneShot, 1, 0.1f, 0.0f);
    manager.AddTimer(oneShot, 2, 0.1f, 0.0f);
    manager.UpdateTimers(0, 0.5f);  // ASan reports any later touch
    EXPECT_EQ(firings, 1);
    manager.UpdateTimers(0, 0.5f);
    EXPECT_EQ(firings, 1);
}

TEST(TTimeManager, RecordReusedDuringFiringIsLeftAlone)
{
    // The firing object hands over to a successor, which gets the record the
    // manager just took back; the rearming of the fired timer must not land
    // on the successor's timer.
    TTimeManager manager;
    TProbe first, successor;
    manager.RegisterAnim(&first, 1);
    manager.AddTimer(&first, 1, 0.1f, 0.0f);
    first.OnAnimate = [&](int id) {
        if (id != 1) return;
        manager.UnregisterAnim(&first);
        manager.RegisterAnim(&successor, 1);
        manager.AddTimer(&successor, 1, 5.0f, 0.0f);
    };
    manager.UpdateTimers(1, 0.2f);
    ASSERT_TRUE(manager.IsRegistered(&successor));
    const TAnimTimer& timer = successor.GetReserved()->Timers[0];
    EXPECT_FLOAT_EQ(timer.Remaining, 5.0f);
    EXPECT_FLOAT_EQ(timer.Overshoot, 0.0f);
    manager.UnregisterAnim(&successor);
}

TEST(TTimeManager, UnregisteringAnotherObject)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe a(&log), b(&log), c(&log);
    for (TProbe* p : {&a, &b, &c}) {
        manager.RegisterAnim(p, 1);
        manager.AddTimer(p, 1, 0.1f, 0.0f);
    }
    a.Step = 1;
    c.Step = 3;
    // a removes c, which therefore is not animated; the removal also ends
    // a's own timer processing for this step.
    a.OnAnimate = [&](int id) {
        if (id == -1) manager.UnregisterAnim(&c);
    };
    b.Step = 2;
    manager.UpdateTimers(1, 0.2f);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Step, 1);
    EXPECT_EQ(log[0].TimerId, -1);
    EXPECT_EQ(log[1].Step, 2);
    EXPECT_EQ(log[1].TimerId, -1);
    EXPECT_EQ(log[2].Step, 2);
    EXPECT_EQ(log[2].TimerId, 1);
    EXPECT_FALSE(manager.IsRegistered(&c));
    manager.UnregisterAnim(&a);
    manager.UnregisterAnim(&b);
}

TEST(TTimeManager, UnregisterFromTimerEndsTimerLoop)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe a(&log), other;
    manager.RegisterAnim(&a, 1);
    manager.RegisterAnim(&other, 1);
    manager.AddTimer(&a, 1, 0.1f, 0.0f);
    manager.AddTimer(&a, 2, 0.1f, 0.0f);
    a.OnAnimate = [&](int id) {
        if (id == 1) manager.UnregisterAnim(&other);
    };
    manager.UpdateTimers(1, 0.15f);
    ASSERT_EQ(log.size(), 2u);  // -1 and timer 1; timer 2 waits
    EXPECT_EQ(log[1].TimerId, 1);
    // The timer that fired was still rearmed: it does not fire twice.
    const TAnimTimer& fired = a.GetReserved()->Timers[0];
    EXPECT_NEAR(fired.Overshoot, 0.05f, 1e-6f);
    EXPECT_NEAR(fired.Remaining, 0.05f, 1e-6f);
    manager.UnregisterAnim(&a);
}

TEST(TTimeManager, TimerRemovedByItsOwnFiring)
{
    TTimeManager manager;
    TProbe probe;
    manager.RegisterAnim(&probe, 1);
    manager.AddTimer(&probe, 1, 0.1f, 0.0f);
    manager.AddTimer(&probe, 2, 5.0f, 0.0f);
    probe.OnAnimate = [&](int id) {
        if (id == 1) manager.RemoveTimer(&probe, 1);
    };
    manager.UpdateTimers(1, 0.2f);
    // Timer 2 moved into the slot of the fired one keeps its own countdown.
    ASSERT_EQ(probe.GetReserved()->TimerCount(), 1);
    const TAnimTimer& left = probe.GetReserved()->Timers[0];
    EXPECT_EQ(left.Id, 2);
    EXPECT_FLOAT_EQ(left.Remaining, 5.0f);
    EXPECT_FLOAT_EQ(left.Overshoot, 0.0f);
    manager.UnregisterAnim(&probe);
}

TEST(TTimeManager, RegisteredDuringPassWaitsForNextStep)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe spawner, spawned(&log);
    spawner.OnAnimate = [&](int id) {
        if (id == -1 && !manager.IsRegistered(&spawned)) manager.RegisterAnim(&spawned, 1);
    };
    manager.RegisterAnim(&spawner, 1);
    manager.UpdateTimers(1, 0.025f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager.IsRegistered(&spawned));
    manager.UpdateTimers(1, 0.025f);
    EXPECT_EQ(log.size(), 1u);
    manager.UnregisterAnim(&spawner);
    manager.UnregisterAnim(&spawned);
}

TEST(TTimeManager, PausedRunsNothing)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe p0(&log), p1(&log), p2(&log);
    manager.RegisterAnim(&p0, 0);
    manager.RegisterAnim(&p1, 1);
    manager.RegisterAnim(&p2, 2);
    for (TProbe* p : {&p0, &p1, &p2}) manager.AddTimer(p, 1, 0.01f, 0.0f);
    manager.SetPaused(true);
    for (int zone = 0; zone < 3; ++zone) manager.UpdateTimers(zone, 1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(p0.GetReserved()->Timers[0].Remaining, 0.01f);
    manager.SetPaused(false);
    for (int zone = 0; zone < 3; ++zone) manager.UpdateTimers(zone, 1.0f);
    EXPECT_EQ(log.size(), 6u);
    manager.Clear();
}

TEST(TTimeManager, TimeSteps)
{
    TFakeEngine engine;
    TTimeManager manager(&engine);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(0), 0.04f);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(1), 0.025f);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(2), 0.025f);  // 0.0125 x speed 2
    engine.PhysicsPaused = true;
    EXPECT_FLOAT_EQ(manager.GetTimeStep(1), 0.025f);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(2), 0.0f);
    engine.PhysicsPaused = false;
    manager.SetPaused(true);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(1), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(2), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetTimeStep(0), 0.04f);
    EXPECT_FLOAT_EQ(manager.GetNominalStep(1), 0.025f);
    EXPECT_FLOAT_EQ(manager.GetNominalStep(2), 0.0125f);
    EXPECT_FLOAT_EQ(manager.GetNominalStep(5), 0.04f);
}

TEST(TTimeManager, ClearAndDestructionDetach)
{
    TProbe a, b;
    {
        TTimeManager manager;
        manager.RegisterAnim(&a, 0);
        manager.RegisterAnim(&b, 2);
        manager.Clear();
        EXPECT_EQ(a.GetReserved(), nullptr);
        EXPECT_EQ(b.GetReserved(), nullptr);
        std::vector<TCall> log;
        a.Log = &log;
        manager.UpdateTimers(0, 0.1f);
        EXPECT_TRUE(log.empty());
        a.Log = nullptr;
        // Records are reused after a detach.
        manager.RegisterAnim(&a, 1);
        manager.AddTimer(&a, 1, 1.0f, 0.0f);
        EXPECT_EQ(a.GetReserved()->Zone, 1);
    }
    EXPECT_EQ(a.GetReserved(), nullptr);
}

TEST(TTimeManager, ClearDuringPass)
{
    TTimeManager manager;
    std::vector<TCall> log;
    TProbe a, b(&log);
    manager.RegisterAnim(&a, 1);
    manager.RegisterAnim(&b, 1);
    manager.AddTimer(&a, 1, 0.1f, 0.0f);
    a.OnAnimate = [&](int) { manager.Clear(); };
    manager.UpdateTimers(1, 0.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager.IsRegistered(&a));
    EXPECT_FALSE(manager.IsRegistered(&b));
    manager.RegisterAnim(&b, 1);
    manager.UpdateTimers(1, 0.5f);
    EXPECT_EQ(log.size(), 1u);
    manager.UnregisterAnim(&b);
}

TEST(TTimeManager, PassesAllocateNothing)
{
    // Every zone busy, timers firing, and an object that hands over to a
    // successor from its timer (unregistration and registration inside the
    // pass): once the lists and records have grown, passes reuse them.
    TTimeManager manager;
    int calls = 0;
    TProbe frame, update, relay, successor, physics;
    for (TProbe* probe : {&frame, &update, &relay, &successor, &physics}) probe->OnAnimate = [&calls](int) { ++calls; };
    manager.RegisterAnim(&frame, 0);
    manager.RegisterAnim(&update, 1);
    manager.RegisterAnim(&relay, 1);
    manager.RegisterAnim(&physics, 2);
    manager.AddTimer(&frame, 1, 0.05f, 0.0f);
    manager.AddTimer(&update, 2, 0.025f, 0.0f);
    manager.AddTimer(&update, 3, 0.1f, 0.5f);
    const auto handOver = [&](TProbe& from, TProbe& to) {
        from.OnAnimate = [&calls, &manager, self = &from, next = &to](int id) {
            ++calls;
            if (id != 7) return;
            manager.UnregisterAnim(self);
            manager.RegisterAnim(next, 1);
            manager.AddTimer(next, 7, 0.075f, 0.0f);
        };
    };
    handOver(relay, successor);
    handOver(successor, relay);
    manager.AddTimer(&relay, 7, 0.075f, 0.0f);

    const auto run = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            manager.UpdateTimers(0, 0.04f);
            manager.UpdateTimers(1, 0.025f);
            manager.UpdateTimers(2, 0.0125f);
            manager.UpdateTimers(2, 0.0125f);
        }
    };
    run(10);
    const int warmCalls = calls;
    const long before = AllocationCount();
    run(100);
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_GT(calls - warmCalls, 500);  // the passes did run, hand-overs included
    EXPECT_TRUE(manager.IsRegistered(&relay) != manager.IsRegistered(&successor));
    manager.Clear();
}
