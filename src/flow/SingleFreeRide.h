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
// The running challenge asks the ride for money, popularity, statistics
// and the switch to the plane through the ride's IChallengeHost. The ride
// owns the pilot, who flies the airport's seaplane. Challenge kinds whose
// classes do not exist yet log an alert and start nothing. Main thread
// only.
#pragma once

#include "core/VectorMath.h"
#include "flow/GameSession.h"
#include "flow/RideJob.h"
#include "world/Challenge.h"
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
class THumanPilot;
class TSeaplane;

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
    // On: the airport is reset and its seaplane becomes the pilot's plane
    // (without one "GameSession: No plane to fly with"), the pilot takes
    // the controls. Off: back to the boat.
    void SetFlying(bool flying);
    bool IsFlying() const { return PilotActive; }
    // On: the human leaves its boat for the port's civil boat (its rescue
    // boat during a rescue), engines running, markers off. Off: back to the
    // boat left, markers on (the port's boats back at their slots), the
    // port marked as holding the player.
    void UsePortBoat(bool on);
    // Ends the running one; the challenge of the kind (from ChallengeMaker,
    // else the ride's own classes) starts at once, the HUD shows its panel
    // and hides the keyboard hint. A JobMaker's job stands in for it (the
    // dialogs' tests). A kind without its class yet logs an alert and
    // starts nothing; any other kind fails "Unknown challenge".
    void StartChallenge(int kind);
    // Panel and hint hidden; a result that is not empty shows in an
    // information dialogue under the challenge's title; the challenge is
    // freed.
    void EndChallenge();
    TChallenge* GetChallenge() const { return RunningChallenge.get(); }
    // What the dialogs call on the running job: JobMaker's, else the
    // running challenge when it is one; nullptr otherwise.
    IRideJob* RideJob() const;
    IChallengeHost& ChallengeHost() { return *Host; }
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
    TChallengeKind GetRunningChallengeKind() const override;
    // A stunt also raises a running taxi job's tip.
    void AddScore(int kind) override;

    uint8_t HomeMenuState = 0;
    std::unique_ptr<THumanPilot> Pilot;
    TSeaplane* GetPlane() const;
    bool PilotActive = false;
    bool PortBoatInUse = false;
    TBoat* ParkedBoat = nullptr;  // the human's own while flying or on a port boat
    int Challenge = ckNoChallenge;
    std::unique_ptr<IRideJob> Job;  // a JobMaker's, while its challenge runs
    std::function<std::unique_ptr<IRideJob>(int kind)> JobMaker;
    std::unique_ptr<TChallenge> RunningChallenge;
    // Unset: the ride's own challenge classes; nullptr starts nothing.
    std::function<std::unique_ptr<TChallenge>(int kind, IChallengeHost& host)> ChallengeMaker;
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

    // The kinds whose classes exist; nullptr for the others.
    std::unique_ptr<TChallenge> MakeChallenge(int kind);

    bool Listening = false;  // "SingleFreeRide" registered
    std::unique_ptr<IChallengeHost> Host;
    std::unique_ptr<IRideJob> ChallengeJob;  // the dialogs' view of the running challenge
};

extern TSingleFreeRide* SingleFreeRide;
