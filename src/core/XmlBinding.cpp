#include "core/XmlBinding.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "core/TextEncoding.h"

#include <fstream>
#include <sstream>

namespace {

const std::string NoFile = "(no file)";

pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (name == attribute.name()) return attribute;
    return {};
}

pugi::xml_node FindElement(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && name == child.name()) return child;
    return {};
}

std::string ElementText(pugi::xml_node node)
{
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

}  // namespace

// Reading ---------------------------------------------------------------------

std::string TXmlElement::NodeName() const { return Node ? Node.name() : ""; }

const std::string& TXmlElement::FileName() const { return Document ? Document->FileName() : NoFile; }

std::string TXmlElement::Path() const
{
    if (!Node) return "(null element)";
    std::string path;
    for (pugi::xml_node node = Node; node && node.type() == pugi::node_element; node = node.parent()) {
        std::string step = node.name();
        int index = 1;
        int count = 0;
        for (pugi::xml_node sibling : node.parent().children(node.name())) {
            ++count;
            if (sibling == node) index = count;
        }
        if (count > 1) step += "[" + std::to_string(index) + "]";
        path = "/" + step + path;
    }
    return path;
}

void TXmlElement::Fail(const std::string& message) const
{
    throw EEngineError(FileName() + ": " + Path() + ": " + message);
}

bool TXmlElement::HasAttribute(std::string_view name) const { return bool(FindAttribute(Node, name)); }

bool TXmlElement::HasChildElement(std::string_view name) const { return bool(FindElement(Node, name)); }

const char* TXmlElement::RequiredAttr(std::string_view name) const
{
    if (!Node) Fail("no element to read attribute \"" + std::string(name) + "\" from");
    const pugi::xml_attribute attribute = FindAttribute(Node, name);
    if (!attribute) Fail("missing attribute \"" + std::string(name) + "\"");
    return attribute.value();
}

std::string TXmlElement::RequiredChildText(std::string_view name) const { return ElementText(Child(name).Node); }

namespace {

template <class T, class Convert>
T ConvertValue(const TXmlElement& element, std::string_view what, const std::string& text, const char* kind,
               Convert convert)
{
    T value{};
    if (!convert(text, value)) element.Fail(std::string(what) + ": \"" + text + "\" is not " + kind);
    return value;
}

int ToInt(const TXmlElement& e, std::string_view what, const std::string& text)
{
    return ConvertValue<int>(e, what, text, "an integer",
                             [](const std::string& t, int& v) { return TryStrToInt(t, v); });
}

float ToFloat(const TXmlElement& e, std::string_view what, const std::string& text)
{
    return ConvertValue<float>(e, what, text, "a number",
                               [](const std::string& t, float& v) { return TryStrToFloat(t, v); });
}

double ToDouble(const TXmlElement& e, std::string_view what, const std::string& text)
{
    return ConvertValue<double>(e, what, text, "a number",
                                [](const std::string& t, double& v) { return TryStrToFloat(t, v); });
}

bool ToBool(const TXmlElement& e, std::string_view what, const std::string& text)
{
    return ConvertValue<bool>(e, what, text, "a boolean",
                              [](const std::string& t, bool& v) { return TryStrToBool(t, v); });
}

std::string AttrWhat(std::string_view name) { return "attribute \"" + std::string(name) + "\""; }

std::string ChildWhat(std::string_view name) { return "element <" + std::string(name) + ">"; }

}  // namespace

std::string TXmlElement::AttrUtf8(std::string_view name) const { return RequiredAttr(name); }

std::string TXmlElement::AttrUtf8(std::string_view name, const std::string& fallback) const
{
    return HasAttribute(name) ? AttrUtf8(name) : fallback;
}

std::string TXmlElement::AttrString(std::string_view name) const { return Utf8ToWin1252(RequiredAttr(name)); }

std::string TXmlElement::AttrString(std::string_view name, const std::string& fallback) const
{
    return HasAttribute(name) ? AttrString(name) : fallback;
}

int TXmlElement::AttrInt(std::string_view name) const { return ToInt(*this, AttrWhat(name), RequiredAttr(name)); }

int TXmlElement::AttrInt(std::string_view name, int fallback) const
{
    return HasAttribute(name) ? AttrInt(name) : fallback;
}

float TXmlElement::AttrFloat(std::string_view name) const { return ToFloat(*this, AttrWhat(name), RequiredAttr(name)); }

float TXmlElement::AttrFloat(std::string_view name, float fallback) const
{
    return HasAttribute(name) ? AttrFloat(name) : fallback;
}

double TXmlElement::AttrDouble(std::string_view name) const
{
    return ToDouble(*this, AttrWhat(name), RequiredAttr(name));
}

double TXmlElement::AttrDouble(std::string_view name, double fallback) const
{
    return HasAttribute(name) ? AttrDouble(name) : fallback;
}

bool TXmlElement::AttrBool(std::string_view name) const { return ToBool(*this, AttrWhat(name), RequiredAttr(name)); }

bool TXmlElement::AttrBool(std::string_view name, bool fallback) const
{
    return HasAttribute(name) ? AttrBool(name) : fallback;
}

std::string TXmlElement::ChildString(std::string_view name) const { return Utf8ToWin1252(RequiredChildText(name)); }

std::string TXmlElement::ChildString(std::string_view name, const std::string& fallback) const
{
    return HasChildElement(name) ? ChildString(name) : fallback;
}

int TXmlElement::ChildInt(std::string_view name) const
{
    return ToInt(*this, ChildWhat(name), RequiredChildText(name));
}

int TXmlElement::ChildInt(std::string_view name, int fallback) const
{
    return HasChildElement(name) ? ChildInt(name) : fallback;
}

float TXmlElement::ChildFloat(std::string_view name) const
{
    return ToFloat(*this, ChildWhat(name), RequiredChildText(name));
}

float TXmlElement::ChildFloat(std::string_view name, float fallback) const
{
    return HasChildElement(name) ? ChildFloat(name) : fallback;
}

double TXmlElement::ChildDouble(std::string_view name) const
{
    return ToDouble(*this, ChildWhat(name), RequiredChildText(name));
}

double TXmlElement::ChildDouble(std::string_view name, double fallback) const
{
    return HasChildElement(name) ? ChildDouble(name) : fallback;
}

bool TXmlElement::ChildBool(std::string_view name) const
{
    return ToBool(*this, ChildWhat(name), RequiredChildText(name));
}

bool TXmlElement::ChildBool(std::string_view name, bool fallback) const
{
    return HasChildElement(name) ? ChildBool(name) : fallback;
}

std::string TXmlElement::Text() const { return Utf8ToWin1252(ElementText(Node)); }

std::string TXmlElement::TextUtf8() const { return ElementText(Node); }

TXmlElement TXmlElement::Child(std::string_view name) const
{
    if (!Node) Fail("no element to find <" + std::string(name) + "> in");
    const pugi::xml_node child = FindElement(Node, name);
    if (!child) Fail("missing element <" + std::string(name) + ">");
    return TXmlElement(child, Document);
}

TXmlElement TXmlElement::FindChild(std::string_view name) const
{
    return TXmlElement(FindElement(Node, name), Document);
}

std::vector<TXmlElement> TXmlElement::Children(std::string_view name) const
{
    std::vector<TXmlElement> result;
    for (pugi::xml_node child : Node.children())
        if (child.type() == pugi::node_element && name == child.name()) result.emplace_back(child, Document);
    return result;
}

std::vector<TXmlElement> TXmlElement::ChildElements() const
{
    std::vector<TXmlElement> result;
    for (pugi::xml_node child : Node.children())
        if (child.type() == pugi::node_element) result.emplace_back(child, Document);
    return result;
}

// Writing ---------------------------------------------------------------------

TXmlElement TXmlElement::AddChild(std::string_view name) const
{
    pugi::xml_node node = Node;
    return TXmlElement(node.append_child(std::string(name).c_str()), Document);
}

void TXmlElement::SetAttr(std::string_view name, std::string_view value) const
{
    const std::string key(name);
    pugi::xml_attribute attribute = Node.attribute(key.c_str());
    pugi::xml_node node = Node;
    if (!attribute) attribute = node.append_attribute(key.c_str());
    attribute.set_value(Win1252ToUtf8(value).c_str());
}

void TXmlElement::SetAttr(std::string_view name, int value) const { SetAttr(name, std::string_view(IntToStr(value))); }

void TXmlElement::SetAttr(std::string_view name, double value) const
{
    SetAttr(name, std::string_view(FloatToStr(value)));
}

void TXmlElement::SetAttr(std::string_view name, bool value) const
{
    SetAttr(name, std::string_view(BoolToText(value)));
}

void TXmlElement::SetText(std::string_view value) const { Node.text().set(Win1252ToUtf8(value).c_str()); }

void TXmlElement::RemoveAttr(std::string_view name) const
{
    pugi::xml_node node = Node;
    node.remove_attribute(std::string(name).c_str());
}

// Documents -------------------------------------------------------------------

namespace {

std::unique_ptr<TXmlDocument> Parsed(std::unique_ptr<TXmlDocument> document, const pugi::xml_parse_result& result,
                                     const std::string& name)
{
    if (result.status == pugi::status_file_not_found) throw std::runtime_error("File not found: " + name);
    if (!result)
        throw EEngineError(name + ": XML error: " + result.description() + " at offset " +
                           std::to_string(result.offset));
    if (!document->DocumentElement()) throw EEngineError(name + ": XML error: no root element");
    return document;
}

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

}  // namespace

std::unique_ptr<TXmlDocument> TXmlDocument::LoadFile(const std::string& fileName)
{
    std::unique_ptr<TXmlDocument> document(new TXmlDocument(fileName));
    const pugi::xml_parse_result result =
        document->Doc.load_file(ResolvePath(fileName).c_str(), ParseOptions, pugi::encoding_auto);
    return Parsed(std::move(document), result, fileName);
}

std::unique_ptr<TXmlDocument> TXmlDocument::LoadText(std::string_view text, const std::string& name)
{
    std::unique_ptr<TXmlDocument> document(new TXmlDocument(name));
    const pugi::xml_parse_result result =
        document->Doc.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_auto);
    return Parsed(std::move(document), result, name);
}

std::unique_ptr<TXmlDocument> TXmlDocument::Create(std::string_view rootName, const std::string& name)
{
    std::unique_ptr<TXmlDocument> document(new TXmlDocument(name));
    document->Doc.append_child(std::string(rootName).c_str());
    return document;
}

TXmlElement TXmlDocument::DocumentElement() const { return TXmlElement(Doc.document_element(), this); }

TXmlElement TXmlDocument::Root(std::string_view expectedName) const
{
    const TXmlElement root = DocumentElement();
    if (root.NodeName() != expectedName)
        throw EEngineError(Name + ": root element is <" + root.NodeName() + ">, expected <" +
                           std::string(expectedName) + ">");
    return root;
}

std::string TXmlDocument::SaveText() const
{
    std::ostringstream stream;
    Doc.save(stream, "  ", pugi::format_default, pugi::encoding_utf8);
    return stream.str();
}

void TXmlDocument::SaveFile(const std::string& fileName) const
{
    std::ofstream stream(ResolvePath(fileName), std::ios::binary | std::ios::trunc);
    if (!stream) throw EEngineError(fileName + ": cannot be written");
    stream << SaveText();
    stream.flush();
    if (!stream) throw EEngineError(fileName + ": cannot be written");
}
