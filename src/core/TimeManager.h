// The time manager: drives every object that animates.
//
// An object registers under one of three time zones (0: rendered frames,
// 1: update steps, 2: physics steps) and is then animated once per step of its
// zone; it may own numbered timers that fire when their interval has run out.
// The manager holds plain, non-owning references to the objects: an object
// must unregister before it is freed (its destructor does so). The manager
// owns the TAnimableReserved records it attaches and hands out only borrowed
// pointers to them. Objects may register and unregister themselves or others
// from inside Animate; see UpdateTimers.
//
// One step (UpdateTimers) allocates nothing: zone lists and records are kept
// and reused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TAnimableReserved;

// An object animated by the time manager. Implementers keep one pointer for
// the record, nullptr at creation, and are not freed through this interface.
class IAnimable {
public:
    // timerId is -1 once per step of the object's zone, else the id of the
    // timer that fired.
    virtual void Animate(int timerId, float dt) = 0;
    // The record attached by the time manager, nullptr while not registered.
    virtual TAnimableReserved* GetReserved() = 0;
    // Only the time manager calls this.
    virtual void SetReserved(TAnimableReserved* reserved) = 0;

protected:
    virtual ~IAnimable() = default;
};

struct TAnimTimer {
    int Id = 0;
    float Interval = 0;   // s
    float Remaining = 0;  // s until the next firing
    float Overshoot = 0;  // s by which the last firing came too late
};

// The time manager's record of one registered object.
class TAnimableReserved {
public:
    uint8_t Zone = 0;
    std::vector<TAnimTimer> Timers;  // unordered

    int TimerCount() const { return static_cast<int>(Timers.size()); }

    // A phase of 0 fires first after one full interval.
    void AddTimer(int id, float interval, float phase);
    // The last timer takes the removed one's place.
    void RemoveTimer(int id);
    // A negative phase keeps the running countdown.
    void SetTimerInterval(int id, float interval, float phase);

private:
    int IndexOf(int id) const;
};

// What the time manager reads from the engine for GetTimeStep; the engine
// implements it. Without one, the frame time is 0, the speed factor 1 and the
// physics runs.
class IEngineTiming {
public:
    // The lengths of one update step (zone 1) and one full physics step
    // (zone 2), s.
    static constexpr double UpdateStep = 0.025;
    static constexpr double PhysicsStep = 0.0125;

    virtual double GetFrameTime() const = 0;
    virtual float GetSpeedFactor() const = 0;
    virtual bool IsPhysicsPaused() const = 0;

protected:
    virtual ~IEngineTiming() = default;
};

class TTimeManager {
public:
    static constexpr int ZoneCount = 3;

    explicit TTimeManager(const IEngineTiming* engine = nullptr);
    // Detaches every object still registered (as Clear).
    ~TTimeManager();
    TTimeManager(const TTimeManager&) = delete;
    TTimeManager& operator=(const TTimeManager&) = delete;

    void RegisterAnim(IAnimable* object, int zone);
    bool IsRegistered(IAnimable* object) const;
    void UnregisterAnim(IAnimable* object);

    void AddTimer(IAnimable* object, int id, float interval, float phase);
    void RemoveTimer(IAnimable* object, int id);
    void SetTimerInterval(IAnimable* object, int id, float interval, float phase);

    // One step of a zone: every object registered when the pass starts is
    // animated with (-1, dt), then its due timers fire, at most once each.
    void UpdateTimers(int zone, float dt);
    // Detaches every object from every zone.
    void Clear();

    float GetTimeStep(int zone) const;
    float GetNominalStep(int zone) const;

    void SetPaused(bool paused) { Paused = paused; }
    bool IsPaused() const { return Paused; }
    bool IsUpdating() const { return Updating; }

private:
    TAnimableReserved* TakeRecord(int zone);
    void ReleaseRecord(TAnimableReserved* record);

    const IEngineTiming* EngineTiming;  // borrowed
    bool RemovedFlag = false;           // set by every unregistration
    bool Paused = false;
    std::vector<IAnimable*> Zones[ZoneCount];  // nullptr: slot emptied during a pass
    bool Updating = false;
    // Every record ever made; the spare ones are kept for reuse.
    std::vector<std::unique_ptr<TAnimableReserved>> Records;
    std::vector<TAnimableReserved*> SpareRecords;
    // The record whose timers the running pass is processing; cleared when
    // that object is unregistered, so the pass never touches it again.
    TAnimableReserved* CurrentRecord = nullptr;
};
