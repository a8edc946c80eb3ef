// What the game scene and its locations ask of the running session. The
// session sits on a higher floor, so the scene declares this interface and the
// session fills it; without one the defaults below describe a session that has
// just begun: time 0, no human boat, no challenge, no money.
//
// The scene borrows the session; whoever sets TGameScene::Session clears it
// before the session dies.
#pragma once

#include <string>
#include <vector>

class TGameObject;
class TPlayer;

class ISceneSession {
public:
    virtual ~ISceneSession() = default;

    virtual double GetSessionTime() const { return 0; }
    // Length of one update step, seconds.
    virtual float GetStepLength() const { return 0.025f; }
    virtual TGameObject* GetHumanBoat() const { return nullptr; }
    // The session's players in their order, the human first.
    virtual int GetPlayerCount() const { return 0; }
    virtual TPlayer* GetPlayer(int /*index*/) const { return nullptr; }
    virtual int GetHumanFreeSeatCount() const { return 0; }
    virtual bool PlayerOwnsResidence() const { return false; }
    virtual double GetPlayerCash() const { return 0; }
    // The game state's character number.
    virtual int GetCharacterNumber() const { return 1; }
    // The running challenge's kind when it is one of the jobs the location
    // hints name, else ckNone.
    enum TChallengeKind { ckNone, ckTaxi, ckRescue, ckSailor };
    virtual TChallengeKind GetRunningChallengeKind() const { return ckNone; }
    // The game state's garage, each boat by its assembly and skin, and the
    // index of the boat in use (-1 none).
    struct TGarageBoat {
        int Assembly = 0;
        int Skin = 1;
    };
    virtual std::vector<TGarageBoat> GetGarage() const { return {}; }
    virtual int GetUsedGarageBoat() const { return -1; }
    // A hit of the human's item of that type on another boat.
    virtual void AddScore(int /*itemType*/) {}
    // Money as the user interface writes it, currency prefix included.
    virtual std::string FormatMoney(double value) const { return "$" + std::to_string(static_cast<long long>(value)); }
};
