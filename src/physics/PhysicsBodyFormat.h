// The ".phys" physics body format (root element "PhysicalObject") and the
// builder that makes a floating body from it.
//
// The node classes are non-owning views into the document returned by
// LoadPhysicalObject; they must not outlive it. Required values are read
// without a presence test: an absent or unconvertible value raises the
// binding layer's EEngineError naming the file, the element and the value.
// Optional values have a presence test (Has...) that the readers ask first.
// The element types that extend another inherit its accessors, so a Boat
// element answers Mass, InertiaTensor, WaterAngularDamping and Buoy as well.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "core/XmlBinding.h"
#include "physics/CollisionApproxFormat.h"  // TXMLVector3Type, shared by both formats

class TBuoyObject;
class TSceneNode;

// The three rows of the body-space inertia matrix.
class TXMLInertiaTensorType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Vect0() const { return ChildAs<TXMLVector3Type>("Vect0"); }
    TXMLVector3Type Vect1() const { return ChildAs<TXMLVector3Type>("Vect1"); }
    TXMLVector3Type Vect2() const { return ChildAs<TXMLVector3Type>("Vect2"); }
};

class TXMLRigidBodyType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Mass() const { return ChildFloat("Mass"); }
    TXMLInertiaTensorType InertiaTensor() const { return ChildAs<TXMLInertiaTensorType>("InertiaTensor"); }
};

// Body-space vertices of one hull triangle, counter-clockwise from outside.
class TXMLTriangleType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type VertexA() const { return ChildAs<TXMLVector3Type>("VertexA"); }
    TXMLVector3Type VertexB() const { return ChildAs<TXMLVector3Type>("VertexB"); }
    TXMLVector3Type VertexC() const { return ChildAs<TXMLVector3Type>("VertexC"); }
};

using TXMLTriangleTypeList = std::vector<TXMLTriangleType>;

// One probe: a closed triangle mesh and its resistance models.
class TXMLBuoyType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasResistanceType() const { return HasChildElement("ResistanceType"); }
    std::string ResistanceType() const { return ChildString("ResistanceType"); }
    bool HasResistanceFactor() const { return HasChildElement("ResistanceFactor"); }
    TXMLVector3Type ResistanceFactor() const { return ChildAs<TXMLVector3Type>("ResistanceFactor"); }
    bool HasAirResistanceType() const { return HasChildElement("AirResistanceType"); }
    std::string AirResistanceType() const { return ChildString("AirResistanceType"); }
    bool HasAirResistanceFactor() const { return HasChildElement("AirResistanceFactor"); }
    TXMLVector3Type AirResistanceFactor() const { return ChildAs<TXMLVector3Type>("AirResistanceFactor"); }
    TXMLTriangleTypeList Triangle() const { return Children<TXMLTriangleType>("Triangle"); }
};

using TXMLBuoyTypeList = std::vector<TXMLBuoyType>;

class TXMLBuoyObjectType : public TXMLRigidBodyType {
public:
    using TXMLRigidBodyType::TXMLRigidBodyType;
    bool HasWaterAngularDamping() const { return HasChildElement("WaterAngularDamping"); }
    TXMLVector3Type WaterAngularDamping() const { return ChildAs<TXMLVector3Type>("WaterAngularDamping"); }
    TXMLBuoyTypeList Buoy() const { return Children<TXMLBuoyType>("Buoy"); }
};

class TXMLRudderType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Area() const { return AttrFloat("Area"); }
    float MaxAngle() const { return AttrFloat("MaxAngle"); }  // degrees
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
    float ReturnFactor() const { return ChildFloat("ReturnFactor"); }
};

using TXMLRudderTypeList = std::vector<TXMLRudderType>;

// Every value but PropPosition and MaxThrust is optional.
class TXMLPropulsionType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasIdlingTurns() const { return HasChildElement("IdlingTurns"); }
    float IdlingTurns() const { return ChildFloat("IdlingTurns"); }
    bool HasInertia() const { return HasChildElement("Inertia"); }
    float Inertia() const { return ChildFloat("Inertia"); }
    bool HasClutchMaxTurns() const { return HasChildElement("ClutchMaxTurns"); }
    float ClutchMaxTurns() const { return ChildFloat("ClutchMaxTurns"); }
    bool HasMaxLoadTurns() const { return HasChildElement("MaxLoadTurns"); }
    float MaxLoadTurns() const { return ChildFloat("MaxLoadTurns"); }
    bool HasMaxNitroTurns() const { return HasChildElement("MaxNitroTurns"); }
    float MaxNitroTurns() const { return ChildFloat("MaxNitroTurns"); }
    bool HasPropRadius() const { return HasChildElement("PropRadius"); }
    float PropRadius() const { return ChildFloat("PropRadius"); }
    bool HasPropInertia() const { return HasChildElement("PropInertia"); }
    float PropInertia() const { return ChildFloat("PropInertia"); }
    bool HasThrustDirection() const { return HasChildElement("ThrustDirection"); }
    TXMLVector3Type ThrustDirection() const { return ChildAs<TXMLVector3Type>("ThrustDirection"); }
    TXMLVector3Type PropPosition() const { return ChildAs<TXMLVector3Type>("PropPosition"); }
    float MaxThrust() const { return ChildFloat("MaxThrust"); }
    bool HasUpgradedMaxThrust() const { return HasChildElement("UpgradedMaxThrust"); }
    float UpgradedMaxThrust() const { return ChildFloat("UpgradedMaxThrust"); }
    bool HasThrustRudderTransform() const { return HasChildElement("ThrustRudderTransform"); }
    float ThrustRudderTransform() const { return ChildFloat("ThrustRudderTransform"); }
    bool HasUpgradedThrustRudderTransform() const { return HasChildElement("UpgradedThrustRudderTransform"); }
    float UpgradedThrustRudderTransform() const { return ChildFloat("UpgradedThrustRudderTransform"); }
};

using TXMLPropulsionTypeList = std::vector<TXMLPropulsionType>;

class TXMLBoundingBoxResistanceType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Air() const { return ChildAs<TXMLVector3Type>("Air"); }
    TXMLVector3Type MinWater() const { return ChildAs<TXMLVector3Type>("MinWater"); }
    TXMLVector3Type MaxWater() const { return ChildAs<TXMLVector3Type>("MaxWater"); }
    bool HasRudderUpgMinWaterY() const { return HasChildElement("RudderUpgMinWaterY"); }
    float RudderUpgMinWaterY() const { return ChildFloat("RudderUpgMinWaterY"); }
    bool HasRudderUpgMaxWaterY() const { return HasChildElement("RudderUpgMaxWaterY"); }
    float RudderUpgMaxWaterY() const { return ChildFloat("RudderUpgMaxWaterY"); }
};

class TXMLBoatType : public TXMLBuoyObjectType {
public:
    using TXMLBuoyObjectType::TXMLBuoyObjectType;
    TXMLRudderTypeList Rudder() const { return Children<TXMLRudderType>("Rudder"); }
    TXMLPropulsionTypeList Propulsion() const { return Children<TXMLPropulsionType>("Propulsion"); }
    TXMLBoundingBoxResistanceType BoundingBoxResistance() const
    {
        return ChildAs<TXMLBoundingBoxResistanceType>("BoundingBoxResistance");
    }
};

class TXMLTorpedoType : public TXMLBuoyObjectType {
public:
    using TXMLBuoyObjectType::TXMLBuoyObjectType;
    float StabilizerArea() const { return ChildFloat("StabilizerArea"); }
    float RollStabilizerArea() const { return ChildFloat("RollStabilizerArea"); }
};

// Every value is required.
class TXMLSeaplaneObjectType : public TXMLBuoyObjectType {
public:
    using TXMLBuoyObjectType::TXMLBuoyObjectType;
    float VerticalStabilizerArea() const { return ChildFloat("VerticalStabilizerArea"); }
    float HorizontalStabilizerArea() const { return ChildFloat("HorizontalStabilizerArea"); }
    float WingLiftCoef() const { return ChildFloat("WingLiftCoef"); }
    float WingArea() const { return ChildFloat("WingArea"); }
    float AileronLiftCoef() const { return ChildFloat("AileronLiftCoef"); }
    float AileronArea() const { return ChildFloat("AileronArea"); }
    float RudderArea() const { return ChildFloat("RudderArea"); }
    float ElevatorArea() const { return ChildFloat("ElevatorArea"); }
    float FlapsStartRaiseSpeed() const { return ChildFloat("FlapsStartRaiseSpeed"); }
    float FlapsRaiseSpeedDelta() const { return ChildFloat("FlapsRaiseSpeedDelta"); }
    float WaterRudderArea() const { return ChildFloat("WaterRudderArea"); }
    float MaxFlapsCoef() const { return ChildFloat("MaxFlapsCoef"); }
    float PropMaxAirSpeed() const { return ChildFloat("PropMaxAirSpeed"); }
    float FlapsDragCoef() const { return ChildFloat("FlapsDragCoef"); }

    TXMLVector3Type VerticalStabilizerAirCenter() const { return Vector("VerticalStabilizerAirCenter"); }
    TXMLVector3Type HorizontalStabilizerAirCenter() const { return Vector("HorizontalStabilizerAirCenter"); }
    TXMLVector3Type ElevatorCenter() const { return Vector("ElevatorCenter"); }
    TXMLVector3Type RudderCenter() const { return Vector("RudderCenter"); }
    TXMLVector3Type LeftAileronCenter() const { return Vector("LeftAileronCenter"); }
    TXMLVector3Type RightAileronCenter() const { return Vector("RightAileronCenter"); }
    TXMLVector3Type RightWingCenter() const { return Vector("RightWingCenter"); }
    TXMLVector3Type LeftWingCenter() const { return Vector("LeftWingCenter"); }
    TXMLVector3Type WaterRudderPos() const { return Vector("WaterRudderPos"); }
    TXMLVector3Type PropPos() const { return Vector("PropPos"); }
    TXMLVector3Type DragCenter() const { return Vector("DragCenter"); }

    TXMLVector3Type HorizontalStabilizerNormal() const { return Vector("HorizontalStabilizerNormal"); }
    TXMLVector3Type LeftWingNormal() const { return Vector("LeftWingNormal"); }
    TXMLVector3Type RightWingNormal() const { return Vector("RightWingNormal"); }
    TXMLVector3Type AileronAxis() const { return Vector("AileronAxis"); }
    TXMLVector3Type Drag() const { return Vector("Drag"); }
    TXMLVector3Type PropThrust() const { return Vector("PropThrust"); }

private:
    TXMLVector3Type Vector(std::string_view name) const { return ChildAs<TXMLVector3Type>(name); }
};

class TXMLPhysicalObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Type() const { return AttrString("Type"); }
    TXMLBoatType Boat() const { return ChildAs<TXMLBoatType>("Boat"); }
    TXMLTorpedoType Torpedo() const { return ChildAs<TXMLTorpedoType>("Torpedo"); }
    TXMLBuoyObjectType BuoyObject() const { return ChildAs<TXMLBuoyObjectType>("BuoyObject"); }
    TXMLSeaplaneObjectType SeaplaneObject() const { return ChildAs<TXMLSeaplaneObjectType>("SeaplaneObject"); }
};

// A parsed ".phys" file and its bound root; the root stays valid while the
// document lives (the document does not move when this is moved).
struct TPhysicalObjectDocument {
    std::unique_ptr<TXmlDocument> Document;
    TXMLPhysicalObjectType Root;
};

// The file name is used as given (callers resolve it through the search
// paths). A missing file raises "File not found: %s"; an ill-formed document
// or another root element raises EEngineError naming the file.
TPhysicalObjectDocument LoadPhysicalObject(const std::string& fileName);

// A new floating body of the file's kind on the top-level node, registered
// with the solver and attached to the node (the node frees it while it owns
// its attached objects, else the caller does). The whole body is read before
// it is returned: when anything fails the body is freed again, so the node
// and the solver are left as they were. Kinds, in any letter case:
// "buoyobject", "boat", "seaplane", "torpedo", "rocket" and "balloon"; any
// other type raises "Unknown physical object type: "%s"" with the lower-cased
// type.
TBuoyObject* CreatePhysicalObject(TSceneNode* node, const std::string& fileName);
