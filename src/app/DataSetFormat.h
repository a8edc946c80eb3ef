// XML binding of the DataSet format, the generic file format of the game
// data base.
//
// The node classes are non-owning views into a TXmlDocument (see
// core/XmlBinding.h) and must not outlive it. Accessors without a default
// raise an EEngineError naming the file and the element when the attribute is
// absent or does not convert; the optional attributes have explicit presence
// tests because the data base distinguishes "absent" from any value.
#pragma once

#include "core/XmlBinding.h"

#include <memory>
#include <string>
#include <vector>

// Common to every value element: the attribute name under which the value is
// stored ("Attrib"), optional for values inside a List.
class TXMLDataValueType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasAttrib() const { return HasAttribute("Attrib"); }
    std::string Attrib() const { return AttrString("Attrib"); }
};

class TXMLIntType : public TXMLDataValueType {
public:
    using TXMLDataValueType::TXMLDataValueType;
    int Val() const { return AttrInt("Val"); }
};

class TXMLFloatType : public TXMLDataValueType {
public:
    using TXMLDataValueType::TXMLDataValueType;
    float Val() const { return AttrFloat("Val"); }
};

class TXMLStrType : public TXMLDataValueType {
public:
    using TXMLDataValueType::TXMLDataValueType;
    std::string Val() const { return AttrString("Val"); }
    bool Localize() const { return AttrBool("Localize", false); }
};

class TXMLIntVectorType : public TXMLDataValueType {
public:
    using TXMLDataValueType::TXMLDataValueType;
    int X() const { return AttrInt("X"); }
    int Y() const { return AttrInt("Y"); }
    bool HasZ() const { return HasAttribute("Z"); }
    int Z() const { return AttrInt("Z"); }
    bool HasW() const { return HasAttribute("W"); }
    int W() const { return AttrInt("W"); }
};

class TXMLVectorType : public TXMLDataValueType {
public:
    using TXMLDataValueType::TXMLDataValueType;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    bool HasZ() const { return HasAttribute("Z"); }
    float Z() const { return AttrFloat("Z"); }
    bool HasW() const { return HasAttribute("W"); }
    float W() const { return AttrFloat("W"); }
};

class TXMLEntityType;

class TXMLListType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Attrib() const { return AttrString("Attrib"); }
    std::vector<TXMLIntType> Ints() const { return Children<TXMLIntType>("Int"); }
    std::vector<TXMLFloatType> Floats() const { return Children<TXMLFloatType>("Float"); }
    std::vector<TXMLStrType> Strs() const { return Children<TXMLStrType>("Str"); }
    std::vector<TXMLIntVectorType> IntVectors() const { return Children<TXMLIntVectorType>("IntVector"); }
    std::vector<TXMLVectorType> Vectors() const { return Children<TXMLVectorType>("Vector"); }
    std::vector<TXMLEntityType> Entities() const;
};

class TXMLEntityType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Instance() const { return AttrString("Instance"); }
    bool HasClassName() const { return HasAttribute("ClassName"); }
    std::string ClassName() const { return AttrString("ClassName"); }
    std::vector<TXMLIntType> Ints() const { return Children<TXMLIntType>("Int"); }
    std::vector<TXMLFloatType> Floats() const { return Children<TXMLFloatType>("Float"); }
    std::vector<TXMLStrType> Strs() const { return Children<TXMLStrType>("Str"); }
    std::vector<TXMLIntVectorType> IntVectors() const { return Children<TXMLIntVectorType>("IntVector"); }
    std::vector<TXMLVectorType> Vectors() const { return Children<TXMLVectorType>("Vector"); }
    std::vector<TXMLListType> Lists() const { return Children<TXMLListType>("List"); }
};

inline std::vector<TXMLEntityType> TXMLListType::Entities() const { return Children<TXMLEntityType>("Entity"); }

class TXMLDataSetType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasReadOnly() const { return HasAttribute("ReadOnly"); }
    bool ReadOnly() const { return AttrBool("ReadOnly"); }
    std::vector<TXMLEntityType> Entities() const { return Children<TXMLEntityType>("Entity"); }
};

// Parses a DataSet file (the path already resolved). A missing file raises
// "File not found: %s"; an ill-formed document or a root element other than
// "DataSet" raises EEngineError naming the file. The root element is
// DataSetRoot(*document).
std::unique_ptr<TXmlDocument> LoadDataSetDocument(const std::string& path);
TXMLDataSetType DataSetRoot(const TXmlDocument& document);
