// Where the GUI takes its textures from: the engine's texture manager.
#pragma once

#include "core/Engine.h"
#include "core/EngineError.h"
#include "render/TextureManager.h"

// The engine must exist (it does from the root's start-up on).
inline TTextureManager& GuiTextureManager()
{
    ENGINE_ASSERT(Engine != nullptr && Engine->TextureManager != nullptr, "GUI textures need the engine's texture manager");
    return *Engine->TextureManager;
}
