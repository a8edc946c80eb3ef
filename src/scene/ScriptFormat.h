// The camera-script format (".script", root "Script"): the ordered shots of
// a cinematic sequence, each naming a video camera and the trigger under
// which it may be used, read through the XML binding base.
//
// The node classes are non-owning views into the document that LoadScript
// returns; the caller holds that document while it builds its shots and must
// not keep a view past it. Getters come in the order of the format's
// properties. Absent texts read as empty; numbers and booleans raise the
// binding's error naming the file when they are absent or do not convert, so
// the optional ones are read after their presence tests, which only look.
// Nothing in the game writes these files: the setters and the list's Add and
// Insert change the document in memory only.
#pragma once

#include "core/XmlBinding.h"
#include "scene/XmlNodeList.h"

#include <string>

namespace XMLScripts {

// "Distance": metres.
class TXMLIntervalType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Min() const { return AttrFloat("Min"); }
    float Max() const { return AttrFloat("Max"); }
    void SetMin(float value) const { SetAttr("Min", double(value)); }
    void SetMax(float value) const { SetAttr("Max", double(value)); }
};

// Its presence is all it says.
class TXMLTakeOnlyOnceType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
};

class TXMLShotType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    // "time", "view", "distance" or "always", as written.
    std::string Trigger() const { return ChildString("Trigger", ""); }
    bool HasStartTime() const { return HasChildElement("StartTime"); }
    float StartTime() const { return ChildFloat("StartTime"); }
    bool HasDistance() const { return HasChildElement("Distance"); }
    TXMLIntervalType Distance() const { return FindChild("Distance").As<TXMLIntervalType>(); }
    bool HasDuration() const { return HasChildElement("Duration"); }
    float Duration() const { return ChildFloat("Duration"); }
    std::string Camera() const { return ChildString("Camera", ""); }
    bool HasSpeed() const { return HasChildElement("Speed"); }
    float Speed() const { return ChildFloat("Speed"); }
    bool HasTakeOnlyOnce() const { return HasChildElement("TakeOnlyOnce"); }
    TXMLTakeOnlyOnceType TakeOnlyOnce() const { return FindChild("TakeOnlyOnce").As<TXMLTakeOnlyOnceType>(); }
    void SetTrigger(const std::string& value) const { SetChildText(*this, "Trigger", value); }
    void SetStartTime(float value) const;
    void SetDuration(float value) const;
    void SetCamera(const std::string& value) const { SetChildText(*this, "Camera", value); }
    void SetSpeed(float value) const;
};

class TXMLShotTypeList final : public TXmlNodeList<TXMLShotType> {
public:
    TXMLShotTypeList() = default;
    TXMLShotTypeList(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Shot") {}
};

class TXMLScriptType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasContext() const { return HasAttribute("Context"); }
    std::string Context() const { return AttrString("Context", ""); }
    bool HasGuiFrame() const { return HasChildElement("GuiFrame"); }
    std::string GuiFrame() const { return ChildString("GuiFrame", ""); }
    bool HasWidescreen() const { return HasChildElement("Widescreen"); }
    bool Widescreen() const { return ChildBool("Widescreen"); }
    // In document order, which is the shots' priority.
    TXMLShotTypeList Shot() const { return TXMLShotTypeList(Node, Document); }
    void SetContext(const std::string& value) const { SetAttr("Context", value); }
    void SetGuiFrame(const std::string& value) const { SetChildText(*this, "GuiFrame", value); }
    void SetWidescreen(bool value) const { SetChildText(*this, "Widescreen", value ? "true" : "false"); }
};

}  // namespace XMLScripts

using TScriptDocument = TXmlBoundDocument<XMLScripts::TXMLScriptType>;

// Parses the file and binds its root, which must be "Script". A missing file
// raises "File not found: %s", a parse error or another root an
// EEngineError naming the file.
TScriptDocument LoadScript(const std::string& fileName);
