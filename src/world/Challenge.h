// A job the player takes during a free ride: the cargo flights, the taxi,
// the rescue and the sailor's coins all stand on TChallenge.
//
// The free ride (on the flow floor above) makes at most one challenge at a
// time, starts it at once, updates it while no window is open, hands it the
// session's input before handling it itself, and frees it when the job
// ends. What a challenge needs of the session (its clock, money,
// popularity, statistics, the HUD and the switch between boat and plane)
// it asks through IChallengeHost, which the free ride fills; the host
// outlives the challenge. Random draws come from a source the owner may
// replace (tests hand in fixed draws). Main thread only.
//
//   class TMyJob final : public TChallenge {
//       int GetKind() const override { return ckTaxi; }
//       std::string GetTitle() const override { return Text(542); }
//       ...
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ISessionHud;
class TInputReader;

class IChallengeHost {
public:
    // The profile's lifetime counters that the challenges read or raise.
    enum TStatistic : uint8_t { csFlights, csCrates, csTaxiJobs, csCoins, csSavedOnes };

    virtual ~IChallengeHost() = default;

    // Session clock, seconds.
    virtual double GetSessionTime() const = 0;
    // The session's display; nullptr without one.
    virtual ISessionHud* GetHud() const = 0;
    // Money earned: the cash, the earnings statistic and the income pop-up.
    virtual void AddMoney(int amount) = 0;
    // Popularity gained, with its pop-up.
    virtual void AddPopularity(int points) = 0;
    virtual int GetStatistic(TStatistic statistic) const = 0;
    virtual void AddStatistic(TStatistic statistic, int count) = 0;
    // The player leaves the boat for the seaplane (true) or goes back.
    virtual void SetFlying(bool flying) = 0;
    // Money as the user interface writes it, currency prefix included.
    virtual std::string FormatMoney(int amount) const = 0;
};

// Uniform draws in [0, 1).
using TChallengeRandom = std::function<float()>;

class TChallenge {
public:
    // Kinds, as GetKind gives them.
    enum : int { ckHumanitarianAid = 1, ckTaxi = 2, ckRescue = 3, ckSailor = 4, ckAirDrops = 5 };

    explicit TChallenge(IChallengeHost& host);
    virtual ~TChallenge();
    TChallenge(const TChallenge&) = delete;
    TChallenge& operator=(const TChallenge&) = delete;

    // The ten operations, in their order.
    virtual int GetKind() const = 0;
    // Set-up when the challenge begins.
    virtual void Start() = 0;
    // Once per session update step of that length while no window is open.
    virtual void Update(float step) = 0;
    virtual bool IsAccomplished() const = 0;
    // The session's input, before the session handles it.
    virtual void InputEvent(const TInputReader& reader, uint8_t event) = 0;
    // For the HUD's panel and the result dialogue.
    virtual std::string GetTitle() const = 0;
    // The current instruction.
    virtual std::string GetTask() const = 0;
    virtual std::string GetProgress() const = 0;
    // The quick menu's help entry.
    virtual void ShowIntro() = 0;
    // The summary when the challenge ends; empty means no dialogue.
    virtual std::string GetResult() const = 0;

    // Replaces the source of random draws; an empty one restores the
    // process-wide generator.
    void SetRandomSource(TChallengeRandom source);

    // A language text by number, its lines joined by "|" as the panels and
    // dialogues take them; empty when the table lacks it.
    static std::string Text(int index);
    // text with every occurrence of each key replaced by its value.
    static std::string Replace(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

protected:
    // A draw in [0, 1).
    float Uniform() const;
    // A whole number in [0, n) from one draw (0 when n <= 0).
    int RandomBelow(int n) const;

    IChallengeHost& Host;

private:
    TChallengeRandom Random;
};
