#include "world/Item.h"

#include "physics/Balloon.h"
#include "physics/CollisionApprox.h"
#include "physics/Rocket.h"
#include "physics/TorpedoObject.h"
#include "render/GraphicObject.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Player.h"

#include <algorithm>

namespace {

// A new body of the prototype's class on the node, which owns it.
TRigidBody* NewBodyLike(const TRigidBody& prototype, TSceneNode* node)
{
    TRigidBody* body = nullptr;
    if (dynamic_cast<const TTorpedoObject*>(&prototype) != nullptr)
        body = new TTorpedoObject(node);
    else if (dynamic_cast<const TRocket*>(&prototype) != nullptr)
        body = new TRocket(node);
    else if (dynamic_cast<const TBalloon*>(&prototype) != nullptr)
        body = new TBalloon(node);
    else
        body = new TBuoyObject(node);
    body->AssignParams(prototype);
    return body;
}

}  // namespace

TItem::TItem(TGameScene& scene, TItemType type, TBoat* owner, float lifetime)
    : TGameObject(&scene, "Item_" + std::to_string(int{type})),
      ItemType(type),
      Owner(owner),
      Lifetime(lifetime),
      Scene(scene)
{
    const std::string handle = GetName();
    if (const TGraphicObjectAbstract* model = scene.FindGraphic(handle)) {
        TGraphicObjectAbstract* copy = TGraphicObjectAbstract::CreateCopy(this, true, *model);
        copy->SetVisible(true);
        SetGraphic(copy);
    }
    TakeOwnerTransform();
    UpdateWorld(true);
    if (const TRigidBody* prototype = scene.FindPhysics(handle)) SetPhysic(NewBodyLike(*prototype, this));
    if (const TCollisionApprox* shape = scene.FindCollision(handle)) {
        CollisionApprox = new TCollisionApprox(this, GetPhysic(), 0);  // the node owns it
        CollisionApprox->Assign(*shape);
    }
}

TItem::~TItem()
{
    if (OnDestroy) OnDestroy(*this);
    if (GameScene != nullptr) std::erase(GameScene->Items, this);
}

bool TItem::Update(float step)
{
    Lifetime -= step;
    return Lifetime > 0;
}

void TItem::NotifyDetonate()
{
    Detonated = true;
    if (OnDetonate) OnDetonate(*this);
}

void TItem::SetCollisions(bool on)
{
    if (CollisionApprox == nullptr) return;
    CollisionApprox->SetDisableObjectCollision(!on);
    CollisionApprox->SetGroundCollision(on);
}

bool TItem::CollisionsOn() const { return CollisionApprox != nullptr && !CollisionApprox->GetDisableObjectCollision(); }

void TItem::Disarm()
{
    SetCollisions(false);
    if (TRigidBody* body = GetPhysic()) {
        body->LinearVelocity = TVec3{0, 0, 0};
        body->AngularVelocity = TVec3{0, 0, 0};
        body->RemoveFromSolver();
    }
    if (GetGraphic() != nullptr) GetGraphic()->SetVisible(false);
}

TBoat* TItem::TouchingBoat() const
{
    if (CollisionApprox == nullptr || CollisionApprox->GetDisableObjectCollision()) return nullptr;
    CollisionApprox->UpdateWorldCentre();
    const ISceneSession& session = Scene.GetSession();
    for (int i = 0; i < session.GetPlayerCount(); ++i) {
        const TPlayer* player = session.GetPlayer(i);
        TBoat* boat = player != nullptr ? player->Boat : nullptr;
        if (boat == nullptr || boat == Owner || boat->CollisionApprox == nullptr) continue;
        boat->CollisionApprox->UpdateWorldCentre();
        if (boat->CollisionApprox->Intersects(*CollisionApprox)) return boat;
    }
    return nullptr;
}

TSampleSoundSource* TItem::LoopSound(const std::string& handle, float gain)
{
    if (SoundManager == nullptr || SoundManager->Disabled) return nullptr;
    ISoundBuffer* sample = Scene.FindSound(handle);
    if (sample == nullptr) return nullptr;
    auto* source = new TSampleSoundSource(this);  // the node owns it
    source->SetBuffer(sample);
    source->SetLooping(true);
    source->SetGain(gain);
    source->Play();
    return source;
}

void TItem::TakeOwnerTransform()
{
    if (Owner == nullptr) return;
    LocalMatrix() = Owner->WorldMatrix();
}

TVec3 TItem::OwnerVelocity() const
{
    const TRigidBody* body = Owner != nullptr ? Owner->GetPhysic() : nullptr;
    return body != nullptr ? body->LinearVelocity : TVec3{0, 0, 0};
}

float TItem::OwnerRadius() const { return Owner != nullptr ? Owner->GetRadius() : 0.0f; }
