#include "environment/ParticleManager.h"

void TParticleManager::Render(const TFrustum& /*frustum*/) {}
