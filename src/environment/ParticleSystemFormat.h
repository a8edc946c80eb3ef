// The ".particles" format: one emitter and its emission rate under a root
// "ParticleSystem", read through the XML binding base.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <string>

// The format's element classes stand in a namespace of their own: other
// formats have vector classes of the same names.
namespace XMLParticleSystems {

class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TVec3 Value() const { return TVec3{AttrFloat("X"), AttrFloat("Y"), AttrFloat("Z")}; }
};

class TXMLVector4Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TVec4 Value() const { return TVec4{AttrFloat("X"), AttrFloat("Y"), AttrFloat("Z"), AttrFloat("W")}; }
};

class TXMLParticleSystemType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    // The required attributes read as the empty string when absent.
    std::string Texture() const { return AttrString("Texture", ""); }
    std::string TimeZone() const { return AttrString("TimeZone", ""); }
    // Absent: the conversion error, naming the file.
    float ParticlesPerSecond() const;
    bool HasMaxBuffCount() const { return HasAttribute("MaxBuffCount"); }
    int MaxBuffCount() const { return AttrInt("MaxBuffCount"); }
    TXMLVector3Type Vector3(std::string_view name) const { return FindChild(name).As<TXMLVector3Type>(); }
    TXMLVector4Type Vector4(std::string_view name) const { return FindChild(name).As<TXMLVector4Type>(); }
};

}  // namespace XMLParticleSystems

using XMLParticleSystems::TXMLParticleSystemType;

using TParticleSystemDocument = TXmlBoundDocument<TXMLParticleSystemType>;

// Parses the file and binds its root; a missing file, a parse error or
// another root raises EEngineError naming the file.
TParticleSystemDocument GetParticleSystem(const std::string& fileName);
// The same from text, name standing for the file (the fuzz driver).
TParticleSystemDocument GetParticleSystemFromText(std::string_view text, const std::string& name);

// 0 every frame, 1 update steps ("input"), 2 physics steps ("physic"), in
// any letter case.
int ParticleTimeZone(const std::string& text);
// "MaxBuffCount", or 256 without "ParticleLife", or the number alive at
// once at the full rate.
int32_t ParticleSlotCount(const TXMLParticleSystemType& root);

class TParticles;
// Writes each field present in the file into the emitter.
void ApplyParticleElements(const TXMLParticleSystemType& root, TParticles& emitter);
