// Camera lifters: boxes placed by scene files that ease the active camera's
// height towards the top or the bottom of a height band while the camera is
// near them.
//
// A lifter is a scene node owned by its parent; while it exists it is in the
// global lifter list (creation order), which only borrows it. The game
// camera calls UpdateCameraLifters on every one of its updates. Main thread
// only.
#pragma once

#include "sound/Envelope.h"

#include <cstdint>
#include <vector>

class TCamera;

class TCameraLifter : public TBoxEnvelope {
public:
    enum : uint8_t { Linear = 0, Cosine = 1 };

    TCameraLifter(TSceneNode* parent, const TVec3& size);
    ~TCameraLifter() override;

    // One update of the camera by this lifter; nothing for nullptr. The
    // camera must be a top-level node.
    void Calc(TCamera* camera);
    // The camera's z when it came into range; NaN while it is out of range.
    float GetEntryHeight() const { return EntryHeight; }

    float StartDistance = 0;     // the camera must be nearer than this to the reference point
    float MinHeight = 0;         // band bottom, relative to the reference point's z
    float MaxHeight = 0;         // band top, relative to the reference point's z
    uint8_t Smoothing = Linear;  // other values move nothing

private:
    // NaN from the start, so a camera already in range at the first update
    // eases from its own height.
    float EntryHeight;
};

// Every existing lifter, in creation order.
const std::vector<TCameraLifter*>& CameraLifters();
// Calc of every lifter in list order with the engine's camera.
void UpdateCameraLifters();
void UpdateCameraLifters(TCamera* camera);
