// The seaplane: a game object on the seaplane body that keeps the control
// surfaces its flight model reads, turns the rudders, ailerons, elevators,
// flaps and propellers of its model, runs the stuttering engine start,
// throws spray under a low plane and a splash on a hard landing, and feeds
// its motor and water sounds.
//
// Made by the airport under the game scene; owned by its parent like any
// node. It owns its swash or trail, its water sound and its two spray
// systems' nodes; the part nodes and sub-meshes belong to its model, the
// motor sounds to their nodes (they leave the plane before they go).
// TransformChanged runs once per physics step and allocates nothing.
// Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "sound/MotorSound.h"
#include "world/GameObject.h"

#include <memory>
#include <string>
#include <vector>

class TBoatWaterTrail;
class TBuoySwash;
class TGameScene;
class TGraphicSubObject;
class TParticleSystem;
class TSeaplaneObject;
class TWaterTrailSound;

class TSeaplane final : public TGameObject, public IMotorized {
public:
    // The kinds of animated part, in the order SetGraphic tests their node
    // name prefixes.
    enum TPartKind { pkRudder, pkWaterRudder, pkAileronLeft, pkAileronRight, pkPropeller, pkElevator, pkFlap, pkCount };
    static constexpr float MaxDeflection = 0.78f;
    static constexpr float StepLength = 0.0125f;  // one physics step
    static constexpr float StartSeconds = 13;     // the engine's start, with sound
    static constexpr float QuietStartSeconds = 3;
    static constexpr float StartThrottle = 0.05f;  // what the body gets while the engine starts

    struct TPart {
        TSceneNode* Node = nullptr;
        TMat4 Rest;  // the local matrix when the graphic was bound
    };

    // model: the plane's files "<model>.am" (or "<model>.ent", which carries
    // the part nodes), "Physics\<model>.phys", "Physics\<model>.coll" and
    // "<model>.sound", found through the file services; skin: the texture
    // of the "_skin" sub-meshes. A missing file raises its error and leaves
    // nothing behind.
    TSeaplane(const std::string& model, TGameScene* scene, const std::string& skin);
    ~TSeaplane() override;

    void TransformChanged() override;
    // Binds the parts and the propeller's sub-meshes of the model.
    void SetGraphic(TGraphicObjectAbstract* graphic) override;
    // A body that is not a seaplane raises EEngineError "TSeaplane.SetPhysic:
    // FPhysic must be seaplane"; nullptr clears.
    void SetPhysic(TRigidBody* physic) override;
    void StopParticles() override;

    // Engine running at half rate, throttle 0.8, no start sample heard.
    void Reset();
    void SetThrottle(float value);
    float GetThrottle() const { return Throttle; }
    void StopWaterTrail();

    // IMotorized.
    void RegisterMotorSound(TMotorSound* sound) override;
    void UnregisterMotorSound(TMotorSound* sound) override;

    // The control operations: x is the amount of one update step.
    void RudderMinus(float x);
    void RudderPlus(float x);
    void ElevatorPlus(float x);
    void ElevatorMinus(float x);
    // On the water they steer the water rudder instead.
    void AileronPlus(float x);
    void AileronMinus(float x);

    // Floating: the body's probes hold water.
    bool IsOnWater() const;
    float GetEngineRate() const;
    TSeaplaneObject* GetBody() const { return Body; }
    const std::vector<TPart>& GetParts(TPartKind kind) const { return Parts[kind]; }
    TGraphicSubObject* GetSolidPropeller() const { return SolidPropeller; }
    TGraphicSubObject* GetPropellerDisc() const { return PropellerDisc; }
    float GetStartTimer() const { return StartTimer; }
    float GetSplashTimer() const { return SplashTimer; }
    // The propeller's turning rate of the last step.
    float GetPropellerRate() const { return PropellerRate; }
    int GetSplashCount() const { return Splashes; }
    // The solid propeller is seen below 0.3, the disc above 0.2.
    static bool SolidVisibleAt(float rate) { return rate < 0.3f; }
    static bool DiscVisibleAt(float rate) { return rate > 0.2f; }
    // The stuttering start's rate at start timer t (below 11 s).
    static float StutterRate(float t);

private:
    void ReturnSurfaces();
    void CheckSplash();
    // The engine start and the propeller's rate; runs every step.
    void RunEngine();
    void AnimateParts();
    void TurnPropellers();
    void UpdateSpray();
    void UpdateSounds();
    void MakeSprayers();

    TSeaplaneObject* Body = nullptr;  // Physic as a seaplane
    float Throttle = 0;
    float StartTimer = 0;
    float PropellerPhase = 0;
    float SplashTimer = 0;
    float PropellerRate = 0;
    int Splashes = 0;
    bool RudderTouched = false;
    bool AileronsTouched = false;
    bool ElevatorTouched = false;
    bool OnWater = false;  // of the last step
    std::unique_ptr<TBuoySwash> Swash;
    std::unique_ptr<TBoatWaterTrail> Trail;
    std::vector<TPart> Parts[pkCount];
    TGraphicSubObject* SolidPropeller = nullptr;
    TGraphicSubObject* PropellerDisc = nullptr;
    std::unique_ptr<TWaterTrailSound> WaterSound;
    std::vector<TMotorSound*> MotorListeners;  // borrowed
    TParticleSystem* WaterSpray = nullptr;     // on nodes of the plane, which own them
    TParticleSystem* DustSpray = nullptr;
};
