#include "physics/CollisionLayer.h"

#include <algorithm>

#include "core/EngineError.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/RigidBody.h"

namespace {

void Erase(std::vector<TCollisionApprox*>& list, TCollisionApprox* approx)
{
    const auto it = std::find(list.begin(), list.end(), approx);
    if (it != list.end()) list.erase(it);
}

bool Sleeps(const TCollisionApprox* approx) { return approx->Body && approx->Body->Asleep; }

}  // namespace

TCollisionLayer::TCollisionLayer(bool responsive) : Responsive(responsive) {}

void TCollisionLayer::Add(TCollisionApprox* approx)
{
    if (approx->Static && Responsive) {
        StaticList.push_back(approx);
        StaticDirty = true;
    } else {
        DynamicList.push_back(approx);
    }
    if (approx->GetGroundCollision()) GroundList.push_back(approx);
    approx->UpdateWorldCentre();
}

void TCollisionLayer::Remove(TCollisionApprox* approx)
{
    if (approx->GetGroundCollision()) Erase(GroundList, approx);
    if (approx->Static && Responsive) {
        Erase(StaticList, approx);
        StaticDirty = true;
    } else {
        Erase(DynamicList, approx);
    }
}

void TCollisionLayer::Recluster(TCollisionApprox*) {}

void TCollisionLayer::DetectCollisions()
{
    TVec3 point, normal;
    float depth;
    for (TCollisionApprox* approx : GroundList)
        if (approx->CollideWithGround(Responsive, point, normal, depth) && OnCollision)
            OnCollision(this, approx, nullptr, point, normal, depth);

    if (PhysicalEnvironment && PhysicalEnvironment->HasBushMap()) {
        float density;
        for (TCollisionApprox* approx : GroundList)
            if (approx->CollideWithBushes(Responsive, point, density) && OnBush) OnBush(this, approx, point, density);
    }
    StaticDirty = false;

    // Indexed loops: a callback may not change the lists, but the sizes are
    // read afresh anyway.
    for (size_t i = 0; i < DynamicList.size(); ++i) {
        TCollisionApprox* a = DynamicList[i];
        a->UpdateWorldCentre();
        for (size_t j = i + 1; j < DynamicList.size(); ++j) TestPair(a, DynamicList[j]);
        for (size_t s = 0; s < StaticList.size(); ++s) TestPair(a, StaticList[s]);
    }
}

void TCollisionLayer::TestPair(TCollisionApprox* a, TCollisionApprox* b)
{
    ENGINE_ASSERT(!a->Static, "TCollisionLayer.TestPair: static first partner");
    if (!b->Static) {
        if (Sleeps(a) && Sleeps(b)) return;
        b->UpdateWorldCentre();
    } else if (Sleeps(a)) {
        return;
    }
    TVec3 point, normal;
    float depth;
    if (CollideApproximations(*a, *b, Responsive, point, normal, depth) && OnCollision)
        OnCollision(this, a, b, point, normal, depth);
}
