// The sponsors of the game data ("Sponsoring" "Sponsors", by index) as the
// profile knows them: whether each has sent its offer mail and whether the
// player has visited it. It sends the offers when the popularity reaches a
// sponsor's threshold, builds the offer texts and gives the multipliers.
//
// Owned by the game state, which it reaches through the global GameState
// (it must exist whenever an offer is sent or a text is built). Index 0 is
// the state without sponsor and the last entry never offers. It is the
// console listener "SponsorsLogic" while it lives.
#pragma once

#include "core/Console.h"
#include "flow/SaveFile.h"

#include <string>
#include <vector>

class TDataEntity;

class TSponsorsLogic final : public IConsoleInListener {
public:
    // Element i of the flags comes from the i-th SponsorState; the arrays
    // have one element per sponsor of the game data (none without one).
    explicit TSponsorsLogic(const TXMLSponsors& sponsors);
    ~TSponsorsLogic();
    TSponsorsLogic(const TSponsorsLogic&) = delete;
    TSponsorsLogic& operator=(const TSponsorsLogic&) = delete;

    int SponsorCount() const { return static_cast<int>(OfferSent.size()); }
    bool SponsorVisited(int sponsor) const { return Visited.at(static_cast<size_t>(sponsor)); }
    bool SponsorOfferSent(int sponsor) const { return OfferSent.at(static_cast<size_t>(sponsor)); }
    // An offer mail from each sponsor 1 to count - 2 not yet offering whose
    // threshold the popularity has reached.
    void SendOffers();
    // Event 1: visited; 2: contract signed (a joined sponsor unless 0); any
    // event (0 from a popularity change): the offers, tutorial 12 at the top
    // of the scale, and the game state is modified.
    void Notify(int event, int sponsor);
    // The mail's or the dialog's text with its placeholders filled.
    std::string OfferText(int sponsor, bool asMail) const;
    float PayMultiplier(int sponsor) const;
    float PopMultiplier(int sponsor) const;
    void SaveToXml(const TXMLSponsors& sponsors) const;

    // "sponsoroffers", "visit".
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    // The sponsor's entry; nullptr when the game data has none.
    static const TDataEntity* Entry(int sponsor);
    // The "PopThreshold" of sponsor 10, the top of the popularity scale; 0
    // without that sponsor.
    static int TopThreshold();

private:
    std::vector<bool> OfferSent;
    std::vector<bool> Visited;
};
