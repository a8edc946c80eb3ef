// The scene's items: the factory, the per-step walk, the blasts that throw
// bodies about and the splashes.
#include "world/GameScene.h"

#include "engine/Engine.h"
#include "environment/Ground.h"
#include "environment/ParticleManager.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/RigidBody.h"
#include "physics/Rocket.h"
#include "render/Camera.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "world/Boat.h"
#include "world/GameCamera.h"
#include "world/Player.h"
#include "world/Weapons.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MineReach = 20;
constexpr float BlastReach = 30;
constexpr float AirBlastHeight = 3;  // above the surface: a blast in the air

TVec3 Minus(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float TerrainHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(true, x, y);
}

bool Blasts(TItemType type)
{
    return type == itMine || type == itTorpedo || type == itMissile || type == itBalloonBomb || type == itFrogBomb;
}

// The point of the object's model box nearest to the position, in the world;
// the object's centre without a model.
TVec3 NearestBoxPoint(const TGameObject& object, const TVec3& position)
{
    const TVec3 centre = object.GetCenter();
    if (object.GetGraphic() == nullptr) return centre;
    const TVec3 half{object.GetExtent().x / 2, object.GetExtent().y / 2, object.GetExtent().z / 2};
    const TVec3 to = Minus(position, centre);
    TVec3 nearest = centre;
    const TVec3 axes[3] = {object.GetWorldXAxis(), object.GetWorldYAxis(), object.GetWorldZAxis()};
    const float halves[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        const float along = std::clamp(Vec3Dot(to, axes[i]), -halves[i], halves[i]);
        Vec3AddScaled(nearest, axes[i], along);
    }
    return nearest;
}

}  // namespace

TItem* TGameScene::CreateItem(int itemType, TBoat* owner)
{
    // A pair's first lists its twin while it is made; the first goes ahead.
    const size_t at = Items.size();
    TItem* item = nullptr;
    switch (itemType) {
    case itMine: item = new TMine(*this, owner); break;
    case itTorpedo: item = new TTorpedo(*this, owner); break;
    case itDragnet: item = new TDragnet(*this, owner, true); break;
    case itMissile: item = new TMissile(*this, owner, nullptr); break;
    case itBalloonBomb: item = new TBalloonBomb(*this, owner); break;
    case itFrogBomb: item = new TFrogBomb(*this, owner, true); break;
    case itPulse: item = new TPulse(*this, owner); break;
    case itDepthCharge: item = new TDepthCharge(*this, owner); break;
    default: return nullptr;
    }
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return item;
}

void TGameScene::AddItem(TItem* item)
{
    if (item != nullptr && std::find(Items.begin(), Items.end(), item) == Items.end()) Items.push_back(item);
}

void TGameScene::ClearItems()
{
    // Each leaves the list as it goes.
    while (!Items.empty()) delete Items.back();
}

void TGameScene::UpdateItems(float dt)
{
    for (size_t i = 0; i < Items.size();) {
        TItem* item = Items[i];
        if (item->Update(dt)) {
            ++i;
            continue;
        }
        // Its destructor takes it out of the list; what it made meanwhile
        // (a twin) stays behind it.
        delete item;
    }
}

void TGameScene::PushObjects(const TVec3& position, float reach, const TItem& item)
{
    // Scoring may not free anything, so the list holds still during the walk.
    for (TGameObject* object : GameObjects) {
        TRigidBody* body = object->GetPhysic();
        if (body == nullptr || object == &item) continue;
        const float distance = Vec3Distance(object->GetCenter(), position);
        if (distance > reach) continue;
        const float f = 1 - distance / reach;
        const bool missile = dynamic_cast<const TMissile*>(object) != nullptr;
        if (missile)
            if (auto* rocket = dynamic_cast<TRocket*>(body)) {
                rocket->Thrust = 0;
                rocket->BurnTimer = 0;
            }
        if (!(NetworkGame && object->Networked)) {
            const float mass = missile ? body->Mass / 2 : body->Mass;
            const TVec3 impulse{0, 0, (mass * 5 + std::min(mass, 2500.0f)) * f};
            const TVec3 centre = object->GetCenter();
            const TVec3 nearest = NearestBoxPoint(*object, position);
            TVec3 point = centre;
            Vec3AddScaled(point, Minus(nearest, centre), f);
            if (impulse.z != 0) body->ApplyImpulse(impulse, point);
        }
        ScoreHit(item, *object);
    }
}

void TGameScene::ScoreHit(const TItem& item, const TGameObject& hit)
{
    const TGameObject* humanBoat = GetSession().GetHumanBoat();
    if (Session == nullptr || humanBoat == nullptr || item.Owner != humanBoat || &hit == humanBoat) return;
    if (dynamic_cast<const TBoat*>(&hit) != nullptr) Session->AddScore(item.ItemType);
}

void TGameScene::Explode(const TVec3& position, const TItem& item)
{
    if (Blasts(item.ItemType)) PushObjects(position, item.ItemType == itMine ? MineReach : BlastReach, item);
    const float ground = TerrainHeight(position.x, position.y);
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    const char* bank = nullptr;
    if (water > ground) {
        if (position.z - water > AirBlastHeight) {
            if (ParticleManager != nullptr) ParticleManager->EmitExplosion(position, false);
            bank = "boomair";
        } else {
            // Seen from near by, a water blast throws a smaller, denser spout.
            float distance = 70;
            if (const TCamera* camera = Engine != nullptr ? Engine->GetCamera() : nullptr) {
                TVec3 eye = camera->GetWorldPosition();
                if (const auto* game = dynamic_cast<const TGameCamera*>(camera))
                    if (const TGameObject* followed = game->GetBoat())
                        if (const TRigidBody* body = followed->GetPhysic()) Vec3AddInPlace(eye, body->LinearVelocity);
                distance = Vec3Distance(eye, position);
            }
            if (ParticleManager != nullptr)
                ParticleManager->EmitSplash(position, 2.5f * std::clamp(distance / 50, 0.6f, 1.0f),
                                            std::clamp(distance / 70, 0.35f, 0.6f));
            bank = "boomwater";
        }
    } else {
        if (ParticleManager != nullptr) ParticleManager->EmitExplosion(position, position.z - ground <= AirBlastHeight);
        bank = position.z - ground > AirBlastHeight ? "boomair" : "boomground";
    }
    PlayBank(bank, position);
}

void TGameScene::Splash(const TVec3& position)
{
    if (ParticleManager != nullptr) ParticleManager->EmitWaterRing(position.x, position.y);
    PlayBank("plop", position);
}

void TGameScene::PlayBank(const char* name, const TVec3& position)
{
    if (SoundManager == nullptr || SoundManager->Disabled || SoundEnvironment == nullptr) return;
    if (!SoundEnvironment->HasSoundBank(name)) return;
    TSoundBank& bank = SoundEnvironment->GetSoundBank(name);
    if (bank.GetSampleCount() == 0) return;
    TSampleSoundSource* source = bank.GetRandomSource();
    if (source == nullptr) return;
    TSceneNode* node = source->GetNode();
    node->LocalMatrix() = IdentityMat4;
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    source->PlayDelayed();
}
