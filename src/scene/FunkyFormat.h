// The trigger-object format (".fun", root "Funky"): one camera set piece, a
// detector zone at the scene node that carries the object and the camera
// script played when the player's boat passes it, read through the XML
// binding base.
//
// The node classes are non-owning views into the document that LoadFunky
// returns; the caller holds that document while it makes the set piece and
// must not keep a view past it. Getters come in the order of the format's
// properties. "Script" absent reads as empty; "Align", and inside a present
// "Detector" its "Radius" and "Translation", raise the binding's error naming
// the file when they are absent or not numbers. HasDetector only looks.
// Nothing in the game writes these files: the setters change the document in
// memory only.
#pragma once

#include "core/XmlBinding.h"

#include <string>

namespace XMLFunkies {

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

class TXMLDetectorType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    // The zone's centre in the coordinates of the node carrying the object.
    TXMLVector3Type Translation() const { return FindChild("Translation").As<TXMLVector3Type>(); }
    float Radius() const { return ChildFloat("Radius"); }
    void SetRadius(float value) const;
};

class TXMLFunkyType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasDetector() const { return HasChildElement("Detector"); }
    TXMLDetectorType Detector() const { return FindChild("Detector").As<TXMLDetectorType>(); }
    // The base name of the camera script: "<Script>.script".
    std::string Script() const { return ChildString("Script", ""); }
    // Degrees.
    float Align() const { return ChildFloat("Align"); }
    void SetScript(const std::string& value) const;
    void SetAlign(float value) const;
};

}  // namespace XMLFunkies

using TFunkyDocument = TXmlBoundDocument<XMLFunkies::TXMLFunkyType>;

// Parses the file and binds its root, which must be "Funky". A missing file
// raises "File not found: %s", a parse error or another root an
// EEngineError naming the file.
TFunkyDocument LoadFunky(const std::string& fileName);
