// A render host that knows only the demo world's material folder, for the
// GL tests that load the programs kept there; everything else it is asked
// for is absent.
#pragma once

#include "render/RenderHost.h"

#include <string>

class TMaterialHost final : public IRenderHost {
public:
    std::string Folder = std::string(SEAWAY_DEMO_DIR) + "/Data/";
    TCamera* GetCamera() const override { return nullptr; }
    TQuadtreeScene* GetQuadtree() const override { return nullptr; }
    IRenderEnvironment* GetRenderEnvironment() const override { return nullptr; }
    TTextureManager* GetTextureManager() const override { return nullptr; }
    TGraphicRenderer* GetRenderer() const override { return nullptr; }
    TPlatformWindow* GetWindow() const override { return nullptr; }
    const std::string& GetMaterialPath() const override { return Folder; }
};
