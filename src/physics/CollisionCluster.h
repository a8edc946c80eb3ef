// A spatial cluster of a collision layer: the approximations of one region
// of the XY plane, tested against each other and against the members of the
// clusters whose rectangles overlap this one.
//
// A layer owns its clusters; a cluster only lists (borrows) its members and
// keeps each member's Cluster field pointing at itself. A member sits in at
// most one cluster; destroying a cluster clears its members' references.
#pragma once

#include <random>
#include <vector>

class TCollisionApprox;

class TCollisionCluster {
public:
    TCollisionCluster() = default;
    ~TCollisionCluster();
    TCollisionCluster(const TCollisionCluster&) = delete;
    TCollisionCluster& operator=(const TCollisionCluster&) = delete;

    // Inconsistent membership is a failed assertion.
    void Join(TCollisionApprox* approx);
    void Leave(TCollisionApprox* approx);
    // Room for count members, so later joins allocate nothing.
    void Reserve(size_t count);

    // The rectangle around the members' world bounding circles, as last
    // refreshed; an empty cluster gets a random centre in [0, side)^2 and
    // keeps its size.
    void UpdateBounds(std::minstd_rand& random, float sideLength);
    // Lower is better: distance to the centre, less the approximation's
    // size, weighted by crowding (perCluster: the layer's count of that kind
    // per cluster, at least 1).
    float Score(const TCollisionApprox& approx, int perCluster) const;
    // The approximation's world centre lies in the rectangle widened by its
    // radius (bounds inclusive).
    bool Contains(const TCollisionApprox& approx) const;
    // Never for an empty cluster; touching counts.
    bool Overlaps(const TCollisionCluster& other) const;
    bool IsEmpty() const { return Members.empty(); }

    std::vector<TCollisionApprox*> Members;  // borrowed, in joining order
    float MinX = 0, MinY = 0;
    float MaxX = 0, MaxY = 0;
    float SizeX = 0, SizeY = 0;
    float CentreX = 0, CentreY = 0;
};
