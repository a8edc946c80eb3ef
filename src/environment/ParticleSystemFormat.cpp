#include "environment/ParticleSystemFormat.h"

#include "core/EngineError.h"
#include "environment/Particles.h"

#include <algorithm>
#include <cctype>

float XMLParticleSystems::TXMLParticleSystemType::ParticlesPerSecond() const
{
    if (!HasAttribute("ParticlesPerSecond")) Fail("Could not convert variant of type (Null) into type (Double)");
    return AttrFloat("ParticlesPerSecond");
}

TParticleSystemDocument GetParticleSystem(const std::string& fileName)
{
    return LoadBoundDocument<TXMLParticleSystemType>(fileName, "ParticleSystem");
}

TParticleSystemDocument GetParticleSystemFromText(std::string_view text, const std::string& name)
{
    TParticleSystemDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<TXMLParticleSystemType>("ParticleSystem");
    return result;
}

int ParticleTimeZone(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "physic") return 2;
    if (lower == "input") return 1;
    return 0;
}

int32_t ParticleSlotCount(const TXMLParticleSystemType& root)
{
    if (root.HasMaxBuffCount()) return root.MaxBuffCount();
    if (!root.HasChildElement("ParticleLife")) return 256;
    double life = root.ChildFloat("ParticleLife");
    if (root.HasChildElement("LifeScatter")) life += root.ChildFloat("LifeScatter");
    const int64_t count = RoundToInt64(static_cast<long double>(root.ParticlesPerSecond()) * life);
    // A file's nonsense must not become a huge or negative pool.
    if (count < 0 || count > 1'000'000) root.Fail("particle slot count " + std::to_string(count) + " out of range");
    return static_cast<int32_t>(count);
}

void ApplyParticleElements(const TXMLParticleSystemType& root, TParticles& emitter)
{
    const auto scalar = [&](const char* name, float& field) {
        if (root.HasChildElement(name)) field = root.ChildFloat(name);
    };
    const auto flag = [&](const char* name, bool& field) {
        if (root.HasChildElement(name)) field = root.ChildBool(name);
    };
    const auto vector3 = [&](const char* name, TVec3& field) {
        if (root.HasChildElement(name)) field = root.Vector3(name).Value();
    };
    const auto vector4 = [&](const char* name, TVec4& field) {
        if (root.HasChildElement(name)) field = root.Vector4(name).Value();
    };
    scalar("ParticleLife", emitter.ParticleLife);
    scalar("LifeScatter", emitter.LifeScatter);
    vector3("Velocity", emitter.Velocity);
    vector3("VelocityScatter", emitter.VelocityScatter);
    scalar("ParticleWeight", emitter.ParticleWeight);
    scalar("WeightScatter", emitter.WeightScatter);
    vector3("ForceField", emitter.ForceField);
    vector3("Acceleration", emitter.Acceleration);
    vector4("InitColor", emitter.InitColor);
    vector4("FinColor", emitter.FinColor);
    vector4("ColorScatter", emitter.ColorScatter);
    scalar("InitSize", emitter.InitSize);
    scalar("FinSize", emitter.FinSize);
    scalar("SizeScatter", emitter.SizeScatter);
    scalar("InitRotation", emitter.InitRotation);
    scalar("FinRotation", emitter.FinRotation);
    scalar("RotationScatter", emitter.RotationScatter);
    vector3("PositionScatter", emitter.PositionScatter);
    scalar("Resistance", emitter.Resistance);
    flag("AlphaTest", emitter.AlphaTest);
    scalar("AlphaRef", emitter.AlphaRef);
    flag("Blending", emitter.Blending);
    flag("BlendAdditive", emitter.BlendAdditive);
    flag("ClipByWater", emitter.ClipByWater);
    flag("ScreenAligned", emitter.ScreenAligned);
    vector3("AlignRightVector", emitter.AlignRightVector);
    vector3("AlignUpVector", emitter.AlignUpVector);
}
