// The weapons: the kinds of item a boat launches (Item.h has what they
// share). Each is made by the scene's item factory with its owner boat and
// lives in the scene's item list until its Update returns false.
//
// Blasts go through the scene's Explode; contacts seen by a collision
// callback (inside a physics step) only mark the item, which detonates in its
// next Update, so that nothing leaves the solver while the solver walks its
// bodies. A passive item (a network copy) never detonates by itself; its
// TakeEffect does it.
#pragma once

#include "render/Material.h"
#include "world/Item.h"

#include <memory>

class TBuoyParticleSystem;
class TGraphicObjectAbstract;
class TParticleSystem;
class TPlayer;
class TSampleSoundSource;
class TSpring;
class TWaterTrailEmitor;
class TWaterTrailSound;

// The boat of the session's players (other than the owner) lying within
// minRange..maxRange horizontally from the owner whose direction from the
// owner has the largest dot product with the owner's X axis above minDot;
// nullptr when none qualifies.
TBoat* FindItemTarget(const TBoat& owner, float minRange, float maxRange, float minDot);

// A floating mine dropped behind its owner; the first boat that touches it
// sets it off.
class TMine final : public TItem {
public:
    TMine(TGameScene& scene, TBoat* owner);
    bool Update(float step) override;
    void TakeEffect() override;
    void Detonate();

private:
    bool Touched = false;
};

// Runs under the surface along its heading, turning towards its target,
// laying a wake on the water above it with its buoy spray, its water noise
// and its motor's loop. The wake outlives it: freed, the torpedo hands the
// trail to itself to fade out; the sounds go with it.
class TTorpedo final : public TItem {
public:
    static constexpr float TrailWidth = 3;       // m between the wake's edges where it starts
    static constexpr float TrailSpread = 3;      // m/s the edges part
    static constexpr float TrailLifetime = 3;    // s of a wake point
    static constexpr float TrailStep = 0.1f;     // texture length per point
    static constexpr float TrailReach = 2;       // m from the surface within which it leaves a wake
    static constexpr float WaterSoundGain = 10;  // the water noise's length factor

    TTorpedo(TGameScene& scene, TBoat* owner);
    ~TTorpedo() override;
    bool Update(float step) override;
    void TakeEffect() override;
    void SetTarget(TGameObject* target) override { Target = target; }
    void Detonate();

    // Each nullptr without a body, without the scene's "Item_torpedo_trail",
    // without sound or without its sample.
    TWaterTrailEmitor* GetTrail() const { return Trail.get(); }
    TWaterTrailSound* GetWaterSound() const { return WaterSound.get(); }
    TSampleSoundSource* GetMotorSound() const { return Sound; }
    TBuoyParticleSystem* GetSpray() const { return Spray; }

    TGameObject* Target = nullptr;  // borrowed; a boat of the session
    TVec3 Heading{1, 0, 0};

private:
    void SteerTrail();
    bool Hit = false;  // a boat other than the owner touched it
    TBuoyParticleSystem* Spray = nullptr;
    TSampleSoundSource* Sound = nullptr;  // on the node, which owns it
    std::unique_ptr<TWaterTrailEmitor> Trail;
    std::unique_ptr<TWaterTrailSound> WaterSound;
};

// Two rockets side by side; each flies towards the target and blows up on
// the first contact or when it first touches the water. Each trails a flame
// from its tail while its motor burns and smoke while it flies: two
// particle systems on a node behind it, which go with it.
class TMissile final : public TItem {
public:
    // twin: the first missile of the pair, nullptr for the first, which
    // makes its twin.
    TMissile(TGameScene& scene, TBoat* owner, TMissile* twin);
    ~TMissile() override;
    void SetPassive(bool on) override;
    bool Update(float step) override;
    void TakeEffect() override;
    void Detonate();

    // Each nullptr without a particle manager.
    TParticleSystem* GetFlame() const { return Flame; }
    TParticleSystem* GetSmoke() const { return Smoke; }

    TMissile* Twin;  // borrowed; may be freed first, then nullptr
    TGameObject* Target = nullptr;

private:
    void MakeTrails();
    void SteerTrails();
    bool Hit = false;
    TSampleSoundSource* Sound = nullptr;  // on the node, which owns it
    TParticleSystem* Flame = nullptr;     // on the tail node, a child: the missile owns both
    TParticleSystem* Smoke = nullptr;
};

// A net of two floats behind the owner: a boat that touches a float is held
// to it by a spring for HoldTime seconds, then the float lets go and sinks.
class TDragnet final : public TItem {
public:
    static constexpr float SideOffset = 5;     // each float beside the owner's wake
    static constexpr float RiseSpeed = 0.7f;   // m/s upwards at launch
    static constexpr float HoldTime = 4;       // seconds a caught boat is held
    static constexpr float Stiffness = 30000;  // N/m of the holding spring
    static constexpr float RestLength = 3;     // m of slack before it pulls
    static constexpr float MaxLength = 10;     // m: the rope beyond

    // launch: the factory's flag; the first float makes the second, to the
    // other side.
    TDragnet(TGameScene& scene, TBoat* owner, bool launch, float side = 1);
    ~TDragnet() override;
    bool Update(float step) override;
    void TakeEffect() override;

    TBoat* Caught = nullptr;  // borrowed while held
    TDragnet* Twin = nullptr;

private:
    void Catch(TBoat* boat);
    TBoat* Touched = nullptr;
    std::unique_ptr<TSpring> Hold;
    float HoldLeft = 0;
};

// A balloon drifting behind where it was launched, high over the water, a
// bomb hanging under it; the bomb drops on the first boat passing under the
// balloon and blows up when it reaches the boat or the water.
class TBalloonBomb final : public TItem {
public:
    static constexpr float Height = 9;         // of the balloon over the water
    static constexpr float DriftSpeed = 1.5f;  // m/s along the launch heading
    static constexpr float ReleaseRadius = 6;  // horizontal reach of the drop
    static constexpr float BombDrop = 2;       // m of line under the balloon
    static constexpr float FlyAway = 3;        // seconds the empty balloon lasts

    TBalloonBomb(TGameScene& scene, TBoat* owner);
    ~TBalloonBomb() override;
    void SetPassive(bool on) override;
    bool Update(float step) override;
    void TakeEffect() override;

    TSceneNode* Bomb = nullptr;  // a child node, owned by this node
    bool Released = false;
    TVec3 BombAt{0, 0, 0};  // world, once released

    std::unique_ptr<TShaderMat> Material;  // the balloon's, from the scene's shader texts

private:
    // The scene's "Item_balloon_vs" and "Item_balloon_fs" on the balloon's
    // model; its own material when they are missing or do not build.
    void DrawWithBalloonShaders();
    void Release();
    void Blow();
    TVec3 Drift{0, 0, 0};
    float Fall = 0;  // m/s of the dropping bomb
};

// Hops over the water along its heading, or towards its target when it has
// one, and blows up next to a boat or at the end of its life.
class TFrogBomb final : public TItem {
public:
    static constexpr float HopTime = 0.8f;    // seconds of one hop
    static constexpr float HopLength = 9;     // m forward per hop
    static constexpr float HopHeight = 2.5f;  // m at the top of a hop
    static constexpr float BlastReach = 4;    // m from a boat's centre
    static constexpr float TargetRange = 80;  // as the computer aims it
    static constexpr float TargetDot = 0.7f;

    TFrogBomb(TGameScene& scene, TBoat* owner, bool launch);
    bool Update(float step) override;
    void TakeEffect() override;
    void SetTarget(TGameObject* target) override { Target = target; }
    void Detonate();

    TGameObject* Target = nullptr;
    TVec3 Heading{1, 0, 0};
    float HopClock = 0;

private:
    TVec3 Ground{0, 0, 0};                // where the hop started, on the water
    TSampleSoundSource* Sound = nullptr;  // on the node, which owns it
};

// The ring a depth charge leaves on the water: drawn blended over the scene
// with its own fading strength, the depth buffer left as it is.
class TDepthChargeMat final : public TMaterial {
public:
    TDepthChargeMat();
    void BeginPass(uint8_t pass) override;
    void EndPass(uint8_t pass) override;

    float Strength = 1;  // 1 at the blast, 0 when gone
};

// Sinks where it is dropped beside its owner; 0.7 s later it lifts every
// boat within Reach with the blast's impulse and leaves a widening ring.
class TDepthCharge final : public TItem {
public:
    static constexpr float FuseTime = 0.7f;  // seconds from launch to blast
    static constexpr float Reach = 10;       // m of the blast
    static constexpr float SinkSpeed = 2;    // m/s under the water
    static constexpr float RingTime = 1.5f;  // seconds the ring lasts
    static constexpr float RingGrowth = 12;  // m of radius per second

    TDepthCharge(TGameScene& scene, TBoat* owner);
    ~TDepthCharge() override;
    bool Update(float step) override;
    void TakeEffect() override;
    void Blast();

    std::unique_ptr<TDepthChargeMat> RingMaterial;

private:
    TSceneNode* Ring = nullptr;  // a child node with the ring model
    float RingClock = 0;
};

// An electromagnetic pulse: on its first update a notice of kind 4 on the
// scene's board stops every boat's controls for 5 s.
class TPulse final : public TItem {
public:
    TPulse(TGameScene& scene, TBoat* owner);
    bool Update(float step) override;
    void TakeEffect() override;

    bool Used = false;
};
