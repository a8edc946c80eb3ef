#include "world/GameObject.h"

#include "core/Console.h"
#include "environment/ParticleSystem.h"
#include "physics/CollisionApprox.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

namespace {

const TModelInfo* ModelInfoOf(const TGraphicObjectAbstract* graphic)
{
    if (graphic == nullptr || graphic->GetMesh() == nullptr) return nullptr;
    return graphic->GetMesh()->GetModelInfo();
}

void StopParticlesBelow(TSceneNode& node)
{
    for (int i = 0; i < node.GetAttachedCount(); ++i)
        if (auto* system = dynamic_cast<TParticleSystem*>(node.GetAttached(i))) system->Emitting = false;
    for (int i = 0; i < node.GetChildCount(); ++i) StopParticlesBelow(*node.GetChild(i));
}

// A part on another node is borrowed (the scene builder hands a game object
// without a model the last one it made) and may be gone already: it is only
// compared with what this node carries, never touched.
template <class T>
void FreeIfOwnOn(const TSceneNode* self, T*& part)
{
    for (int i = 0; part != nullptr && i < self->GetAttachedCount(); ++i)
        if (self->GetAttached(i) == part) delete part;
    part = nullptr;
}

}  // namespace

TGameObject::TGameObject(TSceneNode* parent, const std::string& name) : TSceneNode(parent, name)
{
    if (GameScene != nullptr) GameScene->RegisterGameObject(this);
}

TGameObject::~TGameObject()
{
    if (Console != nullptr) Console->Log("TGameObject", "Destroying GameObject: " + GetName());
    // The network identity goes back with network play, which keeps the
    // table of identities; nothing holds one before it exists.
    FreeIfOwnOn(this, CollisionApprox);
    FreeIfOwnOn(this, Physic);
    FreeIfOwnOn(this, Graphic);
    if (GameScene != nullptr) GameScene->UnregisterGameObject(this);
}

void TGameObject::StopParticles() { StopParticlesBelow(*this); }

TVec3 TGameObject::GetCenter() const
{
    if (Graphic != nullptr && Graphic->GetGraphicObjectCount() > 0) return Graphic->GetGraphicObject(0)->GetCenter();
    return GetWorldPosition();
}

TVec3 TGameObject::GetLocalCenter() const
{
    if (const TModelInfo* model = ModelInfoOf(Graphic)) return model->Centre;
    return GetLocalPosition();
}

float TGameObject::GetRadius() const
{
    if (Graphic != nullptr && Graphic->GetGraphicObjectCount() > 0) return Graphic->GetGraphicObject(0)->GetRadius();
    return 0;
}

TVec3 TGameObject::GetExtent() const
{
    if (const TModelInfo* model = ModelInfoOf(Graphic)) return model->Size;
    return TVec3{0, 0, 0};
}
