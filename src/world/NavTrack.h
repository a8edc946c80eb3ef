// A navigation track: a closed ring of points in the water plane with
// sections that put flag bits on stretches of it. Race lanes guide the
// computer drivers and the human's race respawn; civil tracks guide the
// traffic boats.
//
// The registry (TNavi) owns the tracks; a track owns its points and
// sections and is read-only once loaded. Every query is pure geometry on the
// points, in XY (heights are ignored), and allocates nothing.
#pragma once

#include "core/VectorMath.h"

#include <cstdint>
#include <string>
#include <vector>

struct TNavPoint {
    TVec3 Position{0, 0, 0};  // z 0
};

struct TNavInfoSection {
    int First = 0;  // point indices, both inclusive
    int Last = 0;
    uint32_t Info = 0;  // flag bits
    int Param = 0;      // kept with the section; no query reads it
};

// Info flags the computer drivers read; other bits are carried unchanged.
inline constexpr uint32_t NavInfoKeepLane = 2;
inline constexpr uint32_t NavInfoNoLowerLane = 4;
inline constexpr uint32_t NavInfoNoHigherLane = 8;

class TNavTrack {
public:
    TNavTrack(std::string name, bool race) : Name(std::move(name)), Race(race) {}
    virtual ~TNavTrack() = default;
    TNavTrack(const TNavTrack&) = delete;
    TNavTrack& operator=(const TNavTrack&) = delete;
    TNavTrack(TNavTrack&&) = default;
    TNavTrack& operator=(TNavTrack&&) = default;

    // Wraps by one ring either way: -1 is the last point, the count the
    // first. An index further out, or any index of an empty track, fails an
    // assertion.
    const TVec3& PointAt(int index) const;
    int PointCount() const { return static_cast<int>(Points.size()); }

    // A hint other than -1 first tries the five points from hint + 3 down to
    // hint - 1 and answers when the best lies within 200; otherwise the whole
    // ring is scanned, answering at once with a point closer than 15. -1 for
    // an empty track.
    int FindNearestPoint(const TVec3& position, int hint) const;
    // The position's projection onto the line through the nearest point and
    // its nearer neighbour (not clamped to the segment), with the flags of
    // that stretch; the hint becomes the nearest point. An empty track gives
    // no projection: false, and flags, point and hint stay as they were.
    bool Project(const TVec3& position, uint32_t& flags, TVec3& point, int& hint) const;
    // The unit vector from the nearest point to the next one (zero when both
    // coincide). An empty track fails the assertion "No navpoint found in
    // TNavTrack.DirectionAt".
    TVec3 DirectionAt(const TVec3& position, int hint) const;
    // The OR of the flags of every section with First <= max(from, 0) and
    // Last >= min(to, last index).
    uint32_t GetInfoFlags(int from, int to) const;
    // Whether the ring runs on without bending much for 50 from the point:
    // false for -1 or for a ring without length. Zero-length segments are
    // skipped, and a ring shorter than 50 ends after one round.
    bool IsStraightAhead(int index) const;

    std::string Name;
    std::vector<TNavPoint> Points;
    std::vector<TNavInfoSection> Sections;
    bool Race = false;  // from the race layer's file
};

class TNavRaceTrack final : public TNavTrack {
public:
    TNavRaceTrack(std::string name, int lane) : TNavTrack(std::move(name), true), Lane(lane) {}

    int Lane = 0;  // 1 .. the scene's race-lane count
};

class TNavCivilTrack final : public TNavTrack {
public:
    using TNavTrack::TNavTrack;
};
