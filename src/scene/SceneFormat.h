// The scene file format: a map's or race layer's node tree, with the search
// folders, environment and sound scene it uses, read through the XML binding
// base. Nothing writes these files.
//
// LoadScene returns the parsed document with its bound "Scene" root; every
// element class is a view into that document and must not outlive it.
// Optional items have a presence test (Has...) and are read only when
// present; required numbers and Booleans that are absent raise the binding
// layer's error, naming file, element and attribute; required texts read as
// "".
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <string>
#include <string_view>
#include <vector>

namespace XMLScenes {

class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TVec3 Value() const { return TVec3{AttrFloat("X"), AttrFloat("Y"), AttrFloat("Z")}; }
};

class TXMLRotationType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TVec3 Axis() const { return TVec3{AttrFloat("AxisX"), AttrFloat("AxisY"), AttrFloat("AxisZ")}; }
    float Angle() const { return AttrFloat("Angle"); }  // degrees
};

class TXMLObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename", ""); }
    bool HasParam() const { return HasAttribute("Param"); }
    std::string Param() const { return AttrString("Param", ""); }
    bool HasSkin() const { return HasAttribute("Skin"); }
    std::string Skin() const { return AttrString("Skin", ""); }
    // Collision shapes only: a signed 8-bit layer.
    int8_t Layer() const { return static_cast<int8_t>(AttrInt("Layer", 0)); }
};

class TXMLAnchorType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float RopeClearance() const { return AttrFloat("RopeClearance", 0.0f); }
    bool HasHullAnchorage() const { return HasAttribute("HullAnchorage"); }
    std::string HullAnchorage() const { return AttrString("HullAnchorage", ""); }
    bool HasWorldAnchorage() const { return HasAttribute("WorldAnchorage"); }
    std::string WorldAnchorage() const { return AttrString("WorldAnchorage", ""); }
    bool HasHullAnchoragePos() const { return HasChildElement("HullAnchoragePos"); }
    TXMLVector3Type HullAnchoragePos() const { return ChildAs<TXMLVector3Type>("HullAnchoragePos"); }
    bool HasWorldAnchoragePos() const { return HasChildElement("WorldAnchoragePos"); }
    TXMLVector3Type WorldAnchoragePos() const { return ChildAs<TXMLVector3Type>("WorldAnchoragePos"); }
};

class TXMLPhysicalSettingsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool InitiallySleep() const { return AttrBool("InitiallySleep", false); }
    bool HasCalm() const { return HasAttribute("Calm"); }
    bool Calm() const { return AttrBool("Calm"); }
    bool HasSleepTest() const { return HasChildElement("SleepTest"); }
    std::string SleepTest() const { return ChildString("SleepTest", ""); }
    std::string WakeUpTest() const { return ChildString("WakeUpTest", "collisionOrCameraApproach"); }
    std::vector<TXMLAnchorType> Anchor() const { return Children<TXMLAnchorType>("Anchor"); }
};

class TXMLCollisionSettingsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasDisableGroundCollision() const { return HasAttribute("DisableGroundCollision"); }
    bool DisableGroundCollision() const { return AttrBool("DisableGroundCollision"); }
    bool HasDisableObjectCollision() const { return HasAttribute("DisableObjectCollision"); }
    bool DisableObjectCollision() const { return AttrBool("DisableObjectCollision"); }
};

class TXMLPostLoadSettingsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasPhysical() const { return HasChildElement("Physical"); }
    TXMLPhysicalSettingsType Physical() const { return ChildAs<TXMLPhysicalSettingsType>("Physical"); }
    bool HasCollision() const { return HasChildElement("Collision"); }
    TXMLCollisionSettingsType Collision() const { return ChildAs<TXMLCollisionSettingsType>("Collision"); }
};

class TXMLNodeType;
class TXMLGameObjectType;
class TXMLCameraType;
class TXMLGameCameraType;
class TXMLCameraLifterType;

// Root, and the base of every node-like element: the five kinds of children.
class TXMLRootType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLGameObjectType> GameObject() const;
    std::vector<TXMLNodeType> Node() const;
    std::vector<TXMLGameCameraType> GameCamera() const;
    std::vector<TXMLCameraType> Camera() const;
    std::vector<TXMLCameraLifterType> CameraLifter() const;
};

class TXMLNodeType : public TXMLRootType {
public:
    using TXMLRootType::TXMLRootType;
    bool HasName() const { return HasAttribute("Name"); }
    std::string Name() const { return AttrString("Name", ""); }
    bool HasFitZ() const { return HasAttribute("FitZ"); }
    std::string FitZ() const { return AttrString("FitZ", ""); }
    bool HasSuppressShadows() const { return HasAttribute("SuppressShadows"); }
    bool SuppressShadows() const { return AttrBool("SuppressShadows"); }
    bool HasTranslation() const { return HasChildElement("Translation"); }
    TXMLVector3Type Translation() const { return ChildAs<TXMLVector3Type>("Translation"); }
    bool HasRotation() const { return HasChildElement("Rotation"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
    bool HasScale() const { return HasChildElement("Scale"); }
    TXMLVector3Type Scale() const { return ChildAs<TXMLVector3Type>("Scale"); }
    std::vector<TXMLObjectType> Object() const { return Children<TXMLObjectType>("Object"); }
    bool HasPostLoadSettings() const { return HasChildElement("PostLoadSettings"); }
    TXMLPostLoadSettingsType PostLoadSettings() const { return ChildAs<TXMLPostLoadSettingsType>("PostLoadSettings"); }
};

class TXMLGameObjectType : public TXMLNodeType {
public:
    using TXMLNodeType::TXMLNodeType;
};

class TXMLCameraType : public TXMLNodeType {
public:
    using TXMLNodeType::TXMLNodeType;
    bool HasFovy() const { return HasAttribute("Fovy"); }
    float Fovy() const { return AttrFloat("Fovy"); }
    bool HasNearClip() const { return HasAttribute("NearClip"); }
    float NearClip() const { return AttrFloat("NearClip"); }
    bool HasFarClip() const { return HasAttribute("FarClip"); }
    float FarClip() const { return AttrFloat("FarClip"); }
    bool HasTargetNode() const { return HasAttribute("TargetNode"); }
    std::string TargetNode() const { return AttrString("TargetNode", ""); }
};

class TXMLGameCameraType : public TXMLCameraType {
public:
    using TXMLCameraType::TXMLCameraType;
};

class TXMLCameraLifterType : public TXMLNodeType {
public:
    using TXMLNodeType::TXMLNodeType;
    float MinHeight() const { return AttrFloat("MinHeight"); }
    float MaxHeight() const { return AttrFloat("MaxHeight"); }
    float StartDistance() const { return AttrFloat("StartDistance"); }
    bool HasSmoothFunc() const { return HasAttribute("SmoothFunc"); }
    bool SmoothFunc() const { return AttrBool("SmoothFunc"); }
    TXMLVector3Type Size() const { return ChildAs<TXMLVector3Type>("Size"); }
};

class TXMLPathType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<std::string> ScenePath() const { return Texts("ScenePath"); }
    std::vector<std::string> Item() const { return Texts("Item"); }

private:
    std::vector<std::string> Texts(std::string_view name) const;
};

class TXMLSceneType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasPath() const { return HasChildElement("Path"); }
    TXMLPathType Path() const { return ChildAs<TXMLPathType>("Path"); }
    // "" when absent or empty: no environment, no sound scene.
    std::string Environment() const { return ChildString("Environment", ""); }
    std::string Sound() const { return ChildString("Sound", ""); }
    TXMLRootType Root() const { return ChildAs<TXMLRootType>("Root"); }
};

}  // namespace XMLScenes

using TSceneDocument = TXmlBoundDocument<XMLScenes::TXMLSceneType>;

// Parses the file and binds its "Scene" root; a missing file, a parse error
// or another root element raises EEngineError naming the file.
TSceneDocument LoadScene(const std::string& fileName);
// The same from text, name standing for the file.
TSceneDocument LoadSceneFromText(std::string_view text, const std::string& name);
