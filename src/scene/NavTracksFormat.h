// The navigation-track format (".nav", root "NavTracks"): the race lanes and
// civil tracks of a map layer, each a closed ring of points in the water
// plane with sections that put flag bits on stretches of the ring.
//
// The node classes are views into the document that LoadNavTracks returns
// and must not outlive it; they keep no copies, every accessor reads the
// document. A required value that is absent or not a number raises the
// binding layer's EEngineError naming the file, the element and the value;
// an absent "Name" reads as empty text. Lists keep document order, and
// elements of other names are ignored. What the values mean (lane digits,
// flags, coverage) is the navigation registry's business, not this file's.
// Nothing in the game writes these files: the setters and the lists' Add
// and Insert change the document in memory only.
#pragma once

#include "core/Conversions.h"
#include "core/XmlBinding.h"
#include "scene/XmlNodeList.h"

#include <string>

// Each format's binding has classes of its own: the camera scripts have a
// TXMLIntervalType with other attributes.
namespace XMLNavTracks {

// Point indices, both inclusive.
class TXMLIntervalType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int First() const { return AttrInt("First"); }
    int Last() const { return AttrInt("Last"); }
    void SetFirst(int value) const { SetAttr("First", value); }
    void SetLast(int value) const { SetAttr("Last", value); }
};

class TXMLNavInfoSectionType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLIntervalType Interval() const { return ChildAs<TXMLIntervalType>("Interval"); }
    // Read whole; the registry keeps its low 8 bits.
    int Info() const { return ChildInt("Info"); }
    int Param() const { return ChildInt("Param"); }
    void SetInfo(int value) const { SetChildText(*this, "Info", IntToStr(value)); }
    void SetParam(int value) const { SetChildText(*this, "Param", IntToStr(value)); }
};

class TXMLNavInfoSectionTypeList final : public TXmlNodeList<TXMLNavInfoSectionType> {
public:
    using TXmlNodeList::TXmlNodeList;
};

// World metres; the point lies at height 0.
class TXMLNavPointType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
};

class TXMLNavPointTypeList final : public TXmlNodeList<TXMLNavPointType> {
public:
    using TXmlNodeList::TXmlNodeList;
};

// "NavRaceTrack" and "NavCivilTrack" alike.
class TXMLNavTrackType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    TXMLNavPointTypeList NP() const { return TXMLNavPointTypeList(Node, Document, "NP"); }
    TXMLNavInfoSectionTypeList NavInfoSection() const
    {
        return TXMLNavInfoSectionTypeList(Node, Document, "NavInfoSection");
    }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
};

class TXMLNavTrackTypeList final : public TXmlNodeList<TXMLNavTrackType> {
public:
    using TXmlNodeList::TXmlNodeList;
};

// Each kind in its own list, whatever the order of the two in the file.
class TXMLNavTracksType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLNavTrackTypeList NavRaceTrack() const { return TXMLNavTrackTypeList(Node, Document, "NavRaceTrack"); }
    TXMLNavTrackTypeList NavCivilTrack() const { return TXMLNavTrackTypeList(Node, Document, "NavCivilTrack"); }
};

}  // namespace XMLNavTracks

using TNavTracksDocument = TXmlBoundDocument<XMLNavTracks::TXMLNavTracksType>;

// Parses the file (a path as FindFile gives it) and binds its root. A missing
// file raises "File not found: %s"; a malformed document or a root other than
// "NavTracks" raises EEngineError naming the file.
TNavTracksDocument LoadNavTracks(const std::string& fileName);
