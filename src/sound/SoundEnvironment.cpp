#include "sound/SoundEnvironment.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/SceneNode.h"
#include "physics/RigidBody.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "sound/SoundSource.h"

#include <algorithm>
#include <cmath>
#include <random>

TSoundEnvironment* SoundEnvironment = nullptr;

namespace {

bool SoundDisabled() { return SoundManager == nullptr || SoundManager->Disabled; }

std::minstd_rand& Random()
{
    static std::minstd_rand random(20261227u);
    return random;
}

bool NameLess(const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }

TVec3 ListenerPosition()
{
    TSceneNode* listener = SoundManager != nullptr ? SoundManager->GetListenerNode() : nullptr;
    return listener != nullptr ? listener->GetWorldPosition() : TVec3{};
}

}  // namespace

// TGainMap ----------------------------------------------------------------------------------

TGainMap::TGainMap(const std::string& fileName) : TGainMap(LoadImageFile(fileName), fileName) {}

TGainMap::TGainMap(std::unique_ptr<TImageFileData> image, const std::string& fileName)
    : FileName(fileName), Image(std::move(image))
{
}

TGainMap::~TGainMap() = default;

int TGainMap::GetChannelCount() const { return Image != nullptr ? Image->BytesPerPixel() : 0; }

bool TGainMap::GetGain(int channel, float& gain, float x, float y) const
{
    ENGINE_ASSERT(channel < GetChannelCount(), "TGainMap.GetGain: Channel must be less than ChannelCount");
    const float size = SoundEnvironment != nullptr && SoundEnvironment->World != nullptr
                           ? SoundEnvironment->World->GetTerrainWorldSize()
                           : 0;
    if (!(size > 0) || Image->Width <= 0 || Image->Height <= 0) return false;
    const float column = std::ceil(x / size * float(Image->Width)) - 1;
    const float row = std::ceil(y / size * float(Image->Height)) - 1;
    // Also false for NaN.
    if (!(column >= 0 && column < float(Image->Width) && row >= 0 && row < float(Image->Height))) return false;
    const int channels = GetChannelCount();
    const size_t at = (size_t(row) * size_t(Image->Width) + size_t(column)) * size_t(channels);
    if (at + size_t(channels) > Image->Pixels.size()) return false;
    const uint8_t* pixel = Image->Pixels.data() + at;
    uint8_t byte = 0;
    if (channels == 1)
        byte = pixel[0];
    else if ((channels == 3 || channels == 4) && channel < 3)
        byte = pixel[2 - channel];  // blue, green, red in memory: channel 0 is red
    else if (channels == 4)
        byte = pixel[3];
    else
        return false;
    gain = float(byte) / 255.0f;
    return true;
}

// TAmbientSound -----------------------------------------------------------------------------

TAmbientSound::TAmbientSound(TBasicSoundSource* source, std::shared_ptr<IGainMap> gainMap, int channel)
    : MaxGainHeight(SoundEnvironment != nullptr && SoundEnvironment->World != nullptr
                        ? SoundEnvironment->World->GetTerrainMaxHeight() * 0.5f
                        : 0),
      Source(source),
      GainMap(std::move(gainMap)),
      Channel(channel)
{
}

void TAmbientSound::SetMaxZDistance(float distance)
{
    MaxZDistance = distance;
    InvMaxZDistance = 1 / distance;
}

void TAmbientSound::Update(const TVec3& listener, float groundHeight)
{
    if (!Source->IsPlaying()) return;
    float mapGain = 0;
    if (!GainMap->GetGain(Channel, mapGain, listener.x, listener.y)) return;
    float height = 0;
    if (HeightFromGround)
        height = listener.z - groundHeight;
    else
        height = listener.z - (SoundEnvironment != nullptr && SoundEnvironment->World != nullptr
                                   ? SoundEnvironment->World->GetWaterHeight()
                                   : 0);
    const float fade = std::clamp(std::fabs(height - MaxGainHeight) * InvMaxZDistance, 0.0f, 1.0f);
    Source->SetGain((1 - fade) * mapGain * Gain * WindFactor);
}

// TSourceTemplate ---------------------------------------------------------------------------

TSourceTemplate::TSourceTemplate()
{
    const TSourceParams defaults = SoundManager != nullptr ? SoundManager->GetDefaultParams() : TSourceParams{};
    Looping = defaults.Looping != 0;
    Pitch = defaults.Pitch;
    Gain = defaults.Gain;
    MaxDistance = defaults.MaxDistance;
    RollOffFactor = defaults.RollOffFactor;
    ReferenceDistance = defaults.ReferenceDistance;
    ConeOuterGain = defaults.ConeOuterGain;
    ConeOuterAngle = defaults.ConeOuterAngle;
    ConeInnerAngle = defaults.ConeInnerAngle;
}

void TSourceTemplate::Apply(TBasicSoundSource& source) const
{
    source.MaintainOffset = MaintainOffset;
    source.AutoVelocity = AutoVelocity;
    source.SetDirectional(Directional);
    source.SetIs3D(Is3D);
    source.SetPitch(Pitch);
    source.SetGain(Gain);
    source.SetMaxDistance(MaxDistance);
    source.SetRollOffFactor(RollOffFactor);
    source.SetReferenceDistance(ReferenceDistance);
    source.SetConeOuterGain(ConeOuterGain);
    source.SetConeOuterAngle(ConeOuterAngle);
    source.SetConeInnerAngle(ConeInnerAngle);
    source.SetLooping(Looping);
}

// TSoundSourceBank --------------------------------------------------------------------------

TSoundSourceBank::TSoundSourceBank(int count, TSceneNode* parent)
{
    if (count <= 0) throw EEngineError("TSampleSoundSourceBank.Create: ACount must be > 0.");
    Nodes.reserve(size_t(count));
    Sources.reserve(size_t(count));
    // The nodes stand apart from the parent's tree, so that the bank keeps
    // them whichever goes first, the scene or the environment's Clear; a pool
    // sound is placed in world space where it plays.
    (void)parent;
    for (int i = 0; i < count; ++i) {
        auto* node = new TSceneNode("");
        Nodes.push_back(node);
        Sources.push_back(new TSampleSoundSource(node));  // the node owns it
    }
}

TSoundSourceBank::~TSoundSourceBank()
{
    for (TSceneNode* node : Nodes) delete node;  // and its source
}

TSampleSoundSource* TSoundSourceBank::GetFreeSource(bool applyTemplate)
{
    TSampleSoundSource* chosen = nullptr;
    for (TSampleSoundSource* source : Sources)
        if (!source->IsPlaying() && !source->IsDelayPending()) {
            chosen = source;
            break;
        }
    if (chosen == nullptr) {
        const TVec3 listener = ListenerPosition();
        float lowest = 0;
        for (TSampleSoundSource* source : Sources) {
            const float gain = SoundManager->AudibleGain(source, listener);
            if (chosen == nullptr || gain < lowest) {
                chosen = source;
                lowest = gain;
            }
        }
        chosen->Stop(true);
    }
    if (applyTemplate) Template.Apply(*chosen);
    return chosen;
}

// TSoundBank --------------------------------------------------------------------------------

struct TSoundBank::TItem {
    std::string Name;
    TSoundBufferRef Sample;
};

TSoundBank::TSoundBank(int poolSize, TSceneNode* parent) : Pool(poolSize, parent) {}

TSoundBank::~TSoundBank() = default;

void TSoundBank::AddSample(const std::string& name, ISoundBuffer* buffer)
{
    const auto at = std::lower_bound(ByName.begin(), ByName.end(), name,
                                     [](const TItem* item, const std::string& n) { return NameLess(item->Name, n); });
    if (at != ByName.end() && SameText((*at)->Name, name))
        throw EEngineError(Format("TSoundGroup.AddSample: duplicate sample name \"%s\".", name.c_str()));
    Items.push_back(std::make_unique<TItem>(TItem{name, TSoundBufferRef(buffer)}));
    ByName.insert(at, Items.back().get());
}

void TSoundBank::AddSampleFile(const std::string& name, const std::string& fileName)
{
    AddSample(name, SoundSampleManager != nullptr ? SoundSampleManager->LoadSample(fileName) : nullptr);
}

ISoundBuffer* TSoundBank::FindSource(const std::string& name) const
{
    const auto at = std::lower_bound(ByName.begin(), ByName.end(), name,
                                     [](const TItem* item, const std::string& n) { return NameLess(item->Name, n); });
    if (at == ByName.end() || !SameText((*at)->Name, name))
        throw EEngineError(Format("TSoundGroup.FindSource: \"%s\" not found.", name.c_str()));
    return (*at)->Sample.Get();
}

TSampleSoundSource* TSoundBank::GetSource(const std::string& name)
{
    ISoundBuffer* sample = FindSource(name);
    TSampleSoundSource* source = Pool.GetFreeSource(true);
    source->SetBuffer(sample);
    return source;
}

TSampleSoundSource* TSoundBank::GetRandomSource()
{
    TSampleSoundSource* source = Pool.GetFreeSource(true);
    if (!Items.empty()) {
        std::uniform_int_distribution<size_t> pick(0, Items.size() - 1);
        source->SetBuffer(Items[pick(Random())]->Sample.Get());
    }
    return source;
}

// TSoundEnvironment -------------------------------------------------------------------------

TSoundEnvironment::TSoundEnvironment()
{
    if (SoundEnvironment != nullptr)
        throw EEngineError(
            "TSoundEnvironment.Create: trying create multiple instances of TSoundEnvironment singleton.");
    SoundEnvironment = this;
}

TSoundEnvironment::~TSoundEnvironment()
{
    Clear();
    if (SoundEnvironment == this) SoundEnvironment = nullptr;
}

void TSoundEnvironment::StartWind(TSceneNode* node)
{
    if (SoundDisabled()) return;
    WindSource = new TSampleSoundSource(node);  // the node owns it
    WindSource->SetBuffer(SoundSampleManager != nullptr ? SoundSampleManager->LoadSample("WindStereo2.wav") : nullptr);
    WindSource->SetGain(0);
    WindSource->SetIs3D(false);
    WindSource->SetLooping(true);
    WindSource->Play();
    WindStarted = true;
}

std::vector<TSoundEnvironment::TNamedBank>::const_iterator TSoundEnvironment::FindBank(const std::string& name) const
{
    return std::lower_bound(BanksByName.begin(), BanksByName.end(), name,
                            [](const TNamedBank& bank, const std::string& n) { return NameLess(bank.Name, n); });
}

void TSoundEnvironment::AddSoundBank(const std::string& name, std::unique_ptr<TSoundBank> bank)
{
    const auto at = FindBank(name);
    if (at != BanksByName.end() && SameText(at->Name, name))
        throw EEngineError(Format("TSoundEnvironment.AddSoundBank: duplicate bank \"%s\".", name.c_str()));
    BanksByName.insert(at, TNamedBank{name, bank.get()});
    Banks.push_back(std::move(bank));
}

bool TSoundEnvironment::HasSoundBank(const std::string& name) const
{
    const auto at = FindBank(name);
    return at != BanksByName.end() && SameText(at->Name, name);
}

TSoundBank& TSoundEnvironment::GetSoundBank(const std::string& name) const
{
    const auto at = FindBank(name);
    if (at == BanksByName.end() || !SameText(at->Name, name))
        throw EEngineError(Format("TSoundEnvironment.GetSoundBank: bank \"%s\" not found! ", name.c_str()));
    return *at->Bank;
}

TAmbientSound& TSoundEnvironment::AddAmbientSound(TBasicSoundSource* source, const std::string& gainMapFile,
                                                  int channel)
{
    std::shared_ptr<IGainMap> map;
    for (const auto& ambient : AmbientSounds)
        if (ambient->GetGainMap()->GetFileName() == gainMapFile) map = ambient->GetGainMap();
    int channels = 0;
    if (map == nullptr) {
        auto loaded = std::make_shared<TGainMap>(gainMapFile);
        channels = loaded->GetChannelCount();
        map = std::move(loaded);
    } else {
        channels = static_cast<const TGainMap&>(*map).GetChannelCount();
    }
    // Refused here, once, rather than failing the assertion in every update.
    if (channel < 0 || channel >= channels)
        throw EEngineError(
            Format("TSoundEnvironment.AddAmbientSound: %s: ChannelIndex %d is not below the map's "
                   "%d channels",
                   gainMapFile.c_str(), channel, channels));
    source->SetIs3D(false);
    AmbientSounds.push_back(std::make_unique<TAmbientSound>(source, std::move(map), channel));
    return *AmbientSounds.back();
}

void TSoundEnvironment::PlayInterfaceSound(const std::string& name)
{
    if (SoundDisabled()) return;
    TSoundBank* bank = &GetSoundBank("interface");
    if (bank->FindSource(name) == nullptr) bank = &GetSoundBank("interface2");
    TSampleSoundSource* source = bank->GetSource(name);
    source->EnsureVoice();
    source->Play();
}

void TSoundEnvironment::PlayContact(TSoundBank& bank, const TVec3& position, float gain, bool underWater, float* length)
{
    TSampleSoundSource* source = bank.GetRandomSource();
    source->SetGain(underWater ? gain * 0.5f : gain);
    source->SetPitch(underWater ? 0.5f : 1.0f);
    TSceneNode* node = source->GetNode();
    node->LocalMatrix() = IdentityMat4;
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    source->PlayDelayed();
    if (length != nullptr) *length = source->GetLength();
}

void TSoundEnvironment::PlayCollisionSound(const TVec3& position, const TVec3& direction, TRigidBody* first,
                                           TRigidBody* second)
{
    if (SoundDisabled()) return;
    for (const TCollisionPair& pair : Pairs)
        if ((pair.First == first && pair.Second == second) || (pair.First == second && pair.Second == first)) return;
    const auto silenced = [](const TRigidBody* body) {
        const TSceneNode* node = body != nullptr ? body->GetNode() : nullptr;
        return node != nullptr && node->GetParameters() != nullptr &&
               node->GetParameters()->IndexOf("DisableSound") >= 0;
    };
    if (silenced(first) || silenced(second)) return;
    // The material is the body's own parameter, the silence its node's.
    const auto bankName = [](const TRigidBody* body, const char* fallback) {
        const TNodeParameters* parameters = body != nullptr ? body->GetParameters() : nullptr;
        const int at = parameters != nullptr ? parameters->IndexOf("SoundMaterial") : -1;
        return at >= 0 ? "collisions_" + parameters->GetValue(at).ToString() : std::string(fallback);
    };
    TSoundBank& firstBank = GetSoundBank(bankName(first, "collisions_wood"));
    TSoundBank& secondBank = GetSoundBank(bankName(second, "collisions_ground"));
    TVec3 v{};
    if (first != nullptr) Vec3AddInPlace(v, first->LinearVelocity);
    if (second != nullptr) Vec3AddInPlace(v, second->LinearVelocity);
    const float strength = std::clamp(std::fabs(Vec3Dot(v, direction)) / 27.0f, 0.0f, 1.0f);
    const float gain = std::sqrt(strength);
    const bool underWater = World != nullptr && position.z < World->GetWaterSecondHeight();
    float length = 0;
    PlayContact(firstBank, position, gain, underWater, &length);
    Pairs.push_back(TCollisionPair{first, second, 2 * length});
    PlayContact(secondBank, position, gain, underWater, nullptr);
}

void TSoundEnvironment::Update(float dt)
{
    if (!WindStarted) return;
    for (TCollisionPair& pair : Pairs) pair.TimeLeft -= dt;
    std::erase_if(Pairs, [](const TCollisionPair& pair) { return pair.TimeLeft <= 0; });
    TSceneNode* listener = SoundManager != nullptr ? SoundManager->GetListenerNode() : nullptr;
    if (listener == nullptr) return;
    if (WindSource != nullptr) {
        const float current = WindSource->GetGain();
        const float target = std::clamp(Vec3Length(SoundManager->GetListenerVelocity()) / 33.0f, 0.0f, 1.0f) * 0.2f;
        const float gain = current + (target - current) * dt;
        WindSource->SetGain(gain);
        WindSource->SetPitch(1 + gain * 0.5f);
    }
    const TVec3 l = listener->GetWorldPosition();
    const float ground = World != nullptr ? World->GetTerrainHeight(l.x, l.y) : -1;
    const float windGain = WindSource != nullptr ? WindSource->GetGain() : 0;
    for (const auto& ambient : AmbientSounds) {
        ambient->Update(l, ground);
        ambient->WindFactor = 1 - windGain * 3;
    }
}

void TSoundEnvironment::Clear()
{
    WindStarted = false;
    WindSource = nullptr;  // its node keeps it
    Pairs.clear();
    BanksByName.clear();
    Banks.clear();
    AmbientSounds.clear();
}
