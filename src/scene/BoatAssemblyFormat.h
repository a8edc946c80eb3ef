// The boat-assembly format: how one boat model is put together (root element
// "BoatAssembly"), read through the XML binding base.
//
// LoadBoatAssembly returns the parsed document with its bound root; the node
// classes are non-owning views into it and must not outlive it. Accessors
// read the document when they are called, so an element that the reader
// never asks for may be malformed without effect. Presence tests come with
// every optional element and attribute; the reader tests before it reads.
// Required numbers that are absent or do not convert raise EEngineError
// naming the file and the element; an absent file name reads as "".
//
// The classes live in their own namespace: other formats have node classes of
// the same names (TXMLVector3Type, TXMLRotationType) with other accessors.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <string>
#include <string_view>

namespace XMLBoatAssembly {

// Three attributes "X", "Y", "Z".
class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    TVec3 Value() const { return TVec3{X(), Y(), Z()}; }
};

// An axis "X", "Y", "Z" and an "Angle" in radians.
class TXMLRotationType : public TXMLVector3Type {
public:
    using TXMLVector3Type::TXMLVector3Type;
    float Angle() const { return AttrFloat("Angle"); }
};

// "ParticlesClipBox" and "ClipBox".
class TXMLParticlesClipBoxType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasRotation() const { return HasChildElement("Rotation"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
    TXMLVector3Type Pos() const { return ChildAs<TXMLVector3Type>("Pos"); }
    TXMLVector3Type HalfSize() const { return ChildAs<TXMLVector3Type>("HalfSize"); }
    bool HasSoftClipDist() const { return HasChildElement("SoftClipDist"); }
    TXMLVector3Type SoftClipDist() const { return ChildAs<TXMLVector3Type>("SoftClipDist"); }
};

class TXMLBuoySwashType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasMaxPlanes() const { return HasAttribute("MaxPlanes"); }
    int MaxPlanes() const { return AttrInt("MaxPlanes"); }
    std::string Texture() const { return ChildString("Texture", ""); }
    std::string TextureMask() const { return ChildString("TextureMask", ""); }
    float EmitTimeMult() const { return ChildFloat("EmitTimeMult"); }
    float HullOffset() const { return ChildFloat("HullOffset"); }
    bool HasClipBox() const { return HasChildElement("ClipBox"); }
    TXMLParticlesClipBoxType ClipBox() const { return ChildAs<TXMLParticlesClipBoxType>("ClipBox"); }
};

class TXMLWaterTrailType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type TrailSourceFrontLeft() const { return ChildAs<TXMLVector3Type>("TrailSourceFrontLeft"); }
    TXMLVector3Type TrailSourceFrontRight() const { return ChildAs<TXMLVector3Type>("TrailSourceFrontRight"); }
    TXMLVector3Type TrailSourceBackLeft() const { return ChildAs<TXMLVector3Type>("TrailSourceBackLeft"); }
    TXMLVector3Type TrailSourceBackRight() const { return ChildAs<TXMLVector3Type>("TrailSourceBackRight"); }
    std::string CentralTrailTexture() const { return ChildString("CentralTrailTexture", ""); }
    std::string PropelerTrailTexture() const { return ChildString("PropelerTrailTexture", ""); }
    std::string SideTrailTexture() const { return ChildString("SideTrailTexture", ""); }
};

// "GraphicObject" and "PhysicalObject" differ only in what the file is.
class TXMLGraphicObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename", ""); }
};

class TXMLPhysicalObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename", ""); }
};

class TXMLCollisionObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename", ""); }
    int Layer() const { return AttrInt("Layer"); }
};

class TXMLAIType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float SteerCoef() const { return ChildFloat("SteerCoef"); }
    bool HasStartSteerCoef() const { return HasChildElement("StartSteerCoef"); }
    float StartSteerCoef() const { return ChildFloat("StartSteerCoef"); }
};

class TXMLBoatAssemblyType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasAI() const { return HasChildElement("AI"); }
    TXMLAIType AI() const { return ChildAs<TXMLAIType>("AI"); }
    TXMLGraphicObjectType GraphicObject() const { return ChildAs<TXMLGraphicObjectType>("GraphicObject"); }
    TXMLPhysicalObjectType PhysicalObject() const { return ChildAs<TXMLPhysicalObjectType>("PhysicalObject"); }
    bool HasCollisionObject() const { return HasChildElement("CollisionObject"); }
    TXMLCollisionObjectType CollisionObject() const { return ChildAs<TXMLCollisionObjectType>("CollisionObject"); }
    bool HasSound() const { return HasChildElement("Sound"); }
    std::string Sound() const { return ChildString("Sound", ""); }
    TXMLWaterTrailType WaterTrail() const { return ChildAs<TXMLWaterTrailType>("WaterTrail"); }
    bool HasParticlesClipBox() const { return HasChildElement("ParticlesClipBox"); }
    TXMLParticlesClipBoxType ParticlesClipBox() const { return ChildAs<TXMLParticlesClipBoxType>("ParticlesClipBox"); }
    bool HasBuoySwash() const { return HasChildElement("BuoySwash"); }
    TXMLBuoySwashType BuoySwash() const { return ChildAs<TXMLBuoySwashType>("BuoySwash"); }
    bool HasStickers() const { return HasChildElement("Stickers"); }
    std::string Stickers() const { return ChildString("Stickers", ""); }
};

}  // namespace XMLBoatAssembly

using TBoatAssemblyDocument = TXmlBoundDocument<XMLBoatAssembly::TXMLBoatAssemblyType>;

// Parses the file and binds its root; a missing file, a parse error or a root
// other than "BoatAssembly" raises EEngineError naming the file.
TBoatAssemblyDocument LoadBoatAssembly(const std::string& fileName);
// The same from text, name standing for the file (the fuzz driver).
TBoatAssemblyDocument LoadBoatAssemblyFromText(std::string_view text, const std::string& name);

// "boat", the assembly number, "assembly.xml": 7 gives "boat7assembly.xml".
std::string BoatAssemblyFileName(int assemblyNumber);
