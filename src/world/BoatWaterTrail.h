// The wake of a boat without a buoy swash: a central and two side strips on
// the water, emitted from four points of the hull.
//
// Owned by its boat, which it borrows back; it owns its three emitters and,
// when freed, hands those still showing points to themselves (they fade out
// and go). Update allocates nothing.
#pragma once

#include "core/VectorMath.h"

#include <array>
#include <memory>

class TGameObject;
class ITexture;
class TWaterTrailEmitor;

class TBoatWaterTrail final {
public:
    // Source points, boat space.
    enum TPoint { BackLeft = 0, BackRight = 1, FrontRight = 2, FrontLeft = 3 };

    explicit TBoatWaterTrail(TGameObject* owner);
    ~TBoatWaterTrail();
    TBoatWaterTrail(const TBoatWaterTrail&) = delete;
    TBoatWaterTrail& operator=(const TBoatWaterTrail&) = delete;

    // The emitters on the owner's body, their widths and texture scales from
    // its extent. The owner must have a body.
    void SetUp(ITexture* centralTexture, ITexture* sideTexture);
    // Emission points and strengths from the body's motion; nitro widens the
    // outer strips.
    void Update(float dt, bool nitroActive);
    // Drops every point.
    void Stop();

    TGameObject* Owner;
    std::unique_ptr<TWaterTrailEmitor> Central;
    std::unique_ptr<TWaterTrailEmitor> Left;
    std::unique_ptr<TWaterTrailEmitor> Right;
    std::array<TVec3, 4> Points{};
    bool Ready = false;
};
