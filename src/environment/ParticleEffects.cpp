// The particle manager's builders: systems from ".particles" files, the
// session's effect textures and the preset effects.
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "core/TimeManager.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/ParticleSystemFormat.h"
#include "environment/Particles.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr float Pi = 3.14159265f;
constexpr int32_t PresetZone = 1;

TTextureManager& Textures(const IParticleHost* host, const std::string& fileName)
{
    TTextureManager* manager = host != nullptr ? host->GetTextureManager() : nullptr;
    if (manager == nullptr) throw EEngineError(fileName + ": no texture manager to load the texture");
    return *manager;
}

void ZeroMotion(TParticles& p)
{
    p.Velocity = TVec3{};
    p.VelocityScatter = TVec3{};
    p.PositionScatter = TVec3{};
    p.Acceleration = TVec3{};
    p.ForceField = TVec3{};
}

}  // namespace

TParticleSystem* TParticleManager::LoadParticleSystem(TSceneNode* node, const std::string& fileName)
{
    const TParticleSystemDocument file = GetParticleSystem(fileName);
    const TXMLParticleSystemType& root = file.Root;
    const int zone = ParticleTimeZone(root.TimeZone());
    const int32_t slots = ParticleSlotCount(root);
    const float rate = root.ParticlesPerSecond();
    // Everything that can fail on bad input comes before the system exists.
    TTextureRef texture = Textures(Host, fileName).FindOrLoadTexture(root.Texture());
    auto system = std::make_unique<TParticleSystem>(node, zone, slots);
    ApplyParticleElements(root, system->GetEmitter());
    if (system->GetNode() != nullptr) system->GetNode()->UpdateWorld(true);
    system->SetParticlesPerSecond(rate);
    system->Emitting = true;
    system->GetEmitter().Texture = std::move(texture);
    return system.release();
}

TTextureRef TParticleManager::LoadEffectTexture(const std::string& fileName)
{
    TTextureRef texture = Textures(Host, fileName).FindOrLoadTexture(fileName);
    texture->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void TParticleManager::LoadEffectTextures()
{
    SmokeTexture = LoadEffectTexture("Smoke.tga");
    DetonationTexture = LoadEffectTexture("Detonation.tga");
    BoomTexture = LoadEffectTexture("Boom.tga");
    ParticleTexture = LoadEffectTexture("particle.tga");
    BoomStoneTexture = LoadEffectTexture("BoomStone.tga");
    RocketEngineTexture = LoadEffectTexture("RocketEngine.tga");
    WaterWaveTexture = LoadEffectTexture("water_wave.tga");
    FlashFlareTexture = LoadEffectTexture("FlashFlare.tga");
    BubbleTexture = LoadEffectTexture("bubble.tga");
}

void TParticleManager::ReleaseEffectTextures()
{
    for (TTextureRef* texture : {&BoomStoneTexture, &SmokeTexture, &FlashFlareTexture, &DetonationTexture, &BoomTexture,
                                 &RocketEngineTexture, &WaterWaveTexture, &BubbleTexture, &ParticleTexture})
        texture->Reset();
}

TParticleSystem* TParticleManager::MakePresetSystem(const TVec3& position, int32_t maxCount)
{
    TSceneNode* root = Host != nullptr ? Host->GetRootNode() : nullptr;
    auto* node = new TSceneNode(root, "");
    node->TranslateXYZ(position.x, position.y, position.z);
    node->UpdateWorld(true);
    // The node owns the system from here on.
    return new TParticleSystem(node, PresetZone, maxCount);
}

void TParticleManager::EmitWaterRing(float x, float y)
{
    if (Host == nullptr || Host->GetRootNode() == nullptr) return;
    TParticleSystem* system = MakePresetSystem(TVec3{x, y, GetWaterHeight() + 0.1f}, 3);
    system->SetLifetime(true, 0.7f);
    system->SetParticlesPerSecond(2);
    TParticles& p = system->GetEmitter();
    p.Texture = WaterWaveTexture;
    p.ScreenAligned = false;
    ZeroMotion(p);
    p.ParticleLife = 5;
    p.LifeScatter = 0;
    p.InitSize = 1;
    p.FinSize = 12;
    p.SizeScatter = 0;
    p.Resistance = 0;
    p.InitRotation = p.FinRotation = p.RotationScatter = 0;
    p.ClipByWater = false;
    p.InitColor = TVec4{1, 1, 1, 1};
    p.FinColor = TVec4{1, 1, 1, 0};
    p.ColorScatter = TVec4{};
    p.Blending = true;
    p.AlphaTest = false;
    p.BeginEmit();
    p.DirectEmit(1);
    p.EndEmit();
    // The rings that follow start small and fainter.
    p.InitSize = 0.01f;
    p.FinSize = 10;
    p.InitColor = TVec4{1, 1, 1, 0.5f};
}

void TParticleManager::EmitBubbles(const TVec3& position)
{
    if (Host == nullptr || Host->GetRootNode() == nullptr) return;
    const TVec3 at{position.x, position.y, GetWaterHeight() + 0.1f};

    TParticleSystem* bubbles = MakePresetSystem(at, 256);
    bubbles->SetLifetime(true, 4);
    bubbles->SetParticlesPerSecond(64);
    TParticles& b = bubbles->GetEmitter();
    b.Texture = BubbleTexture;
    b.ScreenAligned = false;
    b.Velocity = TVec3{};
    b.PositionScatter = TVec3{5, 5, 0};
    b.ParticleLife = 3;
    b.LifeScatter = 0.5f;
    b.InitSize = 0.01f;
    b.FinSize = 2;
    b.SizeScatter = 0;
    b.Resistance = 0.0002f;
    b.Acceleration = TVec3{};
    b.ForceField = TVec3{};
    b.InitRotation = b.FinRotation = b.RotationScatter = 0;
    b.ClipByWater = false;
    b.QueueEmission(16);

    TParticleSystem* haze = MakePresetSystem(at, 64);
    haze->SetLifetime(true, 3);
    haze->SetParticlesPerSecond(32);
    TParticles& h = haze->GetEmitter();
    h.Texture = SmokeTexture;
    h.Velocity = TVec3{0, 0, 0.3f};
    h.VelocityScatter = TVec3{0.3f, 0.3f, 0};
    h.PositionScatter = TVec3{5, 5, 0};
    h.ParticleLife = 3.5f;
    h.LifeScatter = 0.5f;
    h.InitSize = 0.5f;
    h.FinSize = 1;
    h.Acceleration = TVec3{0, 0, 0.07f};
    h.ForceField = TVec3{-0.2f, 0, 0};
    h.WeightScatter = 0.3f;
    h.InitRotation = 0;
    h.FinRotation = 0.1f;
    h.RotationScatter = 0.3f;
    h.InitColor = TVec4{0.2f, 0.2f, 0.2f, 0.4f};
    h.FinColor = TVec4{0.2f, 0.2f, 0.2f, 0};
    h.ColorScatter = TVec4{0, 0, 0, 0.1f};
    h.AlphaTest = false;
    h.AlphaRef = 0;
    h.Blending = true;
}

namespace {

// The short bright flash of explosions, smoke and splashes: it lives three
// update steps, 0 while the time manager is paused.
void SetupFlash(TParticles& f, const TTextureRef& texture, float step, float rotationScatter, const TVec4& color)
{
    f.Texture = texture;
    f.ParticleLife = 3 * step;
    f.LifeScatter = 0;
    ZeroMotion(f);
    f.InitSize = 2;
    f.FinSize = 5;
    f.SizeScatter = 0.5f;
    f.InitRotation = f.FinRotation = 0;
    f.RotationScatter = rotationScatter;
    f.InitColor = color;
    f.FinColor = color;
    f.ColorScatter = TVec4{};
    f.BlendAdditive = true;
    f.QueueEmission(2);
}

}  // namespace

void TParticleManager::EmitExplosion(const TVec3& position, bool onGround)
{
    if (Host == nullptr || Host->GetRootNode() == nullptr) return;
    const float step = GetTimeManager() != nullptr ? GetTimeManager()->GetTimeStep(PresetZone) : 0.0f;
    if (onGround) {
        TParticleSystem* debris =
            MakePresetSystem(TVec3{position.x, position.y, Host->GetGroundHeight(position.x, position.y)}, 256);
        debris->SetLifetime(true, 0);
        TParticles& d = debris->GetEmitter();
        d.Texture = BoomStoneTexture;
        d.ParticleLife = 4;
        d.LifeScatter = 1;
        d.Velocity = TVec3{0, 0, 30};
        d.VelocityScatter = TVec3{15, 15, 29};
        d.PositionScatter = TVec3{1, 1, 0};
        d.ForceField = TVec3{};
        d.Resistance = 0.0001f;
        d.InitSize = d.FinSize = 0.15f;
        d.SizeScatter = 0;
        d.InitRotation = d.FinRotation = 0;
        d.RotationScatter = Pi / 2;
        d.InitColor = d.FinColor = TVec4{0.8f, 0.8f, 0.8f, 1};
        d.ColorScatter = TVec4{0.2f, 0.2f, 0.2f, 0};
        d.AlphaRef = 0.1f;
        d.Blending = false;
        d.QueueEmission(64);
    }
    const TVec3 above{position.x, position.y, position.z + 1};
    TParticleSystem* smoke = MakePresetSystem(above, 256);
    smoke->SetLifetime(true, 0);
    TParticles& s = smoke->GetEmitter();
    s.Texture = SmokeTexture;
    s.ParticleLife = 10;
    s.LifeScatter = 1;
    s.Velocity = TVec3{};
    s.VelocityScatter = TVec3{1, 1, 0};
    s.PositionScatter = TVec3{2, 2, 2};
    s.Acceleration = TVec3{0, 0, 2};
    s.ForceField = TVec3{-1, 0, 0};
    s.ParticleWeight = 0.3f;
    s.WeightScatter = 0.1f;
    s.Resistance = 0.00004f;
    s.InitSize = 0.5f;
    s.FinSize = 25;
    s.SizeScatter = 5;
    s.RotationScatter = Pi / 2;
    s.InitColor = TVec4{0, 0, 0, 0.2f};
    s.FinColor = TVec4{0.25f, 0.25f, 0.25f, 0};
    s.ColorScatter = TVec4{0.2f, 0.2f, 0.2f, 0.1f};
    s.AlphaRef = 0;
    s.QueueEmission(32);

    TParticleSystem* flash = MakePresetSystem(above, 256);
    flash->SetLifetime(true, 0);
    SetupFlash(flash->GetEmitter(), DetonationTexture, step, 0.2f, TVec4{1, 1, 1, 1});
}

void TParticleManager::EmitSmoke(const TVec3& position)
{
    if (Host == nullptr || Host->GetRootNode() == nullptr) return;
    const float step = GetTimeManager() != nullptr ? GetTimeManager()->GetTimeStep(PresetZone) : 0.0f;
    const TVec3 above{position.x, position.y, position.z + 1};
    TParticleSystem* smoke = MakePresetSystem(above, 256);
    smoke->SetLifetime(true, 0);
    TParticles& s = smoke->GetEmitter();
    s.Texture = SmokeTexture;
    s.ParticleLife = 15;
    s.LifeScatter = 0;
    s.ParticleWeight = 0.3f;
    s.WeightScatter = 0.1f;
    s.Acceleration = TVec3{0, 0, 2};
    s.ForceField = TVec3{-1, 0, 0};
    s.Velocity = TVec3{};
    s.VelocityScatter = TVec3{1, 1, 0};
    s.PositionScatter = TVec3{0.2f, 0.2f, 0.2f};
    s.Resistance = 0.00004f;
    s.InitSize = 0.1f;
    s.FinSize = 10;
    s.SizeScatter = 0.01f;
    s.RotationScatter = Pi / 2;
    s.InitColor = TVec4{1, 0.55f, 0.55f, 0.4f};
    s.FinColor = TVec4{1, 0.55f, 0.55f, 0};
    s.ColorScatter = TVec4{0.05f, 0.05f, 0.05f, 0.05f};
    s.AlphaTest = false;
    s.QueueEmission(6);

    TParticleSystem* flash = MakePresetSystem(above, 256);
    flash->SetLifetime(true, 0);
    SetupFlash(flash->GetEmitter(), FlashFlareTexture, step, Pi / 2, TVec4{1, 1, 1, 1});
}

void TParticleManager::EmitSplash(const TVec3& position, float size, float strength)
{
    if (strength <= 0 || Host == nullptr || Host->GetRootNode() == nullptr) return;
    strength = std::min(strength, 1.0f);
    const float s = size;
    const float k = 1 + 0.1f * s;
    const float step = GetTimeManager() != nullptr ? GetTimeManager()->GetTimeStep(PresetZone) : 0.0f;
    const auto burst = [&](float n) { return static_cast<int32_t>(RoundToInt64(n * strength)); };

    TParticleSystem* ring = MakePresetSystem(TVec3{position.x, position.y, GetWaterHeight() + 0.1f}, 256);
    ring->SetLifetime(true, 1.5f);
    ring->SetParticlesPerSecond(128);
    TParticles& r = ring->GetEmitter();
    r.Texture = ParticleTexture;
    r.ScreenAligned = false;
    r.ParticleLife = 1.5f * k;
    r.LifeScatter = 0.5f * k;
    r.Velocity = TVec3{};
    r.VelocityScatter = TVec3{0.7f, 0.7f, 0};
    r.PositionScatter = TVec3{4 * s, 4 * s, 0};
    r.Acceleration = TVec3{};
    r.ForceField = TVec3{};
    r.Resistance = 0.0002f / s;
    r.InitSize = 0.15f * s;
    r.FinSize = 3 * s;
    r.SizeScatter = 0.1f * s;
    r.InitRotation = r.FinRotation = r.RotationScatter = 0;
    r.ClipByWater = false;
    r.QueueEmission(burst(28));

    const auto spray = [&](TParticles& p, float life, float velocity, const TVec3& velocityScatter,
                           const TVec3& positionScatter, float resistance, float initSize, float upScale,
                           bool clipByWater) {
        p.Texture = BoomTexture;
        p.ParticleLife = life;
        p.LifeScatter = k;
        p.Velocity = TVec3{0, 0, velocity};
        p.VelocityScatter = velocityScatter;
        p.PositionScatter = positionScatter;
        p.Acceleration = TVec3{0, 0, -20};
        p.ForceField = TVec3{};
        p.ParticleWeight = 1;
        p.WeightScatter = 0.5f;
        p.Resistance = resistance;
        p.InitSize = initSize;
        p.FinSize = 1.5f * s;
        p.SizeScatter = 0.25f * s;
        p.InitRotation = p.FinRotation = p.RotationScatter = 0;
        p.InitColor = TVec4{0.95f, 0.95f, 0.95f, 0.2f};
        p.FinColor = TVec4{0.95f, 0.95f, 0.95f, 0.4f};
        p.ColorScatter = TVec4{0, 0.05f, 0.05f, 0.1f};
        p.ClipByWater = clipByWater;
        p.UpScale = upScale;
    };
    TParticleSystem* column = MakePresetSystem(TVec3{position.x, position.y, position.z + 1.5f * s}, 256);
    column->SetLifetime(true, 0);
    spray(column->GetEmitter(), 4 * k, 15 * k, TVec3{1, 1, 14 * k}, TVec3{s, s, 0}, 0.00014f / (0.8f * s), 0.5f * s,
          1.5f, false);
    column->GetEmitter().QueueEmission(burst(128));

    TParticleSystem* low = MakePresetSystem(TVec3{position.x, position.y, position.z + s}, 256);
    low->SetLifetime(true, 0);
    spray(low->GetEmitter(), 4 * k, 7 * k, TVec3{0.5f, 0.5f, 6 * k}, TVec3{3 * s, 3 * s, 2 * s}, 0.00014f, s, 2, true);
    low->GetEmitter().QueueEmission(burst(256));

    TParticleSystem* flash = MakePresetSystem(TVec3{position.x, position.y, position.z + 1.5f}, 256);
    flash->SetLifetime(true, 0);
    SetupFlash(flash->GetEmitter(), DetonationTexture, step, 0.2f, TVec4{1, 1, 1, 0.3f});
}
