// The drydock (window kind 3, "Drydock"): the boat in use stands on the
// node "drydock" while the player buys its motor and rudder upgrades, nitro
// slots up to the boat's maximum, a horn of the catalogue (each heard when
// chosen) and another of its skins (shown on the boat when chosen).
//
// The menu owns the display boat (a copy of the player's boat graphic on
// the node "BoatInDrydock" with its shadow volumes), the skin textures and
// one horn sound per catalogue horn, and frees them when it goes; the
// "drydock" node is the scene's. The music plays on its own thread while
// the drydock is open. Made and owned by the window manager. Main thread
// only.
#pragma once

#include "render/Texture.h"
#include "ui/LocationMenu.h"

#include <vector>

class TGraphicObjectAbstract;
class THornSound;
class TSceneNode;
struct TBoatFeatures;

class TDrydockMenu final : public TLocationMenu {
public:
    // Fails "Missing drydock node" without the scene node "drydock".
    explicit TDrydockMenu(IInputEventListener* owner);
    ~TDrydockMenu() override;

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // Prices, states, which purchases the cash allows, focus and hint.
    void Refresh();
    int GetSelectedSkin() const { return SelectedSkin; }
    int GetSelectedHorn() const { return SelectedHorn; }
    int HornCount() const { return static_cast<int>(Horns.size()); }
    THornSound* GetHorn(int index) const { return Horns.at(static_cast<size_t>(index)); }
    TGraphicObjectAbstract* GetDisplayBoat() const { return DisplayBoat; }
    ITexture* GetSkinTexture(int skin) const;

private:
    // The garage's boat in use; nullptr without one.
    TBoatFeatures* Boat() const;
    int HornPrice(int horn) const;
    void ShowSkin(int skin);
    void StepHorn(int step);
    void SetHint();

    int SelectedSkin = 1;
    int SelectedHorn = 0;
    int MotorPrice = 0, RudderPrice = 0, NitroPrice = 0, PaintingPrice = 0;
    std::vector<TTextureRef> SkinTextures;          // skin 1 first
    TSceneNode* DisplayNode = nullptr;              // "BoatInDrydock", owned: freed with its graphic and volumes
    TGraphicObjectAbstract* DisplayBoat = nullptr;  // on DisplayNode
    std::vector<THornSound*> Horns;                 // nodes under "drydock", owned
};
