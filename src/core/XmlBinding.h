// The XML binding base that every format of the program reads through.
//
// TXmlDocument owns one parsed document (pugixml underneath) and the name of
// the file it came from. TXmlElement is a small non-owning view of one
// element: it must not outlive its document. A format's node class derives
// from TXmlElement and adds its typed accessors in a few lines:
//
//     class TXMLBuoyType : public TXmlElement {
//     public:
//         using TXmlElement::TXmlElement;
//         float Mass() const { return AttrFloat("Mass"); }
//         std::vector<TXMLProbeType> Probes() const { return Children<TXMLProbeType>("Probe"); }
//     };
//
// Reading rules: a value is read only when present; the forms with a default
// return it for an absent value, the forms without raise. A present value that
// does not convert always raises. Every error is an EEngineError that names
// the file, the element's path and the attribute or child. Numbers use "." as
// decimal point whatever the locale; booleans are "True"/"False" or numbers.
// Text values come back in the game's Windows-1252 (the *Utf8 forms give the
// file's bytes unchanged).
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

class TXmlDocument;

class TXmlElement {
public:
    TXmlElement() = default;
    TXmlElement(pugi::xml_node node, const TXmlDocument* document) : Node(node), Document(document) {}

    explicit operator bool() const { return bool(Node); }
    bool IsNull() const { return !Node; }
    std::string NodeName() const;
    const std::string& FileName() const;
    // "/Root/Child[2]/Leaf", for messages.
    std::string Path() const;

    // Presence tests; they never change the document.
    bool HasAttribute(std::string_view name) const;
    bool HasChildElement(std::string_view name) const;

    // Attributes.
    std::string AttrString(std::string_view name) const;
    std::string AttrString(std::string_view name, const std::string& fallback) const;
    std::string AttrUtf8(std::string_view name) const;
    std::string AttrUtf8(std::string_view name, const std::string& fallback) const;
    int AttrInt(std::string_view name) const;
    int AttrInt(std::string_view name, int fallback) const;
    float AttrFloat(std::string_view name) const;
    float AttrFloat(std::string_view name, float fallback) const;
    double AttrDouble(std::string_view name) const;
    double AttrDouble(std::string_view name, double fallback) const;
    bool AttrBool(std::string_view name) const;
    bool AttrBool(std::string_view name, bool fallback) const;

    // Child elements holding a text value (<Name>value</Name>).
    std::string ChildString(std::string_view name) const;
    std::string ChildString(std::string_view name, const std::string& fallback) const;
    int ChildInt(std::string_view name) const;
    int ChildInt(std::string_view name, int fallback) const;
    float ChildFloat(std::string_view name) const;
    float ChildFloat(std::string_view name, float fallback) const;
    double ChildDouble(std::string_view name) const;
    double ChildDouble(std::string_view name, double fallback) const;
    bool ChildBool(std::string_view name) const;
    bool ChildBool(std::string_view name, bool fallback) const;

    // This element's own text.
    std::string Text() const;
    std::string TextUtf8() const;

    // Child elements: Child raises when absent, FindChild gives a null element.
    TXmlElement Child(std::string_view name) const;
    TXmlElement FindChild(std::string_view name) const;
    std::vector<TXmlElement> Children(std::string_view name) const;
    std::vector<TXmlElement> ChildElements() const;

    template <class T>
    T As() const
    {
        return T(Node, Document);
    }
    template <class T>
    T ChildAs(std::string_view name) const
    {
        return Child(name).As<T>();
    }
    template <class T>
    std::vector<T> Children(std::string_view name) const
    {
        std::vector<T> result;
        for (const TXmlElement& child : Children(name)) result.push_back(child.As<T>());
        return result;
    }

    // Writing (the GUI layout writer, the save file). Text is given in
    // Windows-1252 and stored as UTF-8.
    TXmlElement AddChild(std::string_view name) const;
    void SetAttr(std::string_view name, std::string_view value) const;
    void SetAttr(std::string_view name, const char* value) const { SetAttr(name, std::string_view(value)); }
    void SetAttr(std::string_view name, int value) const;
    void SetAttr(std::string_view name, double value) const;
    void SetAttr(std::string_view name, bool value) const;
    void SetText(std::string_view value) const;
    void RemoveAttr(std::string_view name) const;

    // Raises EEngineError "<file>: <path>: <message>".
    [[noreturn]] void Fail(const std::string& message) const;

    pugi::xml_node Raw() const { return Node; }

protected:
    pugi::xml_node Node;
    const TXmlDocument* Document = nullptr;

private:
    const char* RequiredAttr(std::string_view name) const;
    std::string RequiredChildText(std::string_view name) const;
};

class TXmlDocument {
public:
    // Parses a file (the name may be spelled the data's way, "\" and any
    // letter case; messages show it as given). A missing file raises "File not found: %s"; a parse error
    // raises EEngineError "<file>: XML error: <parser message> at offset N".
    static std::unique_ptr<TXmlDocument> LoadFile(const std::string& fileName);
    // Parses text; name stands for the file in messages.
    static std::unique_ptr<TXmlDocument> LoadText(std::string_view text, const std::string& name);
    // A new document with an empty root element.
    static std::unique_ptr<TXmlDocument> Create(std::string_view rootName, const std::string& name);

    const std::string& FileName() const { return Name; }
    TXmlElement DocumentElement() const;
    // The root element, which must carry the given name, else EEngineError
    // "<file>: root element is <X>, expected <Y>".
    TXmlElement Root(std::string_view expectedName) const;
    template <class T>
    T RootAs(std::string_view expectedName) const
    {
        return Root(expectedName).As<T>();
    }

    // Writes UTF-8 with an XML declaration, indented by two blanks. Raises
    // EEngineError naming the file when it cannot be written.
    void SaveFile(const std::string& fileName) const;
    std::string SaveText() const;

    pugi::xml_document& Raw() { return Doc; }

private:
    explicit TXmlDocument(std::string name) : Name(std::move(name)) {}

    pugi::xml_document Doc;
    std::string Name;
};

// A parsed file and its bound root element. Movable: the root stays valid
// because the document does not move.
template <class TRootType>
struct TXmlBoundDocument {
    std::unique_ptr<TXmlDocument> Document;
    TRootType Root;
};

// Parses a file whose root element must carry rootName (errors as
// TXmlDocument::LoadFile and Root give them).
template <class TRootType>
TXmlBoundDocument<TRootType> LoadBoundDocument(const std::string& fileName, std::string_view rootName)
{
    TXmlBoundDocument<TRootType> result;
    result.Document = TXmlDocument::LoadFile(fileName);
    result.Root = result.Document->template RootAs<TRootType>(rootName);
    return result;
}

// The presence tests by their shared names.
inline bool XmlHasAttribute(const TXmlElement& element, std::string_view name) { return element.HasAttribute(name); }
inline bool XmlHasChildElement(const TXmlElement& element, std::string_view name)
{
    return element.HasChildElement(name);
}
