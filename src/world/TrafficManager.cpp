#include "world/TrafficManager.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "physics/RigidBody.h"
#include "scene/CivilTrafficFormat.h"
#include "world/Boat.h"
#include "world/Civilian.h"

#include <strings.h>
#include <algorithm>

TTrafficManager::TTrafficManager() = default;

TTrafficManager::~TTrafficManager() { Clear(); }

void TTrafficManager::Load(const std::string& fileName, bool all)
{
    const std::string path = FileServices->FindFile(fileName);
    const TCivilTrafficDocument document = LoadCivilTraffic(path);
    for (int i = 0; i < document.Root.Count(); ++i) {
        const XMLCivilTraffic::TXMLCivilianType civilian = document.Root.Item(i);
        const std::string name = civilian.Name();
        if (!all && !name.starts_with("_")) continue;
        auto proxy = std::make_unique<TCivilianProxy>();
        proxy->Name = name;
        proxy->Assemblies = civilian.BoatAsm().Values();
        // Without the catalogue's values the boat would cruise at a made-up
        // speed; the file is wrong, and says so now rather than at sea. (A
        // world without a catalogue cannot build the boats at all, and says
        // that when they are made.)
        for (const int assembly : proxy->Assemblies)
            if (HasCatalogue() && FindTrafficEntry(assembly) == nullptr)
                throw EEngineError(path + ": civilian \"" + name + "\": assembly " + std::to_string(assembly) +
                                   " has no Traffic entry in the catalogue");
        proxy->OnlySkin = civilian.OnlySkin();
        proxy->TrackName = civilian.NavTrack();
        proxy->Speed = civilian.Speed();
        const XMLCivilTraffic::TXMLAnchoragesType anchorages = civilian.Anchorages();
        for (int j = 0; j < anchorages.Count(); ++j) {
            const XMLCivilTraffic::TXMLAnchorageType anchorage = anchorages.Item(j);
            const XMLCivilTraffic::TXMLPlacementType placement = anchorage.Placement();
            proxy->Anchorages.push_back(std::make_unique<TAnchorage>(
                placement.X(), placement.Y(), placement.Angle(), static_cast<uint8_t>(anchorage.WaitFor()),
                static_cast<uint8_t>(anchorage.Action()), anchorage.Time()));
        }
        Proxies.push_back(std::move(proxy));
    }
    std::stable_sort(Proxies.begin(), Proxies.end(),
                     [](const std::unique_ptr<TCivilianProxy>& a, const std::unique_ptr<TCivilianProxy>& b) {
                         return strcasecmp(a->Name.c_str(), b->Name.c_str()) < 0;
                     });
}

void TTrafficManager::Populate(bool networkRace)
{
    for (const std::unique_ptr<TCivilianProxy>& proxy : Proxies) {
        if (networkRace && proxy->Anchorages.size() != 1) continue;
        proxy->Spawn();
        // The other participants do not see these boats move: they keep still.
        if (networkRace && proxy->Civilian != nullptr && proxy->Civilian->Boat != nullptr)
            if (TRigidBody* body = proxy->Civilian->Boat->GetPhysic()) body->RemoveFromSolver();
    }
}

void TTrafficManager::Update(float dt)
{
    for (const std::unique_ptr<TCivilianProxy>& proxy : Proxies)
        if (proxy->Civilian != nullptr && !proxy->Civilian->Update(dt)) proxy->Remove();
}

void TTrafficManager::Clear() { Proxies.clear(); }

TCivilianProxy* TTrafficManager::FindProxy(const std::string& name) const
{
    for (const std::unique_ptr<TCivilianProxy>& proxy : Proxies)
        if (proxy->Name == name) return proxy.get();
    return nullptr;
}
