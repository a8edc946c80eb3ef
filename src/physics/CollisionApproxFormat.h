// The ".coll" collision shape format (root element "CollisionApproximation")
// and the builder that makes an approximation from it.
//
// The node classes are non-owning views into the document returned by
// LoadCollisionApproximation; they must not outlive it. Every accessor raises
// the binding layer's EEngineError (naming the file and the element) when a
// value is absent or does not convert.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

class TCollisionApprox;
class TRigidBody;
class TSceneNode;

// Three attributes X, Y, Z.
class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
};

inline TVec3 Vec3FromXml(const TXMLVector3Type& element) { return TVec3{element.X(), element.Y(), element.Z()}; }

// An axis X, Y, Z and an Angle in degrees.
class TXMLRotationType : public TXMLVector3Type {
public:
    using TXMLVector3Type::TXMLVector3Type;
    float Angle() const { return AttrFloat("Angle"); }
};

class TXMLBoxType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
    TXMLVector3Type Dimensions() const { return ChildAs<TXMLVector3Type>("Dimensions"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
};

class TXMLSphereType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Radius() const { return AttrFloat("Radius"); }
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
};

class TXMLHardpointType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Point() const { return ChildAs<TXMLVector3Type>("Point"); }
    TXMLVector3Type Normal() const { return ChildAs<TXMLVector3Type>("Normal"); }
};

using TXMLBoxTypeList = std::vector<TXMLBoxType>;
using TXMLSphereTypeList = std::vector<TXMLSphereType>;
using TXMLHardpointTypeList = std::vector<TXMLHardpointType>;

class TXMLCollisionApproximationType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float ReflectionFactor() const { return ChildFloat("ReflectionFactor"); }
    float FrictionFactor() const { return ChildFloat("FrictionFactor"); }
    bool HasSoundMaterial() const { return HasChildElement("SoundMaterial"); }
    std::string SoundMaterial() const { return ChildString("SoundMaterial"); }
    bool GroundCollision() const { return ChildBool("GroundCollision"); }
    TXMLBoxTypeList Box() const { return Children<TXMLBoxType>("Box"); }
    TXMLSphereTypeList Sphere() const { return Children<TXMLSphereType>("Sphere"); }
    TXMLHardpointTypeList Hardpoint() const { return Children<TXMLHardpointType>("Hardpoint"); }
};

// A parsed ".coll" file and its bound root; the root stays valid while the
// document lives (the document does not move when this is moved).
struct TCollisionApproximationDocument {
    std::unique_ptr<TXmlDocument> Document;
    TXMLCollisionApproximationType Root;
};

// A missing file raises "File not found: %s"; an ill-formed document or
// another root element raises EEngineError naming the file.
TCollisionApproximationDocument LoadCollisionApproximation(const std::string& fileName);

// A new approximation on the node in layer layerId (-1: none, a prototype),
// for the body or none (static), from a file already found through the
// search paths. The whole file is read and checked before the approximation
// is made, so a bad file raises and leaves nothing registered. The result is
// attached to the node: the node frees it while it owns its attached objects,
// else the caller does.
TCollisionApprox* BuildCollisionApprox(TSceneNode* node, int layerId, TRigidBody* body, const std::string& fileName);
