// One entry of a civil-traffic file: the assemblies its boat may come as,
// the civil track it cruises, its speed and its anchorages; it spawns and
// removes the civilian that drives the boat.
//
// Owned by the traffic manager. It owns its anchorages and its civilian (and
// through it the boat); the catalogue values are copied when an assembly is
// chosen.
#pragma once

#include "world/Anchorage.h"

#include <memory>
#include <string>
#include <vector>

class TCivilian;
class TDataEntity;

// The catalogue's "Traffic" entry of the assembly, or nullptr (also without
// a catalogue or a list).
const TDataEntity* FindTrafficEntry(int assembly);
// Whether the game data holds a catalogue to look assemblies up in.
bool HasCatalogue();

class TCivilianProxy final {
public:
    TCivilianProxy();
    ~TCivilianProxy();
    TCivilianProxy(const TCivilianProxy&) = delete;
    TCivilianProxy& operator=(const TCivilianProxy&) = delete;

    // The chosen assembly, or once a random one of Assemblies (the only one
    // when there is one) with its catalogue values; -1 without assemblies.
    int ChooseAssembly();
    // Once: OnlySkin when set and there is a single assembly, else 1 + a
    // random number below the assembly's skin count.
    int ChooseSkin();
    void ResetChoice();
    // Frees any civilian and, when an assembly can be chosen, makes one: its
    // boat moored at the first anchorage.
    void Spawn();
    // Frees the civilian and its boat; the choices are forgotten.
    void Remove();

    bool IsStatic() const { return TrackName == "<static>"; }

    std::string Name;
    std::vector<int> Assemblies;
    int Assembly = -1;  // chosen; -1 none yet
    int Skin = -1;      // chosen; -1 none yet
    int OnlySkin = 0;
    int SkinCount = 1;  // of the chosen assembly
    std::string TrackName;
    float Speed = 0;
    float HalfSpeedPwr = 0.5f;  // of the chosen assembly
    float MaxSpeed = 20;        // of the chosen assembly
    std::vector<std::unique_ptr<TAnchorage>> Anchorages;
    std::unique_ptr<TCivilian> Civilian;
};
