#include "render/GraphicRenderer.h"

TGraphicRenderer::TGraphicRenderer()
{
    Queued.reserve(256);
}

void TGraphicRenderer::InitializeCapabilities() {}

void TGraphicRenderer::BeginFrame()
{
    ClearQueues();
}

void TGraphicRenderer::AddGraphicObject(TQuadtreeObject* object)
{
    Queued.push_back(object);
}

void TGraphicRenderer::RenderOpaque() {}

void TGraphicRenderer::RenderBlended() {}

void TGraphicRenderer::RenderBlendedLate() {}

void TGraphicRenderer::ClearQueues()
{
    Queued.clear();
}

void TGraphicRenderer::ResetStatistics()
{
    DrawnCount = 0;
}
