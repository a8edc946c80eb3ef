// Stands in for the renderer with its render queues until the rendering work
// replaces it: it keeps the objects selected for a frame in one queue and
// draws nothing yet.
//
// Owned by the engine; the queued objects are borrowed for one frame.
#pragma once

#include <vector>

class TQuadtreeObject;

class TGraphicRenderer {
public:
    TGraphicRenderer();

    int DrawnCount = 0;  // sub-objects drawn since ResetStatistics

    // Once, after the GL context exists.
    void InitializeCapabilities();
    // Empties the queue for a new frame.
    void BeginFrame();
    // The quadtree selection's callback target.
    void AddGraphicObject(TQuadtreeObject* object);
    void RenderOpaque();
    // Blended geometry of render group 0 and 1.
    void RenderBlended();
    void RenderBlendedLate();
    void ClearQueues();
    void ResetStatistics();

    const std::vector<TQuadtreeObject*>& GetQueued() const { return Queued; }

private:
    std::vector<TQuadtreeObject*> Queued;  // capacity kept between frames
};
