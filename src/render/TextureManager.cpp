#include "render/TextureManager.h"

void TTextureManager::LoadSettings() {}
