#include "world/NavTrack.h"

#include "core/EngineError.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float LocalSearchReach = 200;  // a hint's neighbourhood farther off is stale
constexpr float CloseEnough = 15;        // the scan stops at a point this near
constexpr float ScanStart = 66666;
constexpr float StraightLength = 50;
constexpr float StraightBend = 0.5f;

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The unit vector from a to b in XY; zero when they coincide.
TVec3 UnitXY(const TVec3& a, const TVec3& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    return length > 0 ? TVec3{dx / length, dy / length, 0} : TVec3{0, 0, 0};
}

int Wrap(int index, int count)
{
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

}  // namespace

const TVec3& TNavTrack::PointAt(int index) const
{
    const int count = PointCount();
    if (index > count - 1) index -= count;
    if (index < 0) index += count;
    ENGINE_ASSERT(index >= 0 && index < count, "TNavTrack.PointAt: index out of range");
    return Points[static_cast<size_t>(index)].Position;
}

int TNavTrack::FindNearestPoint(const TVec3& position, int hint) const
{
    const int count = PointCount();
    if (count == 0) return -1;
    if (hint != -1) {
        int best = -1;
        float bestDistance = 0;
        for (int index = hint + 3; index >= hint - 1; --index) {
            // Modulo rather than PointAt's single wrap: a ring of fewer than
            // four points would send hint + 3 past one round.
            const int at = Wrap(index, count);
            const float distance = DistanceXY(position, Points[static_cast<size_t>(at)].Position);
            if (best == -1 || distance < bestDistance) {
                best = at;
                bestDistance = distance;
            }
        }
        if (bestDistance <= LocalSearchReach) return best;
    }
    int best = -1;
    float bestDistance = ScanStart;
    for (int index = 0; index < count; ++index) {
        const float distance = DistanceXY(position, Points[static_cast<size_t>(index)].Position);
        if (distance < CloseEnough) return index;
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

bool TNavTrack::Project(const TVec3& position, uint32_t& flags, TVec3& point, int& hint) const
{
    if (Points.empty()) return false;
    int i = FindNearestPoint(position, hint);
    if (i == -1) i = 0;
    hint = i;
    const TVec3& at = PointAt(i);
    const TVec3& next = PointAt(i + 1);
    const TVec3& previous = PointAt(i - 1);
    const bool forward = DistanceXY(position, next) <= DistanceXY(position, previous);
    flags = forward ? GetInfoFlags(i, i + 1) : GetInfoFlags(i - 1, i);
    const TVec3& other = forward ? next : previous;
    // One point, or a neighbour on top of it: no line to project onto.
    const TVec3 e = UnitXY(at, other);
    if (PointCount() == 1 || (e.x == 0 && e.y == 0)) {
        point = at;
        return true;
    }
    const float along = (position.x - at.x) * e.x + (position.y - at.y) * e.y;
    point = TVec3{at.x + e.x * along, at.y + e.y * along, at.z};
    return true;
}

TVec3 TNavTrack::DirectionAt(const TVec3& position, int hint) const
{
    const int i = FindNearestPoint(position, hint);
    ENGINE_ASSERT(i != -1, "No navpoint found in TNavTrack.DirectionAt");
    return UnitXY(PointAt(i), PointAt(i + 1));
}

uint32_t TNavTrack::GetInfoFlags(int from, int to) const
{
    const int first = std::max(from, 0);
    const int last = std::min(to, PointCount() - 1);
    uint32_t flags = 0;
    for (const TNavInfoSection& section : Sections)
        if (section.First <= first && section.Last >= last) flags |= section.Info;
    return flags;
}

bool TNavTrack::IsStraightAhead(int index) const
{
    const int count = PointCount();
    if (index == -1 || count < 2) return false;
    index = Wrap(index, count);
    // The heading to compare with is the first segment that has a length.
    TVec3 d{0, 0, 0};
    for (int step = 0; step < count && d.x == 0 && d.y == 0; ++step)
        d = UnitXY(PointAt(Wrap(index + step, count)), PointAt(Wrap(index + step + 1, count)));
    if (d.x == 0 && d.y == 0) return false;
    float bend = 0;
    float length = 0;
    // One round at most: a ring shorter than 50 would go round for ever.
    for (int step = 0; step < count && length <= StraightLength; ++step) {
        if (bend >= StraightBend) return false;
        const TVec3& a = PointAt(Wrap(index + step, count));
        const TVec3& b = PointAt(Wrap(index + step + 1, count));
        const float segment = DistanceXY(a, b);
        if (!(segment > 0)) continue;
        const TVec3 e = UnitXY(a, b);
        const float turn = 1 - (d.x * e.x + d.y * e.y);
        bend = bend == 0 ? turn : (bend + turn) * 0.5f;
        d = e;
        length += segment;
    }
    // A ring that ended before 50 has its last bend tested as the next round
    // would have tested it.
    return length > StraightLength || bend < StraightBend;
}
