// The civil-traffic format (".civ", root "CivilTraffic"): the civil boats of
// a map layer, each with the assemblies it may come as, the civil track it
// cruises along, its speed and the anchorages where it moors.
//
// The node classes are views into the document that LoadCivilTraffic
// returns and must not outlive it; they keep no copies, every accessor reads
// the document. A required value that is absent or not a number raises the
// binding layer's EEngineError naming the file, the element and the value;
// an absent "Name" or "NavTrack" reads as empty text and an absent
// "Anchorages" as an empty list. Lists keep document order, and elements of
// other names are ignored. Which entries are taken, the catalogue lookup of
// the assemblies and the anchorage nodes are the traffic manager's business.
// Nothing in the game writes these files: the setters and the lists' Add
// and Insert change the document in memory only.
#pragma once

#include "core/Conversions.h"
#include "core/XmlBinding.h"
#include "scene/XmlNodeList.h"

#include <string>
#include <string_view>
#include <vector>

// Each format's binding has classes of its own.
namespace XMLCivilTraffic {

// Repeated elements holding one integer each ("BoatAsm"); an item converts
// when it is read.
class TXMLIntegerList final {
public:
    TXMLIntegerList() = default;
    // itemName must be a literal, as for TXmlNodeList.
    TXMLIntegerList(pugi::xml_node node, const TXmlDocument* document, std::string_view itemName)
        : Items(node, document, itemName)
    {
    }

    int Count() const { return Items.Count(); }
    // An index outside 0 .. Count() - 1, or an item that is not a number,
    // raises EEngineError naming the file and the element.
    int Item(int index) const;
    // Every item, in document order.
    std::vector<int> Values() const;
    void Add(int value) const { Items.Add().SetText(IntToStr(value)); }
    // A new item at index (0 to Count); the items from there move on.
    void Insert(int index, int value) const { Items.Insert(index).SetText(IntToStr(value)); }

private:
    TXmlNodeList<TXmlElement> Items;
};

// World metres and a heading in degrees about the vertical axis.
class TXMLPlacementType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Angle() const { return AttrFloat("Angle"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
    void SetAngle(float value) const { SetAttr("Angle", double(value)); }
};

class TXMLAnchorageType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLPlacementType Placement() const { return ChildAs<TXMLPlacementType>("Placement"); }
    // Read whole; the traffic manager stores WaitFor and Action as bytes.
    int WaitFor() const { return ChildInt("WaitFor"); }
    int Action() const { return ChildInt("Action"); }
    float Time() const { return ChildFloat("Time"); }
    void SetWaitFor(int value) const { SetChildText(*this, "WaitFor", IntToStr(value)); }
    void SetAction(int value) const { SetChildText(*this, "Action", IntToStr(value)); }
    void SetTime(float value) const { SetChildText(*this, "Time", FloatToStr(value)); }
};

// The element is itself the list of its "Anchorage" items; a null element
// (an entry without "Anchorages") is an empty list.
class TXMLAnchoragesType final : public TXmlNodeList<TXMLAnchorageType> {
public:
    TXMLAnchoragesType() = default;
    TXMLAnchoragesType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Anchorage") {}
};

class TXMLCivilianType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    TXMLIntegerList BoatAsm() const { return TXMLIntegerList(Node, Document, "BoatAsm"); }
    int OnlySkin() const { return ChildInt("OnlySkin"); }
    // "<static>" stands for no track.
    std::string NavTrack() const { return ChildString("NavTrack", ""); }
    float Speed() const { return ChildFloat("Speed"); }
    TXMLAnchoragesType Anchorages() const { return FindChild("Anchorages").As<TXMLAnchoragesType>(); }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
    void SetOnlySkin(int value) const { SetChildText(*this, "OnlySkin", IntToStr(value)); }
    void SetNavTrack(const std::string& value) const { SetChildText(*this, "NavTrack", value); }
    void SetSpeed(float value) const { SetChildText(*this, "Speed", FloatToStr(value)); }
};

// The root is itself the list of its "Civilian" items.
class TXMLCivilTrafficType final : public TXmlNodeList<TXMLCivilianType> {
public:
    TXMLCivilTrafficType() = default;
    TXMLCivilTrafficType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Civilian")
    {
    }
};

}  // namespace XMLCivilTraffic

using TCivilTrafficDocument = TXmlBoundDocument<XMLCivilTraffic::TXMLCivilTrafficType>;

// Parses the file (a path as FindFile gives it) and binds its root. A missing
// file raises "File not found: %s"; a malformed document or a root other than
// "CivilTraffic" raises EEngineError naming the file.
TCivilTrafficDocument LoadCivilTraffic(const std::string& fileName);
