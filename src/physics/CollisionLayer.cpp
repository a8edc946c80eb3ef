#include "physics/CollisionLayer.h"

#include <algorithm>

#include "core/EngineError.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/RigidBody.h"

namespace {

constexpr int ApproximationsPerRecluster = 80;

void Erase(std::vector<TCollisionApprox*>& list, TCollisionApprox* approx)
{
    const auto it = std::find(list.begin(), list.end(), approx);
    if (it != list.end()) list.erase(it);
}

bool Sleeps(const TCollisionApprox* approx) { return approx->Body && approx->Body->Asleep; }

void LeaveCluster(TCollisionApprox* approx)
{
    if (approx->Cluster) approx->Cluster->Leave(approx);
}

}  // namespace

TCollisionLayer::TCollisionLayer(bool responsive) : Random(1), Responsive(responsive) {}

float TCollisionLayer::SideLength() const { return PhysicalEnvironment ? PhysicalEnvironment->GetSideLength() : 0; }

void TCollisionLayer::Add(TCollisionApprox* approx)
{
    if (approx->Static && Responsive) {
        StaticList.push_back(approx);
        StaticDirty = true;
        for (TCollisionCluster& cluster : StaticClusters) cluster.Reserve(StaticList.size());
    } else {
        DynamicList.push_back(approx);
        for (TCollisionCluster& cluster : DynamicClusters) cluster.Reserve(DynamicList.size());
    }
    if (approx->GetGroundCollision()) GroundList.push_back(approx);
    approx->UpdateWorldCentre();
    // A dynamic approximation takes part in pair tests from the next
    // detection on, not only once the re-clustering cursor reaches it (in a
    // layer that is only queried, never).
    if (!(approx->Static && Responsive) && !approx->GetDisableObjectCollision()) {
        AssignToBestCluster(approx, DynamicClusters, DynamicList.size());
        UpdateDynamicBounds();
    }
}

void TCollisionLayer::Remove(TCollisionApprox* approx)
{
    LeaveCluster(approx);
    if (approx->GetGroundCollision()) Erase(GroundList, approx);
    if (approx->Static && Responsive) {
        Erase(StaticList, approx);
        StaticDirty = true;
    } else {
        Erase(DynamicList, approx);
    }
}

void TCollisionLayer::Recluster(TCollisionApprox* approx)
{
    if (approx->Static && Responsive) {
        ReclusterStatic();
        return;
    }
    if (approx->GetDisableObjectCollision()) return;
    AssignToBestCluster(approx, DynamicClusters, DynamicList.size());
    UpdateDynamicBounds();
}

template <size_t Count>
void TCollisionLayer::AssignToBestCluster(TCollisionApprox* approx, std::array<TCollisionCluster, Count>& clusters,
                                          size_t kindCount)
{
    approx->UpdateWorldCentre();
    // With fewer approximations than clusters the crowding is measured per
    // single approximation (instead of dividing by zero).
    const int perCluster = std::max(1, static_cast<int>(kindCount / Count));
    TCollisionCluster* best = &clusters[0];
    float bestScore = best->Score(*approx, perCluster);
    for (size_t i = 1; i < Count; ++i) {
        const float score = clusters[i].Score(*approx, perCluster);
        if (score < bestScore) {
            bestScore = score;
            best = &clusters[i];
        }
    }
    if (best != approx->Cluster) {
        LeaveCluster(approx);
        best->Join(approx);
    }
    ENGINE_ASSERT(approx->Cluster != nullptr, "TCollisionLayer.AssignToBestCluster: no cluster assigned");
}

void TCollisionLayer::UpdateDynamicBounds()
{
    const float side = SideLength();
    for (TCollisionCluster& cluster : DynamicClusters) cluster.UpdateBounds(Random, side);
}

void TCollisionLayer::UpdateStaticBounds()
{
    const float side = SideLength();
    for (TCollisionCluster& cluster : StaticClusters) cluster.UpdateBounds(Random, side);
}

void TCollisionLayer::ReclusterStatic()
{
    for (TCollisionApprox* approx : StaticList) {
        if (approx->GetDisableObjectCollision()) {
            LeaveCluster(approx);
            continue;
        }
        AssignToBestCluster(approx, StaticClusters, StaticList.size());
        UpdateStaticBounds();
    }
    // While a cluster is empty (always with fewer than 12 static
    // approximations) this runs again at the next detection.
    for (const TCollisionCluster& cluster : StaticClusters)
        if (cluster.IsEmpty()) StaticDirty = true;
}

void TCollisionLayer::ReclusterDynamic()
{
    const int count = static_cast<int>(DynamicList.size());
    if (count == 0) return;
    for (int turn = count / ApproximationsPerRecluster + 1; turn > 0; --turn) {
        DynamicCursor = (DynamicCursor + 1) % count;
        TCollisionApprox* approx = DynamicList[static_cast<size_t>(DynamicCursor)];
        if (approx->GetDisableObjectCollision())
            LeaveCluster(approx);
        else
            AssignToBestCluster(approx, DynamicClusters, DynamicList.size());
    }
    // The rectangles are drawn around where the members are now, so no pair
    // that overlaps after the last move is missed.
    for (TCollisionCluster& cluster : DynamicClusters)
        for (TCollisionApprox* member : cluster.Members) member->UpdateWorldCentre();
    UpdateDynamicBounds();
}

void TCollisionLayer::DetectCollisions()
{
    TVec3 point, normal;
    float depth;
    for (size_t i = 0; i < GroundList.size(); ++i) {
        TCollisionApprox* approx = GroundList[i];
        if (approx->CollideWithGround(Responsive, point, normal, depth) && OnCollision)
            OnCollision(this, approx, nullptr, point, normal, depth);
    }
    if (PhysicalEnvironment && PhysicalEnvironment->HasBushMap()) {
        float density;
        for (size_t i = 0; i < GroundList.size(); ++i) {
            TCollisionApprox* approx = GroundList[i];
            if (approx->CollideWithBushes(Responsive, point, density) && OnBush)
                OnBush(this, approx, point, density);
        }
    }
    if (StaticDirty) {
        StaticDirty = false;
        ReclusterStatic();
    }
    ReclusterDynamic();
    TestClusters();
}

void TCollisionLayer::TestClusters()
{
    // Indexed loops with the sizes read afresh: a callback must not change
    // the clusters, but a slip must not read past their ends.
    for (size_t i = 0; i < DynamicClusters.size(); ++i) {
        const TCollisionCluster& cluster = DynamicClusters[i];
        const auto& members = cluster.Members;
        // ReclusterDynamic has just refreshed every member's world centre,
        // so the pairs need not refresh them again.
        for (size_t m = 0; m < members.size(); ++m)
            for (size_t n = m + 1; n < members.size(); ++n) TestRefreshedPair(members[m], members[n]);
        for (size_t j = i + 1; j < DynamicClusters.size(); ++j)
            if (cluster.Overlaps(DynamicClusters[j])) TestAgainst(cluster, DynamicClusters[j]);
        for (const TCollisionCluster& other : StaticClusters)
            if (cluster.Overlaps(other)) TestAgainst(cluster, other);
    }
}

void TCollisionLayer::TestAgainst(const TCollisionCluster& cluster, const TCollisionCluster& other)
{
    for (size_t m = 0; m < cluster.Members.size(); ++m) {
        TCollisionApprox* a = cluster.Members[m];
        if (!other.Contains(*a)) continue;
        for (size_t n = 0; n < other.Members.size(); ++n) TestRefreshedPair(a, other.Members[n]);
    }
}

void TCollisionLayer::TestPair(TCollisionApprox* a, TCollisionApprox* b)
{
    if (!b->Static) b->UpdateWorldCentre();
    TestRefreshedPair(a, b);
}

void TCollisionLayer::TestRefreshedPair(TCollisionApprox* a, TCollisionApprox* b)
{
    ENGINE_ASSERT(!a->Static, "TCollisionLayer.TestPair: static first partner");
    if (b->Static ? Sleeps(a) : Sleeps(a) && Sleeps(b)) return;
    TVec3 point, normal;
    float depth;
    if (CollideApproximations(*a, *b, Responsive, point, normal, depth) && OnCollision)
        OnCollision(this, a, b, point, normal, depth);
}

bool TCollisionLayer::FindCollision(TCollisionApprox* approx, TVec3& point, TVec3& normal, float& depth)
{
    approx->UpdateWorldCentre();
    if (approx->GetGroundCollision() && approx->CollideWithGround(false, point, normal, depth)) return true;
    if (approx->GetDisableObjectCollision()) return false;

    // No detection keeps a queried layer's rectangles current: draw them
    // around where the members are now.
    if (!Responsive) {
        for (TCollisionCluster& cluster : DynamicClusters)
            for (TCollisionApprox* member : cluster.Members) member->UpdateWorldCentre();
        UpdateDynamicBounds();
    }
    for (const TCollisionCluster& cluster : DynamicClusters) {
        if (!cluster.Contains(*approx)) continue;
        for (TCollisionApprox* member : cluster.Members) {
            if (member == approx) continue;
            member->UpdateWorldCentre();
            if (CollideApproximations(*approx, *member, false, point, normal, depth)) return true;
        }
    }
    for (const TCollisionCluster& cluster : StaticClusters) {
        if (!cluster.Contains(*approx)) continue;
        for (TCollisionApprox* member : cluster.Members)
            if (member != approx && CollideApproximations(*approx, *member, false, point, normal, depth))
                return true;
    }
    return false;
}
