// Where the GUI takes its textures from: the render host's texture manager.
#pragma once

#include "core/EngineError.h"
#include "render/RenderHost.h"
#include "render/TextureManager.h"

// The engine must exist (it does from the root's start-up on).
inline TTextureManager& GuiTextureManager()
{
    TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    ENGINE_ASSERT(textures != nullptr, "GUI textures need the engine's texture manager");
    return *textures;
}
