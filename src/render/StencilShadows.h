// Stands in for the stencil shadow volumes until the shadow work replaces
// them: no volumes are kept, so nothing is drawn.
//
// One instance, owned by the engine and reached through StencilShadows.
#pragma once

class TStencilShadows {
public:
    // A second instance raises EEngineError.
    TStencilShadows();
    ~TStencilShadows();
    TStencilShadows(const TStencilShadows&) = delete;
    TStencilShadows& operator=(const TStencilShadows&) = delete;

    // After the GL context exists.
    void Initialize();
    // After the water pass, before the blended pass.
    void Render();
    // Empties the shadow lists.
    void Clear();
};

extern TStencilShadows* StencilShadows;
