// Stands in for the particle manager until the water world's particle work
// replaces it: no particle systems are registered yet, so nothing is drawn.
//
// Owned by the engine.
#pragma once

class TFrustum;

class TParticleManager {
public:
    bool Paused = false;  // set by the game session's pause

    // Every registered system, the last registered first.
    void Render(const TFrustum& frustum);
};
