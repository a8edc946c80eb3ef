// The buoy spray: spray thrown from where a floating body's hull cuts the
// water, scaled by the body's speed, and water running off the hull when the
// body leaves the water fast.
//
// TBuoyParticleSources keeps the spray points: the body's waterline of the
// last physics step, at most one point per cell of an occupancy grid over
// the body. TBuoyParticleSystem owns its sources; its emitter (512 slots) is
// attached to the body's node after it and goes with the node. Both the
// system and the emitter are the node's while it owns its attached objects
// (the particle manager's CreateBuoySpray makes them so); the system's
// destructor cuts the emitter's clear event first, so the node may free them
// in any order. The system steps in the update zone of the particle
// manager's time manager, skipping while the manager is Paused. The body is
// borrowed and must outlive the system (it sits on the same node). Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/SceneObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"

class TBuoyObject;
class TParticles;
class TTimeManager;
struct TClipBox;

class TBuoyParticleSources final {
public:
    struct TSource {
        TVec3 Point;      // body frame
        TVec3 Direction;  // the hull piece's outward normal, parent frame
        TVec3 Velocity;   // of the body at the point, at most 10 long
    };

    TBuoyParticleSources(TBuoyObject* body, float cellSize);

    // The waterline points of the last physics step.
    void Refresh();
    bool IsCellFree(const TVec3& point) const;
    void AddSource(const TVec3& point, const TVec3& normal);

    int32_t GetCount() const { return Count; }
    const TSource& GetSource(int32_t i) const { return Sources[size_t(i)]; }
    int32_t GetColumns() const { return Columns; }
    int32_t GetRows() const { return Rows; }

private:
    void BuildGrid();
    size_t CellOf(const TVec3& point) const;

    float HalfWidth = 0;
    float HalfLength = 0;
    float CellSize = 1;
    TBuoyObject* Body;  // borrowed
    int32_t Count = 0;
    int32_t Columns = 0;
    int32_t Rows = 0;
    std::vector<bool> Occupied;    // column-major, Columns x Rows
    std::vector<TSource> Sources;  // grows by 8; Count are valid
};

class TBuoyParticleSystem final : public TSceneObject, public IAnimable {
public:
    static constexpr int TimerEmit = 1;
    static constexpr int TimerSources = 2;

    // On the body's node, with an emitter cut against the clip box (none:
    // nullptr).
    TBuoyParticleSystem(TBuoyObject* body, const TClipBox* clipBox);
    ~TBuoyParticleSystem() override;

    // 0 stops the spray.
    void SetParticlesPerSecond(float rate);

    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    TParticles& GetEmitter() const { return *Emitter; }
    const TBuoyParticleSources& GetSources() const { return *Sources; }
    float GetWaterState() const { return WaterState; }
    float GetLastEffectiveSpeed() const { return LastEffectiveSpeed; }
    float GetEmissionInterval() const { return EmissionInterval; }
    float GetWetTimer(int buoy) const { return WetTimers[size_t(buoy)]; }

    // A uniform integer in [0, n) per call.
    std::function<int(int n)> Random;
    bool Active = true;

private:
    void EmitStep(bool direct, float dt);
    void ApplySpraySettings();
    void EmitFromSources(bool direct);
    void EmitRunoff(bool direct);
    void TuneEmitTimer();

    float MassFactor = 0;  // lighter bodies push their spray points down
    float LastEffectiveSpeed = 0;
    float EmissionInterval = 0.003f;  // s per particle
    TParticles* Emitter = nullptr;    // the node's
    float WaterState = 0;             // 1 in the water, decays out of it, -2 after a clear
    std::vector<float> WetTimers;     // per buoy
    std::unique_ptr<TBuoyParticleSources> Sources;
    TBuoyObject* Body;  // borrowed
    TAnimableReserved* Reserved = nullptr;
    TTimeManager* TimeManager = nullptr;  // borrowed
};
