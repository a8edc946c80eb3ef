// A collision layer: the approximations that are tested against each other.
//
// The solver owns its layers; a layer owns its 12 static and 8 dynamic
// clusters and only lists (borrows) its approximations, which add and remove
// themselves. Layer 0 is the responsive one: its static approximations are
// kept in the static list and clusters, and the solver runs its detection at
// the end of every step. The other layers keep every approximation in the
// dynamic list and clusters and are only queried (FindCollision).
//
// Pairs are tested only within a cluster and between clusters whose
// rectangles overlap. Dynamic approximations join their best cluster when
// added and are re-clustered a few per step; static ones whenever the static
// set changed. Inside a cluster, and between two, a sort and sweep along X
// (in layers of a few dozen approximations and more) picks the pairs whose
// bounding spheres may meet, which are then tested in the order a loop over
// every pair would visit them, so the contacts and callbacks are those of
// that loop. Detection and queries allocate nothing once the sweep's tables
// have grown to the scene. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "core/VectorMath.h"
#include "physics/CollisionCluster.h"

class TCollisionApprox;
class TRigidBody;

class TCollisionLayer {
public:
    static constexpr int StaticClusterCount = 12;
    static constexpr int DynamicClusterCount = 8;

    using TCollisionEvent = std::function<void(TCollisionLayer* sender, TCollisionApprox* a, TCollisionApprox* b,
                                               const TVec3& point, const TVec3& normal, float depth)>;
    // A body hitting the water: its speed and where.
    using TSplashEvent = std::function<void(TRigidBody* body, float speed, const TVec3& position)>;
    using TBushEvent =
        std::function<void(TCollisionLayer* sender, TCollisionApprox* approx, const TVec3& point, float density)>;

    explicit TCollisionLayer(bool responsive);
    TCollisionLayer(const TCollisionLayer&) = delete;
    TCollisionLayer& operator=(const TCollisionLayer&) = delete;

    void Add(TCollisionApprox* approx);
    void Remove(TCollisionApprox* approx);
    // After the approximation's DisableObjectCollision changed. A dynamic one
    // that was disabled stays in its cluster until ReclusterDynamic reaches
    // it.
    void Recluster(TCollisionApprox* approx);
    // The per-step detection: terrain and bushes of the ground list, the
    // re-clustering, then the shape pairs of the clusters.
    void DetectCollisions();
    // The first hit of one approximation (which need not belong to this
    // layer): the terrain when it has GroundCollision, else the members of
    // the clusters around it. Only the approximations' own callbacks are
    // called.
    bool FindCollision(TCollisionApprox* approx, TVec3& point, TVec3& normal, float& depth);

    // The phases of DetectCollisions.
    void ReclusterStatic();
    void ReclusterDynamic();
    void TestClusters();
    // One pair; a must not be static. Sleeping pairs, and a sleeping a
    // against a static b, are skipped before any shape test; a dynamic b
    // has its world centre refreshed first.
    void TestPair(TCollisionApprox* a, TCollisionApprox* b);

    bool IsResponsive() const { return Responsive; }
    // Neither dynamic nor static approximations.
    bool IsEmpty() const { return DynamicList.empty() && StaticList.empty(); }
    const TCollisionCluster& GetStaticCluster(int index) const { return StaticClusters[static_cast<size_t>(index)]; }
    const TCollisionCluster& GetDynamicCluster(int index) const { return DynamicClusters[static_cast<size_t>(index)]; }

    TCollisionEvent OnCollision;  // b = nullptr for terrain hits
    TBushEvent OnBush;
    TSplashEvent OnSplash;     // layer 0: the session's water contacts
    bool StaticDirty = false;  // re-cluster the static approximations before the next pair tests
    // false: every pair of the clusters goes to TestPair's checks, as the
    // sweep's results are compared against in the tests.
    bool SweepPairs = true;
    int DynamicCursor = 0;                      // the dynamic approximation re-clustered last; visited cyclically
    std::vector<TCollisionApprox*> GroundList;  // those with GroundCollision
    std::vector<TCollisionApprox*> DynamicList;
    std::vector<TCollisionApprox*> StaticList;

private:
    template <size_t Count>
    void AssignToBestCluster(TCollisionApprox* approx, std::array<TCollisionCluster, Count>& clusters,
                             size_t kindCount);
    void UpdateDynamicBounds();
    void UpdateStaticBounds();
    // TestPair for partners whose world centres are current.
    void TestRefreshedPair(TCollisionApprox* a, TCollisionApprox* b);
    // Tests the members of cluster that lie within other against all of
    // other's.
    void TestAgainst(const TCollisionCluster& cluster, const TCollisionCluster& other);
    // The sweep. Each cluster's members get their reach along X and Y, sorted
    // by its low end along X, once per detection (static clusters after the
    // dynamic ones in the entry table). Pairs whose reaches meet along both
    // are the candidates.
    struct TSweepEntry {
        float Low, High;  // along X
        float LowY, HighY;
        uint32_t Index;  // in the cluster's members
    };
    struct TSweepRange {
        size_t Begin = 0, End = 0;  // of the cluster's entries
    };
    void SortSweepEntries();
    static bool MeetAlongY(const TSweepEntry& a, const TSweepEntry& b);
    void AddSweepEntries(const TCollisionCluster& cluster, TSweepRange& range);
    // Candidates := the pairs of the range's entries whose reaches meet, as
    // (lower index << 32 | higher index), sorted: the nested loop's order.
    void SweepWithin(const TSweepRange& range);
    // Candidates := the pairs of cluster's members that lie within other and
    // other's members whose reaches meet, as (cluster index << 32 | other
    // index), sorted.
    void SweepAcross(const TCollisionCluster& cluster, const TSweepRange& range, const TCollisionCluster& other,
                     const TSweepRange& otherRange);
    void TestCandidates(const TCollisionCluster& cluster, const TCollisionCluster& other);
    // With the sweep: the same, for cluster's and other's sorted entries.
    void TestAgainst(const TCollisionCluster& cluster, const TSweepRange& range, const TCollisionCluster& other,
                     const TSweepRange& otherRange);

    std::vector<TSweepEntry> SweepEntries;  // kept between detections
    std::array<TSweepRange, DynamicClusterCount> DynamicRanges;
    std::array<TSweepRange, StaticClusterCount> StaticRanges;
    std::vector<uint64_t> Candidates;  // kept between detections
    float SideLength() const;

    std::array<TCollisionCluster, StaticClusterCount> StaticClusters;
    std::array<TCollisionCluster, DynamicClusterCount> DynamicClusters;
    std::minstd_rand Random;  // centres of empty clusters
    bool Responsive;          // fixed at creation
};
