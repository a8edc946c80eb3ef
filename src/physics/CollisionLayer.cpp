#include "physics/CollisionLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/EngineError.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/RigidBody.h"

namespace {

constexpr int ApproximationsPerRecluster = 80;
// Below this many approximations in the layer the plain pair loop costs less
// than sorting; both find the same pairs in the same order.
constexpr size_t SweepFrom = 32;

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
    // Room for the sweep of every member, and a few candidates per member:
    // steady detections then allocate nothing.
    const size_t members = DynamicList.size() + StaticList.size();
    if (SweepEntries.capacity() < members) SweepEntries.reserve(std::max(members, SweepEntries.capacity() * 2));
    if (Candidates.capacity() < 4 * members) Candidates.reserve(std::max(4 * members, Candidates.capacity() * 2));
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
            if (approx->CollideWithBushes(Responsive, point, density) && OnBush) OnBush(this, approx, point, density);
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
    const bool sweep = SweepPairs && DynamicList.size() + StaticList.size() >= SweepFrom;
    if (sweep) SortSweepEntries();
    // Indexed loops with the sizes read afresh: a callback must not change
    // the clusters, but a slip must not read past their ends.
    for (size_t i = 0; i < DynamicClusters.size(); ++i) {
        const TCollisionCluster& cluster = DynamicClusters[i];
        const auto& members = cluster.Members;
        // ReclusterDynamic has just refreshed every member's world centre,
        // so the pairs need not refresh them again.
        if (sweep) {
            SweepWithin(DynamicRanges[i]);
            TestCandidates(cluster, cluster);
        } else {
            for (size_t m = 0; m < members.size(); ++m)
                for (size_t n = m + 1; n < members.size(); ++n) TestRefreshedPair(members[m], members[n]);
        }
        for (size_t j = i + 1; j < DynamicClusters.size(); ++j) {
            if (!cluster.Overlaps(DynamicClusters[j])) continue;
            if (sweep)
                TestAgainst(cluster, DynamicRanges[i], DynamicClusters[j], DynamicRanges[j]);
            else
                TestAgainst(cluster, DynamicClusters[j]);
        }
        for (size_t s = 0; s < StaticClusters.size(); ++s) {
            if (!cluster.Overlaps(StaticClusters[s])) continue;
            if (sweep)
                TestAgainst(cluster, DynamicRanges[i], StaticClusters[s], StaticRanges[s]);
            else
                TestAgainst(cluster, StaticClusters[s]);
        }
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

void TCollisionLayer::TestAgainst(const TCollisionCluster& cluster, const TSweepRange& range,
                                  const TCollisionCluster& other, const TSweepRange& otherRange)
{
    SweepAcross(cluster, range, other, otherRange);
    TestCandidates(cluster, other);
}

void TCollisionLayer::SortSweepEntries()
{
    SweepEntries.clear();
    for (size_t i = 0; i < DynamicClusters.size(); ++i) AddSweepEntries(DynamicClusters[i], DynamicRanges[i]);
    for (size_t i = 0; i < StaticClusters.size(); ++i) AddSweepEntries(StaticClusters[i], StaticRanges[i]);
}

void TCollisionLayer::AddSweepEntries(const TCollisionCluster& cluster, TSweepRange& range)
{
    range.Begin = SweepEntries.size();
    for (size_t m = 0; m < cluster.Members.size(); ++m) {
        const TCollisionApprox& approx = *cluster.Members[m];
        // Wider than the bounding sphere by a margin that covers the
        // rounding of the narrow phase's own distance test: the sweep may
        // only ever add pairs that test rejects, never drop one it passes.
        const float x = approx.WorldBoundingCentre.x, y = approx.WorldBoundingCentre.y;
        const float radius = approx.BoundingRadius;
        const float reachX = radius + (radius + std::fabs(x) + 1) * 1e-4f;
        const float reachY = radius + (radius + std::fabs(y) + 1) * 1e-4f;
        TSweepEntry entry{x - reachX, x + reachX, y - reachY, y + reachY, static_cast<uint32_t>(m)};
        // A centre or radius that is not finite passes the distance test (a
        // NaN compares false): such a member meets every other.
        if (!std::isfinite(entry.Low) || !std::isfinite(entry.High) || !std::isfinite(entry.LowY) ||
            !std::isfinite(entry.HighY)) {
            entry.Low = entry.LowY = -std::numeric_limits<float>::infinity();
            entry.High = entry.HighY = std::numeric_limits<float>::infinity();
        }
        SweepEntries.push_back(entry);
    }
    range.End = SweepEntries.size();
    const auto first = SweepEntries.begin() + static_cast<std::ptrdiff_t>(range.Begin);
    std::sort(first, SweepEntries.end(), [](const TSweepEntry& a, const TSweepEntry& b) { return a.Low < b.Low; });
}

bool TCollisionLayer::MeetAlongY(const TSweepEntry& a, const TSweepEntry& b)
{
    return a.LowY <= b.HighY && b.LowY <= a.HighY;
}

void TCollisionLayer::SweepWithin(const TSweepRange& range)
{
    Candidates.clear();
    for (size_t s = range.Begin; s < range.End; ++s) {
        const TSweepEntry& first = SweepEntries[s];
        for (size_t t = s + 1; t < range.End && SweepEntries[t].Low <= first.High; ++t) {
            if (!MeetAlongY(first, SweepEntries[t])) continue;
            const uint32_t a = first.Index, b = SweepEntries[t].Index;
            Candidates.push_back(a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a);
        }
    }
    std::sort(Candidates.begin(), Candidates.end());
}

void TCollisionLayer::SweepAcross(const TCollisionCluster& cluster, const TSweepRange& range,
                                  const TCollisionCluster& other, const TSweepRange& otherRange)
{
    Candidates.clear();
    // Each pair is found from the entry that starts first.
    const auto within = [&](const TSweepEntry& entry) { return other.Contains(*cluster.Members[entry.Index]); };
    size_t i = range.Begin, j = otherRange.Begin;
    while (i < range.End && j < otherRange.End) {
        const TSweepEntry& mine = SweepEntries[i];
        const TSweepEntry& theirs = SweepEntries[j];
        if (mine.Low <= theirs.Low) {
            if (within(mine))
                for (size_t k = j; k < otherRange.End && SweepEntries[k].Low <= mine.High; ++k)
                    if (MeetAlongY(mine, SweepEntries[k]))
                        Candidates.push_back(uint64_t(mine.Index) << 32 | SweepEntries[k].Index);
            ++i;
        } else {
            for (size_t k = i; k < range.End && SweepEntries[k].Low <= theirs.High; ++k)
                if (MeetAlongY(SweepEntries[k], theirs) && within(SweepEntries[k]))
                    Candidates.push_back(uint64_t(SweepEntries[k].Index) << 32 | theirs.Index);
            ++j;
        }
    }
    std::sort(Candidates.begin(), Candidates.end());
}

void TCollisionLayer::TestCandidates(const TCollisionCluster& cluster, const TCollisionCluster& other)
{
    // By index, with the bounds checked: a callback must not change the
    // clusters or the layer, but a slip must not read past their ends.
    for (size_t c = 0; c < Candidates.size(); ++c) {
        const size_t m = static_cast<size_t>(Candidates[c] >> 32);
        const size_t n = static_cast<size_t>(Candidates[c] & 0xffffffffu);
        if (m < cluster.Members.size() && n < other.Members.size())
            TestRefreshedPair(cluster.Members[m], other.Members[n]);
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
            if (member != approx && CollideApproximations(*approx, *member, false, point, normal, depth)) return true;
    }
    return false;
}
