// A list view over the children of one element that bear an item's element
// name, shared by the level formats' bindings.
//
// Like every TXmlElement it is a non-owning view: it must not outlive its
// document. Only children of the item name count as items, in document
// order; any other child is not part of the list. A null list (a section
// element the file lacks) has no items, so absent sections read as empty.
// Item raises the list's index error, naming the file and the element.
#pragma once

#include "core/EngineError.h"
#include "core/XmlBinding.h"

#include <string>
#include <string_view>

template <class TItem>
class TXmlNodeList : public TXmlElement {
public:
    TXmlNodeList() = default;
    // itemName must be a literal (it is kept, and used as a C string).
    TXmlNodeList(pugi::xml_node node, const TXmlDocument* document, std::string_view itemName)
        : TXmlElement(node, document), ItemName(itemName)
    {
    }

    int Count() const
    {
        int count = 0;
        for (pugi::xml_node child = First(); child; child = Next(child)) ++count;
        return count;
    }

    // The index-th item, from 0.
    TItem Item(int index) const { return TItem(Find(index), Document); }

    // Appends a new, empty item element.
    TItem Add() const
    {
        if (!Node) Fail("no element to add <" + std::string(ItemName) + "> to");
        pugi::xml_node node = Node;
        return TItem(node.append_child(ItemNameZ()), Document);
    }

    // A new, empty item at index (0 to Count); the items from there move on.
    TItem Insert(int index) const
    {
        if (index == Count()) return Add();
        pugi::xml_node node = Node;
        return TItem(node.insert_child_before(ItemNameZ(), Find(index)), Document);
    }

private:
    const char* ItemNameZ() const { return ItemName.data(); }
    // Of the named nodes the parser keeps (no processing instructions), only
    // elements bear names below the root.
    pugi::xml_node First() const { return Node ? Node.child(ItemNameZ()) : pugi::xml_node(); }
    pugi::xml_node Next(pugi::xml_node node) const { return node.next_sibling(ItemNameZ()); }

    pugi::xml_node Find(int index) const
    {
        pugi::xml_node child = index >= 0 ? First() : pugi::xml_node();
        for (int i = 0; child && i < index; ++i) child = Next(child);
        if (!child) Fail(Format("List index out of bounds (%d)", index));
        return child;
    }

    std::string_view ItemName;  // a literal: ends in '\0'
};

// Sets the text of element's first child of that name, adding the child
// when there is none (the setters of text elements).
inline void SetChildText(const TXmlElement& element, std::string_view name, std::string_view value)
{
    TXmlElement child = element.FindChild(name);
    if (child.IsNull()) child = element.AddChild(name);
    child.SetText(value);
}
