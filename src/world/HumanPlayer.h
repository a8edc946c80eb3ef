// The local player: the boat driven by the keyboard through input event
// group 4 (throttle, rudder, nitro, horn), with the checks that put a
// stranded, capsized or out-of-bounds boat back on the water, the free
// ride's nitro recharge, the navigation target and the driving statistics.
//
// Owned by the session like every player. While it lives it is bound to
// input group 4 (while its controls are on) and registered as the console
// listener "Player"; the destructor undoes both. Its horn is the boat's own
// unless Horn is set, which the player then borrows.
#pragma once

#include "app/InputManager.h"
#include "world/Player.h"

// The input readers of group 4.
inline constexpr int32_t ReaderThrottleUp = 22;
inline constexpr int32_t ReaderThrottleDown = 23;
inline constexpr int32_t ReaderRudderLeft = 24;
inline constexpr int32_t ReaderRudderRight = 25;
inline constexpr int32_t ReaderNitro = 26;
inline constexpr int32_t ReaderHorn = 27;
inline constexpr int32_t PlayerInputGroup = 4;

// Whatever sounds the player's horn.
class IHornSound {
public:
    virtual void SetHornPlaying(bool on) = 0;

protected:
    ~IHornSound() = default;
};

class THumanPlayer final : public TPlayer, public IInputEventListener {
public:
    // Controls off, no navigation target, no pick-up hint.
    explicit THumanPlayer(int slot);
    ~THumanPlayer() override;

    // Binds (on) or unbinds (off) the input listener.
    void SetControlsEnabled(bool on);
    bool AreControlsEnabled() const { return ControlsEnabled; }
    // While the stranded or the capsize timer runs.
    bool IsRespawnPending() const { return StrandedTimer > 0 || CapsizeTimer > 0; }

    void Reset(int slot) override;
    void Update(float dt) override;
    // In a race onto lane 2 between the gates, moved back along it until the
    // hull touches nothing; in a free ride to the nearest free water (see
    // FindFreeWater).
    void Respawn() override;
    void Upright() override;
    int PickUp(int kind) override;
    bool StartNitro() override;
    void StopNitro() override;

    // Reader 27 (horn) and reader 26 (nitro on its press).
    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

    // The free ride's respawn: from the boat's position 17 directions are
    // walked up to 200 for a spot where the hull touches nothing, and a
    // spot that has 40 clear ahead in one of 16 headings counts; the nearest
    // one wins, else the scene's respawn point for the boat.
    void FindFreeWater();

    bool ControlsEnabled = false;
    bool ControlsEnabledCopy = false;  // written with the first
    int NavigationTarget = -1;         // location index; -1 none
    float NitroRecharge = 0;           // seconds towards the next charge
    int PickUpHint = -1;               // item type the HUD explains (0 nitro); -1 none
    float StrandedTimer = 0;
    float NextZoneCheck = 0;  // session clock
    float AverageSpeed = 0;
    float DistanceTravelled = 0;  // m in this session
    float TopSpeed = 0;
    IHornSound* Horn = nullptr;  // borrowed; nullptr: the boat's own horn

private:
    void Drive(float dt);
    void CheckStranded(float dt);
    void CheckCapsized(float dt);
    void CheckZone();
    void RespawnOnLane();
    void SoundHorn(bool on);
    bool Bound = false;
};
