#include "world/Player.h"

#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/PhysicSyncState.h"

#include <algorithm>

namespace {

constexpr float NitroLength = 7;  // seconds of one charge
constexpr float NitroGap = 5;     // seconds from one nitro's end to the next start
constexpr float NitroMinSpeed = 3;
constexpr float NitroMinThrottle = 0.5f;

// A free ride: no checkpoints, no clock, nothing to do.
IPlayerSession DefaultSession;

}  // namespace

std::vector<TCheckPointMark> CheckPointMarks(const TGameScene& scene)
{
    std::vector<TCheckPointMark> marks;
    for (int number = 1; number <= scene.CheckPointCount; ++number) {
        const TCheckPoint* gate = scene.GetCheckPoint(number);
        marks.push_back(TCheckPointMark{number, gate != nullptr ? gate->Position : TVec3{0, 0, 0}, gate});
    }
    return marks;
}

TPlayer::TPlayer(int slot, bool humanLike, int queueLength)
    : Slot(slot), HumanLike(humanLike), Items(static_cast<size_t>(queueLength), itNone)
{
}

IPlayerSession& TPlayer::GetSession() const { return Session != nullptr ? *Session : DefaultSession; }

TVec3 TPlayer::BoatPosition() const { return Boat != nullptr ? Boat->GetWorldPosition() : TVec3{0, 0, 0}; }

void TPlayer::FillSyncMessage(TPhysicSyncState& message) const
{
    message.Nitro = NitroOn;
    if (Boat == nullptr) return;
    message.Position = Boat->GetLocalPosition();
    message.AxisY = Boat->GetLocalYAxis();
    message.AxisZ = Boat->GetLocalZAxis();
    const TPowerBoat* body = GetPowerBoat();
    if (body == nullptr) return;
    message.Velocity = body->LinearVelocity;
    message.AngularVelocity = body->AngularVelocity;
    message.LinearAcceleration = body->LinearAcceleration;
    message.AngularAcceleration = body->AngularAcceleration;
    message.Throttle = body->Throttle;
    message.Steering = body->GetRudderAngle();
}

int TPlayer::GetMaxNitroCharges() const { return Boat != nullptr ? Boat->NitroSlots : 0; }

void TPlayer::Reset(int slot)
{
    if (slot != -1 && Boat != nullptr && GameScene != nullptr) {
        Boat->LocalMatrix() = GameScene->GetBoatSlot(slot);
        Boat->UpdateWorld(true);
        Boat->ResetMotion();
        Boat->UpdateWorld(true);
    }
    Finished = false;
    NitroOn = false;
    NitroCharges = 0;
    LastNitroEnd = 0;
    TargetCheckPoint = nullptr;
    if (GetSession().IsRaceSession()) TargetCheckPoint = GetSession().AdvanceCheckPoint(this);
    LapCount = 0;
    ItemCount = 0;
    std::fill(Items.begin(), Items.end(), itNone);
    if (TPowerBoat* body = GetPowerBoat()) body->StartEnginesRevved();
}

void TPlayer::Update(float dt)
{
    RefreshNotices();
    IPlayerSession& session = GetSession();
    if (session.IsRaceSession()) {
        if (TargetCheckPoint == nullptr)
            TargetCheckPoint = session.AdvanceCheckPoint(this);
        else if (Boat != nullptr && TargetCheckPoint->Gate != nullptr &&
                 TargetCheckPoint->Gate->IsPassedBy(*Boat, HumanLike))
            TargetCheckPoint = session.AdvanceCheckPoint(this);
    }
    if (NitroOn) {
        NitroTimeLeft -= dt;
        if (NitroTimeLeft < 0) StopNitro();
    }
}

bool TPlayer::StartNitro()
{
    if (NitroOn) return false;
    if (LastNitroEnd + NitroGap > GetSession().GetSessionClock()) return false;
    if (Boat == nullptr || Vec3Dot(GetVelocity(), Boat->GetWorldXAxis()) < 0) return false;
    if (!(GetSpeed() > NitroMinSpeed)) return false;
    if (!(GetThrottle() > NitroMinThrottle)) return false;
    if (NitroCharges <= 0) return false;
    NitroOn = true;
    --NitroCharges;
    NitroTimeLeft = NitroLength;
    Boat->StartNitro();
    return true;
}

void TPlayer::StopNitro()
{
    if (!NitroOn) return;
    NitroOn = false;
    LastNitroEnd = GetSession().GetSessionClock();
    if (Boat != nullptr) Boat->StopNitro();
}

int TPlayer::PickUp(int kind)
{
    if (kind == 1) {
        // Computer drivers are not limited.
        if (!HumanLike || NitroCharges < GetMaxNitroCharges()) ++NitroCharges;
        return itNone;
    }
    if (kind != 2) return itNone;
    const int type = GetSession().ChooseItem(this);
    // A session that chooses no item queues nothing.
    if (type == itNone || Items.empty()) return type;
    if (ItemCount < GetQueueLength())
        Items[static_cast<size_t>(ItemCount++)] = static_cast<uint8_t>(type);
    else
        Items.back() = static_cast<uint8_t>(type);
    return type;
}

void TPlayer::UseItem(int type)
{
    if (type != itNone) {
        Launch(type);
        return;
    }
    if (ItemCount == 0) return;
    const int head = Items[0];
    std::rotate(Items.begin(), Items.begin() + 1, Items.end());
    Items.back() = itNone;
    --ItemCount;
    Launch(head);
}

void TPlayer::Launch(int type)
{
    if (GameScene != nullptr && Boat != nullptr) GameScene->CreateItem(type, Boat);
}

void TPlayer::Respawn()
{
    if (Boat == nullptr) return;
    Boat->StopParticles();
    Boat->StopWaterTrail();
    if (TPowerBoat* body = GetPowerBoat()) body->StartEngines();
    SetThrottle(1);
    SetSteering(0);
}

void TPlayer::Upright()
{
    if (Boat == nullptr) return;
    TVec3 y = Boat->GetLocalYAxis();
    y.z = 0;
    const float length = Vec3Length(y);
    // A boat standing on its bow or stern has no horizontal Y: keep its X.
    if (length > 0)
        y = TVec3{-y.x / length, -y.y / length, 0};
    else
        y = TVec3{0, 1, 0};
    Boat->SetOrientationYZ(y, TVec3{0, 0, 1});
    Boat->UpdateWorld(true);
    Boat->ResetMotion();
    SetThrottle(0);
    SetSteering(0);
}

void TPlayer::FaceBoatAlong(const TVec3& direction)
{
    Boat->SetOrientationYZ(direction, TVec3{0, 0, 1});
    Boat->RotateLocalZ(-1.57f);
}

void TPlayer::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (!tokens.empty() && tokens[0] == "fullnitro") NitroCharges = GetMaxNitroCharges();
}
