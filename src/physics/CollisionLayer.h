// A collision layer: the approximations that are tested against each other.
//
// The solver owns its layers; a layer only lists (borrows) its
// approximations, which add and remove themselves. Layer 0 is the responsive
// one: its static approximations are kept apart from the dynamic ones, and
// the solver runs its detection at the end of every step. The other layers
// keep every approximation in the dynamic list and are only queried.
//
// This first cut tests every dynamic approximation against every other and
// against every static one; the spatial clusters that limit those pairs are
// still to come.
#pragma once

#include <functional>
#include <vector>

#include "core/VectorMath.h"

class TCollisionApprox;

class TCollisionLayer {
public:
    using TCollisionEvent = std::function<void(TCollisionLayer* sender, TCollisionApprox* a, TCollisionApprox* b,
                                               const TVec3& point, const TVec3& normal, float depth)>;
    using TBushEvent =
        std::function<void(TCollisionLayer* sender, TCollisionApprox* approx, const TVec3& point, float density)>;

    explicit TCollisionLayer(bool responsive);
    TCollisionLayer(const TCollisionLayer&) = delete;
    TCollisionLayer& operator=(const TCollisionLayer&) = delete;

    void Add(TCollisionApprox* approx);
    void Remove(TCollisionApprox* approx);
    // After the approximation's DisableObjectCollision changed; nothing to
    // do while there are no clusters.
    void Recluster(TCollisionApprox* approx);
    // The per-step detection: terrain and bushes of the ground list, then
    // the shape pairs.
    void DetectCollisions();
    // One pair; a must not be static.
    void TestPair(TCollisionApprox* a, TCollisionApprox* b);

    bool IsResponsive() const { return Responsive; }
    // Neither dynamic nor static approximations.
    bool IsEmpty() const { return DynamicList.empty() && StaticList.empty(); }

    TCollisionEvent OnCollision;  // b = nullptr for terrain hits
    TBushEvent OnBush;
    bool StaticDirty = false;
    std::vector<TCollisionApprox*> GroundList;   // those with GroundCollision
    std::vector<TCollisionApprox*> DynamicList;
    std::vector<TCollisionApprox*> StaticList;

private:
    bool Responsive;
};
