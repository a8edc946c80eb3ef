#include "environment/ParticleManager.h"

#include "core/EngineError.h"
#include "environment/BuoyParticleSystem.h"
#include "environment/Particles.h"
#include "physics/BuoyObject.h"

#include <GL/gl.h>

#include <algorithm>

TParticleManager* ParticleManager = nullptr;

namespace {

// The pass keeps what lies above this fraction of the water height.
constexpr double ClipHeightFactor = 0.9;

}  // namespace

TParticleManager::TParticleManager(const IParticleHost* host) : Host(host)
{
    if (ParticleManager != nullptr) throw EEngineError("TParticleManager.Create: multiple singleton creation. ");
    ParticleManager = this;
}

TParticleManager::~TParticleManager()
{
    ReleaseEffectTextures();
    if (ParticleManager == this) ParticleManager = nullptr;
}

void TParticleManager::RegisterParticles(TParticles* emitter) { EmitterList.push_back(emitter); }

void TParticleManager::UnregisterParticles(TParticles* emitter)
{
    const auto found = std::find(EmitterList.begin(), EmitterList.end(), emitter);
    if (found != EmitterList.end()) EmitterList.erase(found);
}

float TParticleManager::GetWaterHeight() const { return Host != nullptr ? Host->GetWaterHeight() : 0.0f; }

TTimeManager* TParticleManager::GetTimeManager() const { return Host != nullptr ? Host->GetTimeManager() : nullptr; }

void TParticleManager::Render(const TFrustum& frustum)
{
    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    // Keeps z >= 0.9 h: 0 x + 0 y + 1 z - 0.9 h >= 0, in world space through
    // the view in the modelview.
    const GLdouble plane[4] = {0, 0, 1, -ClipHeightFactor * GetWaterHeight()};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    for (size_t i = EmitterList.size(); i-- > 0;) EmitterList[i]->Render(frustum);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

TBuoyParticleSystem* TParticleManager::CreateBuoySpray(TBuoyObject* body, const TClipBox* clipBox)
{
    auto* system = new TBuoyParticleSystem(body, clipBox);
    system->GetEmitter().Texture = ParticleTexture;
    return system;
}

TBuoyParticleSystem* TParticleManager::AttachBuoySpray(TRigidBody* body)
{
    auto* buoy = dynamic_cast<TBuoyObject*>(body);
    ENGINE_ASSERT(buoy != nullptr, "TParticleManager.AttachBuoySpray: body must be a buoy object");
    return CreateBuoySpray(buoy, nullptr);
}
