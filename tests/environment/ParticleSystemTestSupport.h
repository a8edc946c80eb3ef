// A particle manager whose host hands out a time manager, a root node, a
// terrain height and (optionally) a texture manager, for the particle
// system, file and preset tests.
#pragma once

#include "core/SceneNode.h"
#include "core/TimeManager.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"

#include <memory>

namespace particles_test {

class TSystemHost : public IParticleHost {
public:
    float Water = 0;
    float Ground = -1;
    TTimeManager Time;
    std::unique_ptr<TSceneNode> Root = std::make_unique<TSceneNode>("root");
    TTextureManager* Textures = nullptr;

    float GetWaterHeight() const override { return Water; }
    TTimeManager* GetTimeManager() const override { return const_cast<TTimeManager*>(&Time); }
    TSceneNode* GetRootNode() const override { return Root.get(); }
    TTextureManager* GetTextureManager() const override { return Textures; }
    float GetGroundHeight(float /*x*/, float /*y*/) const override { return Ground; }
};

class TSystemRig {
public:
    TSystemHost Host;
    TParticleManager Manager{&Host};

    // A node of its own under the root that frees what is attached to it.
    TSceneNode* Node(const TVec3& position = {})
    {
        auto* node = new TSceneNode(Host.Root.get(), "system");
        node->SetLocalPosition(position);
        node->UpdateWorld(true);
        return node;
    }
    void Steps(int n, int zone = 1)
    {
        for (int i = 0; i < n; ++i) Host.Time.UpdateTimers(zone, Host.Time.GetNominalStep(zone));
    }
    int Nodes() const { return Host.Root->GetChildCount(); }
};

}  // namespace particles_test
