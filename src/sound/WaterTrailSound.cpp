#include "sound/WaterTrailSound.h"

#include "core/EngineError.h"
#include "physics/BuoyObject.h"
#include "sound/Envelope.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundSource.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

float RandomFraction()
{
    static std::minstd_rand random(1234u);
    return float(std::uniform_int_distribution<int>(0, 1000)(random)) / 1000.0f;
}

}  // namespace

TWaterTrailSound::TWaterTrailSound(TSceneNode* object, float lengthFactor, ISoundBuffer* sample)
    : LengthFactor(lengthFactor), Object(dynamic_cast<ITrailSoundObject*>(object))
{
    if (Object == nullptr) throw EEngineError("TWaterTrailSound.Create: ABoat must be TGameObject. ");
    Source = new TSampleSoundSource(object);
    Source->SetRollOffFactor(0.99f);
    Source->SetReferenceDistance(2);
    Source->SetLooping(true);
    Source->SetBuffer(sample);
    Envelope = new TBoxEnvelope(object->GetParent(), TVec3{});
    Source->SetEnvelope(static_cast<IEnvelope*>(Envelope));
    Source->SetGain(0);
    if (Source->GetLength() > 0) Source->SetPosition(RandomFraction() * Source->GetLength());
    Source->Play();
}

TWaterTrailSound::~TWaterTrailSound()
{
    delete Source;
    delete Envelope;
}

void TWaterTrailSound::SetSample(ISoundBuffer* sample)
{
    Source->Stop(true);
    Source->SetBuffer(sample);
    Source->Play();
}

void TWaterTrailSound::Update(float dt)
{
    const auto* body = dynamic_cast<const TBuoyObject*>(Object->GetTrailBody());
    if (body == nullptr)
        throw EEngineError("TWaterTrailSound.Create: ABoat must be TGameObject with TBuoyObject Physic. ");
    TVec3 size = Object->GetTrailExtent();
    size.z = 1.5f;
    size.x *= LengthFactor;
    const TVec3& current = Envelope->GetSize();
    if (std::memcmp(&current, &size, sizeof size) != 0) Envelope->SetSize(size);
    if (body->Speed < 1 || body->GetSubmergedVolume() < 0.0001f) {
        Gain = std::max(0.0f, Gain - dt);
    } else {
        TSceneNode* node = Object->GetTrailNode();
        TVec3 p = Object->GetTrailCenter();
        Vec3AddScaled(p, node->GetWorldXAxis(), size.x * -0.25f);
        const float water = SoundEnvironment != nullptr && SoundEnvironment->World != nullptr
                                ? SoundEnvironment->World->GetWaterHeight()
                                : 0;
        p.z = size.z * 0.5f + water;
        Envelope->LocalMatrix() = node->LocalMatrix();
        Envelope->SetLocalPosition(p);
        Envelope->UpdateWorld(true);
        Gain = std::clamp(body->Speed / 15.0f, 0.0f, 1.0f) *
               std::clamp(std::clamp(-body->LinearVelocity.z, 0.0f, 1.5f) + 0.3f, 0.0f, 1.0f);
    }
    Source->SetGain(Gain);
}
