// The boat shop (window kind 2, "Boatshop"): the boats the location offers
// stand on their display nodes, one at a time in the camera's view with its
// price and figures. "Buy" pays for the shown boat (trading in the
// boat in use when the cash alone is short or the garage is full) and the
// player leaves in it; "Exit" leaves without buying.
//
// Without a boat in use there is nothing to trade in: the cash alone
// decides, and a full garage keeps "Buy" disabled.
//
// The display nodes are the scene's; the character is the menu's and goes
// with it. Made and owned by the window manager. Main thread only.
#pragma once

#include "ui/LocationMenu.h"

#include <vector>

class TGraphicObjectAbstract;
class TSceneNode;

class TBoatshopMenu final : public TLocationMenu {
public:
    explicit TBoatshopMenu(IInputEventListener* owner);
    ~TBoatshopMenu() override;

    void Enter(const TDataEntity* location) override;
    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // Money, the selected offer's figures and the buy state.
    void Refresh();
    int OfferCount() const { return static_cast<int>(Offer.size()); }
    int GetSelectedOffer() const { return SelectedOffer; }
    int GetPrice() const { return Price; }
    bool GetTradeIn() const { return TradeIn; }
    int GetBought() const { return Bought; }

private:
    struct TOffer {
        int Assembly = 0;
        TSceneNode* Node = nullptr;  // the scene's display node; may be nullptr
    };

    void Buy();
    void Leave();
    // The hint of the focused control and the buy state.
    void SetHint();

    std::vector<TOffer> Offer;
    int SelectedOffer = 0;
    int ShownAssembly = 0;  // 0: none yet
    int Price = 0;
    bool TradeIn = false;
    int Bought = 0;  // the assembly bought, 0 none
    int BuyHint = 0;
    TGraphicObjectAbstract* Character = nullptr;  // owned, see LocationCharacter.h
};
