#include "core/TimeManager.h"

#include <algorithm>

#include "core/EngineError.h"

namespace {

constexpr float UpdateStep = static_cast<float>(IEngineTiming::UpdateStep);
constexpr float PhysicsStep = static_cast<float>(IEngineTiming::PhysicsStep);

}  // namespace

// TAnimableReserved ----------------------------------------------------------

int TAnimableReserved::IndexOf(int id) const
{
    for (int i = 0; i < TimerCount(); ++i)
        if (Timers[i].Id == id) return i;
    return -1;
}

void TAnimableReserved::AddTimer(int id, float interval, float phase)
{
    if (IndexOf(id) >= 0) throw EEngineError(Format("TAnimableReserved.AddTimer: Timer %d exists", id));
    Timers.push_back(TAnimTimer{id, interval, interval - phase, 0.0f});
}

void TAnimableReserved::RemoveTimer(int id)
{
    const int index = IndexOf(id);
    if (index < 0) throw EEngineError(Format("TAnimableReserved.RemoveTimer: Timer %d not found", id));
    Timers[index] = Timers.back();
    Timers.pop_back();
}

void TAnimableReserved::SetTimerInterval(int id, float interval, float phase)
{
    const int index = IndexOf(id);
    if (index < 0) throw EEngineError(Format("TAnimableReserved.SetTimerInterval: Timer %d not found", id));
    TAnimTimer& timer = Timers[index];
    timer.Interval = interval;
    if (phase >= 0) timer.Remaining = interval - phase;
}

// TTimeManager ---------------------------------------------------------------

TTimeManager::TTimeManager(const IEngineTiming* engine) : EngineTiming(engine)
{
    for (auto& list : Zones) list.reserve(64);
}

TTimeManager::~TTimeManager()
{
    // Objects that outlive the manager must not keep pointers to its records.
    Clear();
}

TAnimableReserved* TTimeManager::TakeRecord(int zone)
{
    TAnimableReserved* record;
    if (SpareRecords.empty()) {
        Records.push_back(std::make_unique<TAnimableReserved>());
        record = Records.back().get();
        // Room for every record to come back without allocating.
        SpareRecords.reserve(Records.size());
    } else {
        record = SpareRecords.back();
        SpareRecords.pop_back();
    }
    record->Zone = static_cast<uint8_t>(zone);
    record->Timers.clear();
    return record;
}

void TTimeManager::ReleaseRecord(TAnimableReserved* record)
{
    if (record == CurrentRecord) CurrentRecord = nullptr;
    record->Timers.clear();
    SpareRecords.push_back(record);
}

void TTimeManager::RegisterAnim(IAnimable* object, int zone)
{
    ENGINE_ASSERT(object != nullptr, "TAnimationManager.RegisterAnim: nil object");
    ENGINE_ASSERT(zone >= 0 && zone < ZoneCount, "TAnimationManager.RegisterAnim: invalid zone");
    if (object->GetReserved() != nullptr)
        throw EEngineError("TAnimationManager.RegisterAnim: object already managed. ");
    Zones[zone].push_back(object);
    object->SetReserved(TakeRecord(zone));
}

bool TTimeManager::IsRegistered(IAnimable* object) const
{
    return object != nullptr && object->GetReserved() != nullptr;
}

void TTimeManager::UnregisterAnim(IAnimable* object)
{
    if (!IsRegistered(object)) return;
    TAnimableReserved* record = object->GetReserved();
    std::vector<IAnimable*>& list = Zones[record->Zone];
    if (Updating) {
        // The running pass keeps its indices: only empty the slots.
        std::replace(list.begin(), list.end(), object, static_cast<IAnimable*>(nullptr));
    } else {
        auto it = std::find(list.begin(), list.end(), object);
        ENGINE_ASSERT(it != list.end(), "TAnimationManager.UnregisterAnim: object not in its zone list");
        list.erase(it);
    }
    ReleaseRecord(record);
    object->SetReserved(nullptr);
    RemovedFlag = true;
}

void TTimeManager::AddTimer(IAnimable* object, int id, float interval, float phase)
{
    if (!IsRegistered(object)) throw EEngineError("TAnimationManager.AddTimer: anim not registered. ");
    object->GetReserved()->AddTimer(id, interval, phase);
}

void TTimeManager::RemoveTimer(IAnimable* object, int id)
{
    if (!IsRegistered(object)) throw EEngineError("TAnimationManager.RemoveTimer: anim not registered. ");
    object->GetReserved()->RemoveTimer(id);
}

void TTimeManager::SetTimerInterval(IAnimable* object, int id, float interval, float phase)
{
    if (!IsRegistered(object)) throw EEngineError("TAnimationManager.SetTimerInterval: anim not registered. ");
    object->GetReserved()->SetTimerInterval(id, interval, phase);
}

void TTimeManager::UpdateTimers(int zone, float dt)
{
    ENGINE_ASSERT(zone >= 0 && zone < ZoneCount, "TAnimationManager.UpdateTimers: invalid zone");
    if (Paused) return;
    Updating = true;
    std::vector<IAnimable*>& list = Zones[zone];
    // Objects registered during the pass are appended and wait for the next.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        RemovedFlag = false;
        IAnimable* object = list[i];
        if (object == nullptr) continue;
        TAnimableReserved* record = object->GetReserved();
        object->Animate(-1, dt);
        // Any unregistration may have freed this object: do not touch it.
        if (RemovedFlag) continue;

        CurrentRecord = record;
        const int timerCount = record->TimerCount();
        // Animate may remove timers of its own: never index past the end.
        for (int t = 0; t < timerCount && t < record->TimerCount(); ++t) {
            TAnimTimer& timer = record->Timers[t];
            timer.Remaining -= dt;
            if (timer.Remaining > 0) continue;
            const int id = timer.Id;
            object->Animate(id, timer.Interval - timer.Overshoot);
            // Only while the record is still this object's and the slot still
            // holds the timer that fired (Animate may add or remove timers).
            if (CurrentRecord == record && t < record->TimerCount() && record->Timers[t].Id == id) {
                TAnimTimer& fired = record->Timers[t];
                fired.Overshoot = -fired.Remaining;
                fired.Remaining = fired.Interval - fired.Overshoot;
            }
            if (RemovedFlag) break;
        }
        CurrentRecord = nullptr;
    }
    std::erase(list, static_cast<IAnimable*>(nullptr));
    Updating = false;
}

void TTimeManager::Clear()
{
    for (auto& list : Zones) {
        for (IAnimable*& object : list) {
            if (object == nullptr) continue;
            // An object listed twice (re-registered during a pass) is
            // detached once.
            if (TAnimableReserved* record = object->GetReserved()) {
                ReleaseRecord(record);
                object->SetReserved(nullptr);
            }
            object = nullptr;
        }
        // A running pass removes the emptied slots itself when it ends.
        if (!Updating) list.clear();
    }
    RemovedFlag = true;
}

float TTimeManager::GetTimeStep(int zone) const
{
    switch (zone) {
    case 1: return Paused ? 0.0f : UpdateStep;
    case 2:
        if (Paused || (EngineTiming && EngineTiming->IsPhysicsPaused())) return 0.0f;
        return PhysicsStep * (EngineTiming ? EngineTiming->GetSpeedFactor() : 1.0f);
    default: return EngineTiming ? static_cast<float>(EngineTiming->GetFrameTime()) : 0.0f;
    }
}

float TTimeManager::GetNominalStep(int zone) const
{
    switch (zone) {
    case 1: return UpdateStep;
    case 2: return PhysicsStep;
    default: return EngineTiming ? static_cast<float>(EngineTiming->GetFrameTime()) : 0.0f;
    }
}
