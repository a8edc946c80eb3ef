// Stands in for the screen effect until the screen-effect work replaces it.
//
// The scene's environment loading creates one and hands it to the engine,
// which owns it from then on and frees it when the scene is cleared.
#pragma once

class TPostProductionEffect {
public:
    virtual ~TPostProductionEffect() = default;
    // The last pass of a scene frame.
    virtual void Render() {}
};
