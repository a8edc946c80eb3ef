#include "physics/CollisionCluster.h"

#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "physics/CollisionApprox.h"

TCollisionCluster::~TCollisionCluster()
{
    for (TCollisionApprox* member : Members) member->Cluster = nullptr;
}

void TCollisionCluster::Join(TCollisionApprox* approx)
{
    ENGINE_ASSERT(approx->Cluster == nullptr, "TCollisionCluster.Add: approximation already in a cluster");
    Members.push_back(approx);
    approx->Cluster = this;
}

void TCollisionCluster::Leave(TCollisionApprox* approx)
{
    ENGINE_ASSERT(approx->Cluster == this, "TCollisionCluster.Remove: approximation not in this cluster");
    const auto it = std::find(Members.begin(), Members.end(), approx);
    ENGINE_ASSERT(it != Members.end(), "TCollisionCluster.Remove: approximation not among the members");
    Members.erase(it);
    approx->Cluster = nullptr;
}

void TCollisionCluster::Reserve(size_t count)
{
    if (Members.capacity() < count) Members.reserve(std::max(count, Members.capacity() * 2));
}

void TCollisionCluster::UpdateBounds(std::minstd_rand& random, float sideLength)
{
    if (Members.empty()) {
        // A random seed point draws the approximations near it.
        const int side = TruncToInt(sideLength);
        if (side > 0) {
            std::uniform_int_distribution<int> coordinate(0, side - 1);
            CentreX = static_cast<float>(coordinate(random));
            CentreY = static_cast<float>(coordinate(random));
        } else {
            CentreX = CentreY = 0;
        }
        MinX = MinY = MaxX = MaxY = 0;
        return;
    }
    bool first = true;
    for (const TCollisionApprox* member : Members) {
        const TVec3& c = member->WorldBoundingCentre;
        const float r = member->BoundingRadius;
        if (first) {
            MinX = c.x - r;
            MinY = c.y - r;
            MaxX = c.x + r;
            MaxY = c.y + r;
            first = false;
            continue;
        }
        MinX = std::min(MinX, c.x - r);
        MinY = std::min(MinY, c.y - r);
        MaxX = std::max(MaxX, c.x + r);
        MaxY = std::max(MaxY, c.y + r);
    }
    CentreX = (MinX + MaxX) / 2;
    CentreY = (MinY + MaxY) / 2;
    SizeX = MaxX - MinX;
    SizeY = MaxY - MinY;
}

float TCollisionCluster::Score(const TCollisionApprox& approx, int perCluster) const
{
    const TVec3& c = approx.WorldBoundingCentre;
    const float distance = std::fabs(c.x - CentreX) + std::fabs(c.y - CentreY) - 2 * approx.BoundingRadius;
    const float crowding = static_cast<float>(Members.size()) / static_cast<float>(perCluster) * 0.5f + 1;
    return distance * crowding;
}

bool TCollisionCluster::Contains(const TCollisionApprox& approx) const
{
    const TVec3& c = approx.WorldBoundingCentre;
    const float r = approx.BoundingRadius;
    return c.x >= MinX - r && c.x <= MaxX + r && c.y >= MinY - r && c.y <= MaxY + r;
}

bool TCollisionCluster::Overlaps(const TCollisionCluster& other) const
{
    if (Members.empty()) return false;
    // The two extents together cover the span of both: the intervals meet.
    const float spanX = std::max(MaxX, other.MaxX) - std::min(MinX, other.MinX);
    const float spanY = std::max(MaxY, other.MaxY) - std::min(MinY, other.MinY);
    return SizeX + other.SizeX >= spanX && SizeY + other.SizeY >= spanY;
}
