// XML binding of the two input files: the input definition
// ("InputDefinition.xml": the game's input events, grouped by listener) and
// the input schemes ("InputSchemes.xml": a key per event, per named scheme).
//
// The node classes are non-owning views into a TXmlDocument (see
// core/XmlBinding.h). A loader returns the document together with its bound
// root; the root and every element taken from it must not outlive the
// returned object. Element and attribute names are case-sensitive. Accessors
// raise an EEngineError naming the file and the element when a value is
// absent where it is required or does not convert.
#pragma once

#include "core/XmlBinding.h"

#include <memory>
#include <string>
#include <vector>

// One input reader of the definition.
class TXMLIRType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    // An IR without a Handle gives a reader with an empty name.
    std::string Handle() const { return AttrString("Handle", ""); }
    bool HasEvent() const { return HasChildElement("Event"); }
    // "down", "up", "all" or "move"; the reader compares it exactly.
    std::string Event() const { return ChildString("Event"); }
    bool HasRepeat() const { return HasChildElement("Repeat"); }
    bool Repeat() const { return ChildBool("Repeat"); }
};

class TXMLEventGroupType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Handle() const { return AttrString("Handle", ""); }
    std::vector<TXMLIRType> IRs() const { return Children<TXMLIRType>("IR"); }
};

class TXMLInputDefinitionType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLEventGroupType> EventGroups() const { return Children<TXMLEventGroupType>("EventGroup"); }
};

// The key of one reader; the p-th IRSetting of a scheme (from 0) configures
// the reader with running number p + 1.
class TXMLIRSettingType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasDevice() const { return HasChildElement("Device"); }
    int Device() const { return ChildInt("Device"); }
    bool HasKeyCode() const { return HasChildElement("KeyCode"); }
    int KeyCode() const { return ChildInt("KeyCode"); }
    // An absent Caption gives an empty one.
    std::string Caption() const { return ChildString("Caption", ""); }
};

class TXMLInputSchemeType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasName() const { return HasAttribute("Name"); }
    std::string Name() const { return AttrString("Name"); }
    std::vector<TXMLIRSettingType> IRSettings() const { return Children<TXMLIRSettingType>("IRSetting"); }
};

class TXMLInputSchemesType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLInputSchemeType> InputSchemes() const { return Children<TXMLInputSchemeType>("InputScheme"); }
};

using TInputDefinitionDocument = TXmlBoundDocument<TXMLInputDefinitionType>;
using TInputSchemesDocument = TXmlBoundDocument<TXMLInputSchemesType>;

// Parse a file (the path already resolved). A missing file raises
// "File not found: %s"; an ill-formed document or a root element other than
// "InputDefinition" / "InputSchemes" raises EEngineError naming the file.
TInputDefinitionDocument LoadInputDefinition(const std::string& path);
TInputSchemesDocument LoadInputSchemes(const std::string& path);
