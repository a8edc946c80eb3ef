// The video-camera format (".cams", root "Cameras"): the fixed cameras of a
// map layer, each with its placement, field of view, tracking, scripted move
// and type, read through the XML binding base.
//
// The node classes are non-owning views into the document that LoadCameras
// returns; the caller holds that document while it reads and must not keep a
// view past it. Getters come in the order of the format's properties.
// Absent texts read as empty; numbers without their element or attribute
// raise the binding's error naming the file. The optional elements have
// presence tests that only look. Nothing in the game writes these files: the
// setters and the lists' Add and Insert change the document in memory only.
#pragma once

#include "core/XmlBinding.h"
#include "scene/XmlNodeList.h"

#include <string>

namespace XMLVideoCameras {

class TXMLVector3Type final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
    void SetZ(float value) const { SetAttr("Z", double(value)); }
};

// One "Col" of a "Matrix": row i of the placement, X to W its columns.
class TXMLVector4Type final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    float W() const { return AttrFloat("W"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
    void SetZ(float value) const { SetAttr("Z", double(value)); }
    void SetW(float value) const { SetAttr("W", double(value)); }
};

// The matrix is the list of its "Col" children; the reader takes the first
// four, and fewer give the list's index error.
class TXMLMatrixType final : public TXmlNodeList<TXMLVector4Type> {
public:
    TXMLMatrixType() = default;
    TXMLMatrixType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Col") {}
};

class TXMLTrackingType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasTarget() const { return HasAttribute("Target"); }
    std::string Target() const { return AttrString("Target", ""); }
    int Composition() const { return AttrInt("Composition"); }
    void SetTarget(const std::string& value) const { SetAttr("Target", value); }
    void SetComposition(int value) const { SetAttr("Composition", value); }
};

class TXMLMotionType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Dest() const { return FindChild("Dest").As<TXMLVector3Type>(); }
    float Speed() const { return ChildFloat("Speed"); }
    void SetSpeed(float value) const;
};

class TXMLCameraType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    bool HasRelativeParent() const { return HasAttribute("RelativeParent"); }
    std::string RelativeParent() const { return AttrString("RelativeParent", ""); }
    bool HasMatrix() const { return HasChildElement("Matrix"); }
    TXMLMatrixType Matrix() const { return FindChild("Matrix").As<TXMLMatrixType>(); }
    bool HasFOV() const { return HasChildElement("FOV"); }
    float FOV() const { return ChildFloat("FOV"); }
    bool HasTracking() const { return HasChildElement("Tracking"); }
    TXMLTrackingType Tracking() const { return FindChild("Tracking").As<TXMLTrackingType>(); }
    bool HasMotion() const { return HasChildElement("Motion"); }
    TXMLMotionType Motion() const { return FindChild("Motion").As<TXMLMotionType>(); }
    bool HasCameraType() const { return HasChildElement("CameraType"); }
    // As written: the game compares it exactly, letter case included.
    std::string CameraType() const { return ChildString("CameraType", ""); }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
    void SetRelativeParent(const std::string& value) const { SetAttr("RelativeParent", value); }
    void SetFOV(float value) const;
    void SetCameraType(const std::string& value) const { SetChildText(*this, "CameraType", value); }
};

// The root is the list of its "Camera" children.
class TXMLCamerasType final : public TXmlNodeList<TXMLCameraType> {
public:
    TXMLCamerasType() = default;
    TXMLCamerasType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Camera") {}
};

}  // namespace XMLVideoCameras

using TCamerasDocument = TXmlBoundDocument<XMLVideoCameras::TXMLCamerasType>;

// Parses the file and binds its root, which must be "Cameras". A missing file
// raises "File not found: %s", a parse error or another root an
// EEngineError naming the file.
TCamerasDocument LoadCameras(const std::string& fileName);
