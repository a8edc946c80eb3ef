// Stands in for the texture manager until the texture work replaces it: the
// registry of textures by name, with no loading yet.
//
// Owned by the engine; the textures free themselves (see TManagedObject).
#pragma once

#include "core/Manager.h"

class TTextureManager : public TManager {
public:
    // Reads the engine's [Textures] settings, before the first texture loads.
    void LoadSettings();
};
