#include "flow/SaveFile.h"

#include "core/Conversions.h"

namespace {

// The element nesting level: the root is 0.
int Depth(pugi::xml_node node)
{
    int depth = -1;
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) ++depth;
    return depth;
}

std::string Indentation(int level)
{
    std::string text = "\r\n";
    text.append(static_cast<size_t>(level > 0 ? level : 0), '\t');
    return text;
}

bool IsWhitespace(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* c = node.value(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
    return true;
}

bool HasElementChild(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

pugi::xml_node FindElement(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && name == child.name()) return child;
    return {};
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (name == attribute.name()) return attribute;
    return {};
}

std::string ElementText(pugi::xml_node node)
{
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

void AddText(pugi::xml_node parent, const std::string& text, pugi::xml_node before = {})
{
    pugi::xml_node node =
        before ? parent.insert_child_before(pugi::node_pcdata, before) : parent.append_child(pugi::node_pcdata);
    node.set_value(text.c_str());
}

}  // namespace

std::string SaveIntText(int value) { return IntToStr(value); }
std::string SaveFloatText(float value) { return FloatToStr(static_cast<double>(value)); }
std::string SaveElementBoolText(bool value) { return value ? "true" : "false"; }
std::string SaveAttrBoolText(bool value) { return value ? "True" : "False"; }

TXmlElement TSaveNode::AppendIndented(std::string_view name) const
{
    pugi::xml_node parent = Node;
    const int depth = Depth(parent);
    const std::string key(name);
    pugi::xml_node element;
    if (!HasElementChild(parent)) {
        // An empty element (or one holding only whitespace) opens a new block.
        for (pugi::xml_node child = parent.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (IsWhitespace(child)) parent.remove_child(child);
            child = next;
        }
        AddText(parent, Indentation(depth + 1));
        element = parent.append_child(key.c_str());
        AddText(parent, Indentation(depth));
    } else if (IsWhitespace(parent.last_child())) {
        // The indentation of the closing tag stays last.
        const pugi::xml_node closing = parent.last_child();
        AddText(parent, Indentation(depth + 1), closing);
        element = parent.insert_child_before(key.c_str(), closing);
    } else {
        AddText(parent, Indentation(depth + 1));
        element = parent.append_child(key.c_str());
    }
    return TXmlElement(element, Document);
}

TXmlElement TSaveNode::InsertIndented(std::string_view name, const TXmlElement& before) const
{
    pugi::xml_node parent = Node;
    const pugi::xml_node sibling = before.Raw();
    const pugi::xml_node element = parent.insert_child_before(std::string(name).c_str(), sibling);
    AddText(parent, Indentation(Depth(parent) + 1), sibling);
    return TXmlElement(element, Document);
}

void TSaveNode::RemoveIndented(const TXmlElement& element)
{
    pugi::xml_node node = element.Raw();
    pugi::xml_node parent = node.parent();
    const pugi::xml_node previous = node.previous_sibling();
    if (previous && IsWhitespace(previous)) parent.remove_child(previous);
    parent.remove_child(node);
}

void TSaveNode::ClearChildren() const
{
    pugi::xml_node node = Node;
    while (node.first_child()) node.remove_child(node.first_child());
}

TXmlElement TSaveNode::ChildNode(std::string_view name) const
{
    const pugi::xml_node child = FindElement(Node, name);
    if (child) return TXmlElement(child, Document);
    return AppendIndented(name);
}

std::string TSaveNode::GetString(std::string_view name) const
{
    const pugi::xml_node child = FindElement(Node, name);
    return child ? ElementText(child) : std::string();
}

namespace {

template <class T, class Convert>
T Converted(const TXmlElement& element, const std::string& what, const std::string& text, const char* kind,
            Convert convert)
{
    T value{};
    if (!convert(text, value)) element.Fail(what + ": \"" + text + "\" is not " + kind);
    return value;
}

std::string ChildWhat(std::string_view name) { return "element <" + std::string(name) + ">"; }
std::string AttrWhat(std::string_view name) { return "attribute \"" + std::string(name) + "\""; }

bool ToInt(const std::string& text, int& value) { return TryStrToInt(text, value); }
bool ToFloat(const std::string& text, float& value) { return TryStrToFloat(text, value); }
bool ToBool(const std::string& text, bool& value)
{
    // "true"/"false" in any letter case; numbers as the other readers take them.
    return TryStrToBool(text, value);
}

}  // namespace

int TSaveNode::GetInt(std::string_view name) const
{
    return Converted<int>(*this, ChildWhat(name), GetString(name), "an integer", ToInt);
}

float TSaveNode::GetFloat(std::string_view name) const
{
    return Converted<float>(*this, ChildWhat(name), GetString(name), "a number", ToFloat);
}

bool TSaveNode::GetBool(std::string_view name) const
{
    return Converted<bool>(*this, ChildWhat(name), GetString(name), "a boolean", ToBool);
}

void TSaveNode::SetString(std::string_view name, std::string_view value) const
{
    pugi::xml_node child = FindElement(Node, name);
    if (!child) child = AppendIndented(name).Raw();
    while (child.first_child()) child.remove_child(child.first_child());
    // No text node for an empty value: "<a></a>" would read back as "<a />"
    // and change the text the digest was made from.
    if (!value.empty()) child.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
}

std::string TSaveNode::GetAttrString(std::string_view name) const
{
    const pugi::xml_attribute attribute = FindAttribute(Node, name);
    return attribute ? attribute.value() : std::string();
}

int TSaveNode::GetAttrInt(std::string_view name) const
{
    return Converted<int>(*this, AttrWhat(name), GetAttrString(name), "an integer", ToInt);
}

float TSaveNode::GetAttrFloat(std::string_view name) const
{
    return Converted<float>(*this, AttrWhat(name), GetAttrString(name), "a number", ToFloat);
}

bool TSaveNode::GetAttrBool(std::string_view name) const
{
    return Converted<bool>(*this, AttrWhat(name), GetAttrString(name), "a boolean", ToBool);
}

void TSaveNode::SetAttrString(std::string_view name, std::string_view value) const
{
    pugi::xml_node node = Node;
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) attribute = node.append_attribute(std::string(name).c_str());
    attribute.set_value(std::string(value).c_str());
}

int TSaveIntList::Get(int index) const { return Element(index).As<TSaveValue>().Int(); }
void TSaveIntList::Set(int index, int value) const { Element(index).As<TSaveValue>().Set(SaveIntText(value)); }
void TSaveIntList::Add(int value) const { Parent.AppendIndented(Name).As<TSaveValue>().Set(SaveIntText(value)); }

bool TSaveBoolList::Get(int index) const { return Element(index).As<TSaveValue>().Bool(); }
void TSaveBoolList::Set(int index, bool value) const
{
    Element(index).As<TSaveValue>().Set(SaveElementBoolText(value));
}
void TSaveBoolList::Add(bool value) const
{
    Parent.AppendIndented(Name).As<TSaveValue>().Set(SaveElementBoolText(value));
}

int TSaveValue::Int() const { return Converted<int>(*this, "value", ElementText(Node), "an integer", ToInt); }

bool TSaveValue::Bool() const { return Converted<bool>(*this, "value", ElementText(Node), "a boolean", ToBool); }

void TSaveValue::Set(const std::string& text) const
{
    pugi::xml_node node = Node;
    while (node.first_child()) node.remove_child(node.first_child());
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

std::string TXMLProfiles::Integrity() const { return GetAttrString("Integrity"); }

TXMLProfile TXMLProfiles::AddCopy(const TXMLProfile& profile) const
{
    const TXmlElement slot = AppendIndented("Profile");
    pugi::xml_node node = Node;
    const pugi::xml_node copy = node.insert_copy_after(profile.Raw(), slot.Raw());
    node.remove_child(slot.Raw());
    return TXmlElement(copy, Document).As<TXMLProfile>();
}
