// The career session at a destination map: the player drives a boat of the
// garage (or flies the airport's seaplane, or drives a port's boat) between
// the map's locations, enters their menus and takes at most one challenge.
//
// Made by the game manager's load for free-ride features and freed by its
// StopSession; while it lives it is SingleFreeRide and the game scene's
// session (which the locations ask for the human's boat). The human is the
// only player. The boats are the game scene's: the human's and those parked
// at the harbour slots; the session owns the player and the challenge.
// Registers the console listener "SingleFreeRide" from Start to its end.
//
// Stand-ins until their work: the pilot flies whatever node is handed to it
// as the seaplane (Plane), and challenge kinds whose classes do not exist
// yet log an alert and start nothing. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "flow/GameSession.h"
#include "flow/RideJob.h"
#include "world/SceneSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBoat;
class TLocation;
struct TBoatFeatures;
class TSceneNode;
class TSingleFreeRideFeatures;

class TSingleFreeRide : public TGameSession {
public:
    // Challenge kinds.
    enum : int { ckNoChallenge, ckHumanitarianAid, ckTaxi, ckRescue, ckSailor, ckAirDrops };

    explicit TSingleFreeRide(const TSingleFreeRideFeatures& features);
    ~TSingleFreeRide() override;

    void ConsoleInput(const std::vector<std::string>& tokens) override;
    void InputEvent(const TInputReader& reader, uint8_t event) override;
    void Start() override;
    void Update(double step) override;
    void ShowHint() override;

    bool HasChallenge() const { return Challenge != ckNoChallenge; }
    int ChallengeKind() const { return Challenge; }
    // The first location the boat has just come into (not one it was in
    // already); nullptr in video mode or without one.
    TLocation* LocationInReach();
    // Opens the location's window by its facility and the running challenge;
    // the boat's place is kept for the next ride's resume.
    void EnterLocation(TLocation* location);
    // The window kind EnterLocation opens (0 for none); a sailor challenge
    // ends at a port.
    int LocationWindow(const TLocation& location);
    void LeaveBoat();
    void ReturnToBoat();
    // The boat of the game state's current garage boat replaces the human's
    // where it is.
    void ReplaceBoat();
    // The home menu's choice: the parked copy of the current garage boat
    // makes way for the human's boat, built from it at its harbour slot.
    void UseGarageBoat();
    // Needs a plane ("GameSession: No plane to fly with").
    void SetFlying(bool flying);
    bool IsFlying() const { return PilotActive; }
    // On: the human leaves its boat for the port's civil boat (its rescue
    // boat during a rescue), engines running, markers off. Off: back to the
    // boat left, markers on (the port's boats back at their slots), the
    // port marked as holding the player.
    void UsePortBoat(bool on);
    // The job of the kind from JobMaker becomes the running challenge;
    // without a job (no maker yet for the kind) it logs an alert and starts
    // nothing. Any other kind fails "Unknown challenge".
    void StartChallenge(int kind);
    void EndChallenge();
    void OpenHomeMenu();

    TBoat* HumanBoat() const;

    // The scene session of the base, with the free ride's answers for the
    // scene's locations.
    double GetSessionTime() const override { return SessionClock; }
    TGameObject* GetHumanBoat() const override;
    bool PlayerOwnsResidence() const override;
    double GetPlayerCash() const override;
    int GetCharacterNumber() const override;
    std::vector<TGarageBoat> GetGarage() const override;
    int GetUsedGarageBoat() const override;

    uint8_t HomeMenuState = 0;
    TSceneNode* Plane = nullptr;  // the seaplane the pilot flies; borrowed
    bool PilotActive = false;
    bool PortBoatInUse = false;
    TBoat* ParkedBoat = nullptr;  // the human's own while flying or on a port boat
    int Challenge = ckNoChallenge;
    std::unique_ptr<IRideJob> Job;  // while a challenge runs
    std::function<std::unique_ptr<IRideJob>(int kind)> JobMaker;
    TLocation* PendingLocation = nullptr;
    float PendingTime = 0;
    bool Resumed = false;  // started at the stored place
    int Respawns = 0;      // of the human, granted

private:
    void FollowBoat(TBoat* boat);
    // Frees the human's boat and builds the boat of the features in its
    // place, engines running; the camera follows it.
    void RebuildHumanBoat(const TBoatFeatures& features, const TMat4& matrix);
    void SetLocationMarkers(bool on);

    bool Listening = false;  // "SingleFreeRide" registered
};

extern TSingleFreeRide* SingleFreeRide;
