// The player at the seaplane's controls: the keys of input group 4 turn
// into control changes each update step, the pilot's figure sits in the
// cockpit while flying, the plane's cargo slots are known by their nodes,
// a stuck plane is told to the HUD and put back into the air.
//
// Owned by the free ride. The plane, its slot nodes and the camera manager
// are borrowed; the figure hangs on the plane's "character" node, which
// owns it. While active the pilot is the bound listener of group 4.
// Main thread only.
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"

#include <vector>

class TCameraManager;
class TGraphicObjectAbstract;
class TSceneNode;
class TSeaplane;

class THumanPilot final : public TNonRefInterfacedObject, public IInputEventListener {
public:
    static constexpr float Amount = 0.025f;  // of the surfaces, per update step
    static constexpr float ThrottleStep = 0.03f;
    static constexpr float RespawnHeight = 66;
    static constexpr float RespawnSpeed = 32;

    ~THumanPilot() override;

    // nullptr unbinds. The cargo slots are the plane's nodes "tm_package1",
    // "tm_package2", ... up to the first missing; the first plane gets the
    // figure, a copy of the scene's "Character" showing only its "sit"
    // sub-meshes, on its node "character".
    void SetPlane(TSeaplane* plane);
    TSeaplane* GetPlane() const { return Plane; }
    // Off also stops the plane's water trail and particles.
    void SetActive(bool on);
    bool IsActive() const { return Active; }
    int GetCargoSlotCount() const { return static_cast<int>(CargoSlots.size()); }
    TSceneNode* GetCargoSlot(int index) const { return CargoSlots.at(static_cast<size_t>(index)); }
    TGraphicObjectAbstract* GetFigure() const { return Figure; }

    // One update step: the held keys move the surfaces and the throttle.
    void Update(float dt);
    // Slow, calm and upside down on the water or down on the ground.
    bool IsPlaneStuck() const;
    // 66 above the ground under it, on its heading, flying at 32.
    void RespawnInAir();

    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

    TCameraManager* Cameras = nullptr;  // the session's, for the respawn

private:
    TSeaplane* Plane = nullptr;
    bool Active = false;
    bool Bound = false;
    std::vector<TSceneNode*> CargoSlots;
    TGraphicObjectAbstract* Figure = nullptr;
};
