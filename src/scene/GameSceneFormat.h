// The game-scene format (".gs", root "GameScene"): one map layer's preloaded
// resources, harbour slots, checkpoints, respawn points, pick-up spots and
// location spots, read through the XML binding base.
//
// The node classes are non-owning views into the document that
// LoadGameScene returns; the caller holds that document while it reads and
// must not keep a view past it. Getters come in the order of the format's
// properties. Text values that are absent read as empty; numbers and
// booleans without a default raise the binding's error naming the file, the
// element and the attribute. Optional values have presence tests that only
// look, so testing never adds anything to the document. Sections that are
// absent read as empty lists. Nothing in the game writes these files: the
// setters and the lists' Add and Insert change the document in memory only.
#pragma once

#include "core/XmlBinding.h"
#include "scene/XmlNodeList.h"

#include <string>

namespace XMLGameScenes {

class TXMLVector2Type final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
};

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

// "Model" and "Data": a resource registered under a short name.
class TXMLResourceType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Handle() const { return AttrString("Handle", ""); }
    std::string Filename() const { return AttrString("Filename", ""); }
    void SetHandle(const std::string& value) const { SetAttr("Handle", value); }
    void SetFilename(const std::string& value) const { SetAttr("Filename", value); }
};

// The "Model" or the "Data" children of "Prerequisities".
class TXMLResourceTypeList final : public TXmlNodeList<TXMLResourceType> {
public:
    using TXmlNodeList::TXmlNodeList;
};

class TXMLPrerequisitiesType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLResourceTypeList Model() const { return TXMLResourceTypeList(Node, Document, "Model"); }
    TXMLResourceTypeList Data() const { return TXMLResourceTypeList(Node, Document, "Data"); }
};

class TXMLSlotType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Rotation() const { return AttrFloat("Rotation"); }
    TXMLVector3Type Pos() const { return FindChild("Pos").As<TXMLVector3Type>(); }
    void SetRotation(float value) const { SetAttr("Rotation", double(value)); }
};

class TXMLCheckPointType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int Index() const { return AttrInt("Index"); }
    std::string Passing() const { return AttrString("Passing", ""); }
    bool HasVisible() const { return HasAttribute("Visible"); }
    bool Visible() const { return AttrBool("Visible"); }
    TXMLVector2Type Pos() const { return FindChild("Pos").As<TXMLVector2Type>(); }
    TXMLVector2Type Dir() const { return FindChild("Dir").As<TXMLVector2Type>(); }
    void SetIndex(int value) const { SetAttr("Index", value); }
    void SetPassing(const std::string& value) const { SetAttr("Passing", value); }
    void SetVisible(bool value) const { SetAttr("Visible", value); }
};

class TXMLRespawnPointType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector2Type Pos() const { return FindChild("Pos").As<TXMLVector2Type>(); }
    TXMLVector2Type Dir() const { return FindChild("Dir").As<TXMLVector2Type>(); }
};

class TXMLPickUpSpotType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    bool HasNitro() const { return HasAttribute("Nitro"); }
    bool Nitro() const { return AttrBool("Nitro"); }
    bool HasStatic() const { return HasAttribute("Static"); }
    bool Static() const { return AttrBool("Static"); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
    void SetZ(float value) const { SetAttr("Z", double(value)); }
    void SetNitro(bool value) const { SetAttr("Nitro", value); }
    void SetStatic(bool value) const { SetAttr("Static", value); }
};

class TXMLLocationSpotType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string LocName() const { return AttrString("LocName", ""); }
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    void SetLocName(const std::string& value) const { SetAttr("LocName", value); }
    void SetX(float value) const { SetAttr("X", double(value)); }
    void SetY(float value) const { SetAttr("Y", double(value)); }
};

// The five sections that are lists of their items.
class TXMLHarbourType final : public TXmlNodeList<TXMLSlotType> {
public:
    TXMLHarbourType() = default;
    TXMLHarbourType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "Slot") {}
};

class TXMLCheckPointsType final : public TXmlNodeList<TXMLCheckPointType> {
public:
    TXMLCheckPointsType() = default;
    TXMLCheckPointsType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "CheckPoint")
    {
    }
};

class TXMLRespawnPointsType final : public TXmlNodeList<TXMLRespawnPointType> {
public:
    TXMLRespawnPointsType() = default;
    TXMLRespawnPointsType(pugi::xml_node node, const TXmlDocument* document)
        : TXmlNodeList(node, document, "RespawnPoint")
    {
    }
};

class TXMLPickUpSpotsType final : public TXmlNodeList<TXMLPickUpSpotType> {
public:
    TXMLPickUpSpotsType() = default;
    TXMLPickUpSpotsType(pugi::xml_node node, const TXmlDocument* document) : TXmlNodeList(node, document, "PickUpSpot")
    {
    }
};

class TXMLLocationSpotsType final : public TXmlNodeList<TXMLLocationSpotType> {
public:
    TXMLLocationSpotsType() = default;
    TXMLLocationSpotsType(pugi::xml_node node, const TXmlDocument* document)
        : TXmlNodeList(node, document, "LocationSpot")
    {
    }
};

class TXMLGameSceneType final : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    std::string Scene() const { return AttrString("Scene", ""); }
    std::string RespawnMap() const { return ChildString("RespawnMap", ""); }
    bool HasPrerequisities() const { return HasChildElement("Prerequisities"); }
    TXMLPrerequisitiesType Prerequisities() const { return Section<TXMLPrerequisitiesType>("Prerequisities"); }
    TXMLHarbourType Harbour() const { return Section<TXMLHarbourType>("Harbour"); }
    TXMLCheckPointsType CheckPoints() const { return Section<TXMLCheckPointsType>("CheckPoints"); }
    TXMLRespawnPointsType RespawnPoints() const { return Section<TXMLRespawnPointsType>("RespawnPoints"); }
    TXMLPickUpSpotsType PickUpSpots() const { return Section<TXMLPickUpSpotsType>("PickUpSpots"); }
    TXMLLocationSpotsType LocationSpots() const { return Section<TXMLLocationSpotsType>("LocationSpots"); }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
    void SetScene(const std::string& value) const { SetAttr("Scene", value); }
    void SetRespawnMap(const std::string& value) const { SetChildText(*this, "RespawnMap", value); }

private:
    // A section the file lacks is a null view: an empty list.
    template <class TSection>
    TSection Section(std::string_view name) const
    {
        return FindChild(name).As<TSection>();
    }
};

}  // namespace XMLGameScenes

using TGameSceneDocument = TXmlBoundDocument<XMLGameScenes::TXMLGameSceneType>;

// Parses the file and binds its root, which must be "GameScene". A missing
// file raises "File not found: %s", a parse error or another root an
// EEngineError naming the file.
TGameSceneDocument LoadGameScene(const std::string& fileName);
