// Short-lived notices at a position with a radius, which participants read
// at their boat every step.
//
// The board owns its notices; a pointer that Post returns stays valid until
// the notice expires or the board dies. Time is session time, read through the
// clock the board is given.
#pragma once

#include "core/VectorMath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TNotice {
    uint8_t Kind = 0;  // one flag bit
    double ExpiresAt = 0;
    TVec3 Position{0, 0, 0};
    float Radius = 0;
};

class TNoticeBoard {
public:
    explicit TNoticeBoard(std::function<double()> sessionTime);

    // Kind 1: radius 35 for 3 s; 2: 150 for 15 s; 4: 6666 for 5 s; any other
    // kind lives no time at all and covers nothing.
    TNotice* Post(uint8_t kind, const TVec3& position);
    // Frees the notices whose ExpiresAt <= session time.
    void Expire();
    // OR of the kinds of the notices whose horizontal distance to the position
    // is within their radius.
    uint8_t Query(const TVec3& position) const;
    static bool HasAllFlags(uint8_t value, uint8_t mask) { return (value & mask) == mask; }

    int GetCount() const { return static_cast<int>(Notices.size()); }

    // Session clock of the last pulse a computer driver fired; 0 when the
    // scene is built.
    float LastComputerPulse = 0;

private:
    std::function<double()> SessionTime;
    std::vector<std::unique_ptr<TNotice>> Notices;
};
