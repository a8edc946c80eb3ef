// The save file's element tree: one node class per element type of
// "Profiles.xml", one list class per repeated element, and the text form of
// the values. Shared by the game and the launcher; uses core only.
//
// Nodes are small non-owning views (TXmlElement) into a document that the
// caller owns (TProfilesFile, SaveFileDocument.h): they must not outlive it.
// Reading a value that is missing or does not convert raises EEngineError
// naming the file and the element; a child node that is missing is made
// (empty) when asked for, so writers can fill it. Setting a value updates the
// element in place and appends a missing one at the end of its parent.
//
// New nodes are indented with one tab per level and CR LF line breaks; nodes
// that were there keep the whitespace they had. Text values are UTF-8 as in
// the file: the game converts names and mail texts to its Windows-1252 at its
// own accessors.
//
// Text forms: int decimal; float from the single value widened to double,
// general format with up to 15 significant digits, "." always (0.8 is
// "0.800000011920929"); bool "true"/"false" in elements, "True"/"False" in
// attributes, read in any letter case.
#pragma once

#include "core/XmlBinding.h"

#include <string>
#include <string_view>

// The text forms of the values.
std::string SaveIntText(int value);
std::string SaveFloatText(float value);
std::string SaveElementBoolText(bool value);
std::string SaveAttrBoolText(bool value);

// Element and attribute values of a save-file node.
class TSaveNode : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    // Any element view converts: a list holds its parent as one.
    TSaveNode(const TXmlElement& element) : TXmlElement(element) {}

    // Removes every child (elements and whitespace); new ones are then
    // written again in order.
    void ClearChildren() const;
    // Appends a child element, indented one tab deeper than this one.
    TXmlElement AppendIndented(std::string_view name) const;
    // Inserts a child element before the sibling, indented the same way.
    TXmlElement InsertIndented(std::string_view name, const TXmlElement& before) const;
    // Removes the element and the indentation in front of it.
    static void RemoveIndented(const TXmlElement& element);

protected:
    // Child elements holding a value.
    std::string GetString(std::string_view name) const;
    int GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    void SetString(std::string_view name, std::string_view value) const;
    void SetInt(std::string_view name, int value) const { SetString(name, SaveIntText(value)); }
    void SetFloat(std::string_view name, float value) const { SetString(name, SaveFloatText(value)); }
    void SetBool(std::string_view name, bool value) const { SetString(name, SaveElementBoolText(value)); }

    // Attributes of this element.
    std::string GetAttrString(std::string_view name) const;
    int GetAttrInt(std::string_view name) const;
    float GetAttrFloat(std::string_view name) const;
    bool GetAttrBool(std::string_view name) const;
    void SetAttrString(std::string_view name, std::string_view value) const;
    void SetAttrInt(std::string_view name, int value) const { SetAttrString(name, SaveIntText(value)); }
    void SetAttrFloat(std::string_view name, float value) const { SetAttrString(name, SaveFloatText(value)); }
    void SetAttrBool(std::string_view name, bool value) const { SetAttrString(name, SaveAttrBoolText(value)); }

    // The child element, appended (empty) when missing.
    TXmlElement ChildNode(std::string_view name) const;
    template <class T>
    T NodeOf(std::string_view name) const
    {
        return ChildNode(name).As<T>();
    }
};

// A repeated child element of a node, as a list of node views.
template <class T>
class TSaveList {
public:
    TSaveList(TSaveNode parent, std::string_view name) : Parent(parent), Name(name) {}
    int Count() const { return static_cast<int>(Parent.Children(Name).size()); }
    // Raises EEngineError naming the element for an index out of range.
    T Item(int index) const { return Element(index).template As<T>(); }
    T Add() const { return Parent.AppendIndented(Name).template As<T>(); }
    // Before the item at index; at Count it appends.
    T Insert(int index) const
    {
        if (index == Count()) return Add();
        return Parent.InsertIndented(Name, Element(index)).template As<T>();
    }
    void Delete(int index) const { TSaveNode::RemoveIndented(Element(index)); }
    void Clear() const
    {
        for (int i = Count() - 1; i >= 0; --i) Delete(i);
    }

protected:
    TXmlElement Element(int index) const
    {
        const std::vector<TXmlElement> items = Parent.Children(Name);
        if (index < 0 || index >= static_cast<int>(items.size()))
            Parent.Fail("no <" + Name + "> number " + std::to_string(index));
        return items[static_cast<size_t>(index)];
    }

    TSaveNode Parent;
    std::string Name;
};

// One element holding a value, as the items of the value lists are.
class TSaveValue : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Int() const;
    bool Bool() const;
    void Set(const std::string& text) const;
};

// A repeated child element holding one value each (PickUps, Msg).
class TSaveIntList : public TSaveList<TSaveNode> {
public:
    using TSaveList::TSaveList;
    int Get(int index) const;
    void Set(int index, int value) const;
    void Add(int value) const;
};

class TSaveBoolList : public TSaveList<TSaveNode> {
public:
    using TSaveList::TSaveList;
    bool Get(int index) const;
    void Set(int index, bool value) const;
    void Add(bool value) const;
};

class TXMLBoat : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Assembly() const { return GetInt("Assembly"); }
    void SetAssembly(int v) const { SetInt("Assembly", v); }
    std::string Name() const { return GetString("Name"); }
    void SetName(std::string_view v) const { SetString("Name", v); }
    int Skin() const { return GetInt("Skin"); }
    void SetSkin(int v) const { SetInt("Skin", v); }
    int Horn() const { return GetInt("Horn"); }
    void SetHorn(int v) const { SetInt("Horn", v); }
    int Mascot() const { return GetInt("Mascot"); }
    void SetMascot(int v) const { SetInt("Mascot", v); }
    int Stickers() const { return GetInt("Stickers"); }
    void SetStickers(int v) const { SetInt("Stickers", v); }
    int NitroSlots() const { return GetInt("NitroSlots"); }
    void SetNitroSlots(int v) const { SetInt("NitroSlots", v); }
    bool MotorUpgrade() const { return GetBool("MotorUpgrade"); }
    void SetMotorUpgrade(bool v) const { SetBool("MotorUpgrade", v); }
    bool RudderUpgrade() const { return GetBool("RudderUpgrade"); }
    void SetRudderUpgrade(bool v) const { SetBool("RudderUpgrade", v); }
};

class TXMLGarage : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int CurrentBoat() const { return GetAttrInt("CurrentBoat"); }
    void SetCurrentBoat(int v) const { SetAttrInt("CurrentBoat", v); }
    TSaveList<TXMLBoat> Boats() const { return {*this, "Boat"}; }
};

class TXMLRace : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Place1() const { return GetAttrInt("Place1"); }
    void SetPlace1(int v) const { SetAttrInt("Place1", v); }
    int Place2() const { return GetAttrInt("Place2"); }
    void SetPlace2(int v) const { SetAttrInt("Place2", v); }
    int Place3() const { return GetAttrInt("Place3"); }
    void SetPlace3(int v) const { SetAttrInt("Place3", v); }
    float Time() const { return GetAttrFloat("Time"); }
    void SetTime(float v) const { SetAttrFloat("Time", v); }
    int Score() const { return GetAttrInt("Score"); }
    void SetScore(int v) const { SetAttrInt("Score", v); }
};

class TXMLRaceStats : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    TSaveList<TXMLRace> Races() const { return {*this, "Race"}; }
};

class TXMLDestination : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    std::string Scene() const { return GetAttrString("Scene"); }
    void SetScene(std::string_view v) const { SetAttrString("Scene", v); }
    bool Unlocked() const { return GetBool("Unlocked"); }
    void SetUnlocked(bool v) const { SetBool("Unlocked", v); }
    bool OwnsResidence() const { return GetBool("OwnsResidence"); }
    void SetOwnsResidence(bool v) const { SetBool("OwnsResidence", v); }
    bool Visited() const { return GetBool("Visited"); }
    void SetVisited(bool v) const { SetBool("Visited", v); }
    TXMLRaceStats RaceStats() const { return NodeOf<TXMLRaceStats>("RaceStats"); }
};

class TXMLDestinations : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    std::string Current() const { return GetAttrString("Current"); }
    void SetCurrent(std::string_view v) const { SetAttrString("Current", v); }
    TSaveList<TXMLDestination> Destinations() const { return {*this, "Destination"}; }
};

class TXMLEMail : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    std::string Sender() const { return GetString("Sender"); }
    void SetSender(std::string_view v) const { SetString("Sender", v); }
    int SenderId() const { return GetInt("SenderId"); }
    void SetSenderId(int v) const { SetInt("SenderId", v); }
    std::string Subject() const { return GetString("Subject"); }
    void SetSubject(std::string_view v) const { SetString("Subject", v); }
    std::string Body() const { return GetString("Body"); }
    void SetBody(std::string_view v) const { SetString("Body", v); }
    bool Unread() const { return GetBool("Unread"); }
    void SetUnread(bool v) const { SetBool("Unread", v); }
};

class TXMLMailBox : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    TSaveList<TXMLEMail> Mails() const { return {*this, "EMail"}; }
};

class TXMLTrack : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Played() const { return GetAttrInt("Played"); }
    void SetPlayed(int v) const { SetAttrInt("Played", v); }
};

class TXMLJukebox : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    TSaveList<TXMLTrack> Tracks() const { return {*this, "Track"}; }
};

class TXMLItems : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    TSaveIntList PickUps() const { return {*this, "PickUps"}; }
};

class TXMLStats : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Jumps() const { return GetInt("Jumps"); }
    void SetJumps(int v) const { SetInt("Jumps", v); }
    int Hits() const { return GetInt("Hits"); }
    void SetHits(int v) const { SetInt("Hits", v); }
    int Earnings() const { return GetInt("Earnings"); }
    void SetEarnings(int v) const { SetInt("Earnings", v); }
    int SponsorsJoined() const { return GetInt("SponsorsJoined"); }
    void SetSponsorsJoined(int v) const { SetInt("SponsorsJoined", v); }
    float TravelDist() const { return GetFloat("TravelDist"); }
    void SetTravelDist(float v) const { SetFloat("TravelDist", v); }
    float RaceDist() const { return GetFloat("RaceDist"); }
    void SetRaceDist(float v) const { SetFloat("RaceDist", v); }
    float PlayTime() const { return GetFloat("PlayTime"); }
    void SetPlayTime(float v) const { SetFloat("PlayTime", v); }
    int FinishedRaces() const { return GetInt("FinishedRaces"); }
    void SetFinishedRaces(int v) const { SetInt("FinishedRaces", v); }
    int WonRaces() const { return GetInt("WonRaces"); }
    void SetWonRaces(int v) const { SetInt("WonRaces", v); }
    int TaxiJobs() const { return GetInt("TaxiJobs"); }
    void SetTaxiJobs(int v) const { SetInt("TaxiJobs", v); }
    int Crates() const { return GetInt("Crates"); }
    void SetCrates(int v) const { SetInt("Crates", v); }
    int Coins() const { return GetInt("Coins"); }
    void SetCoins(int v) const { SetInt("Coins", v); }
    int SavedOnes() const { return GetInt("SavedOnes"); }
    void SetSavedOnes(int v) const { SetInt("SavedOnes", v); }
    int Flights() const { return GetInt("Flights"); }
    void SetFlights(int v) const { SetInt("Flights", v); }
    TXMLItems Items() const { return NodeOf<TXMLItems>("Items"); }
    TXMLJukebox Jukebox() const { return NodeOf<TXMLJukebox>("Jukebox"); }
};

class TXMLSponsorState : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    bool OfferSent() const { return GetAttrBool("OfferSent"); }
    void SetOfferSent(bool v) const { SetAttrBool("OfferSent", v); }
    bool Visited() const { return GetAttrBool("Visited"); }
    void SetVisited(bool v) const { SetAttrBool("Visited", v); }
};

class TXMLSponsors : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    TSaveList<TXMLSponsorState> States() const { return {*this, "SponsorState"}; }
};

class TXMLSettings : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    float SfxVolume() const { return GetFloat("SfxVolume"); }
    void SetSfxVolume(float v) const { SetFloat("SfxVolume", v); }
    float MusicVolume() const { return GetFloat("MusicVolume"); }
    void SetMusicVolume(float v) const { SetFloat("MusicVolume", v); }
    bool RotatingMinimap() const { return GetBool("RotatingMinimap"); }
    void SetRotatingMinimap(bool v) const { SetBool("RotatingMinimap", v); }
    bool MetricUnits() const { return GetBool("MetricUnits"); }
    void SetMetricUnits(bool v) const { SetBool("MetricUnits", v); }
    int Visibility() const { return GetInt("Visibility"); }
    void SetVisibility(int v) const { SetInt("Visibility", v); }
    bool VideoMode() const { return GetBool("VideoMode"); }
    void SetVideoMode(bool v) const { SetBool("VideoMode", v); }
    bool CatchUp() const { return GetBool("CatchUp"); }
    void SetCatchUp(bool v) const { SetBool("CatchUp", v); }
};

class TXMLTutorial : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int LastLoadHint() const { return GetInt("LastLoadHint"); }
    void SetLastLoadHint(int v) const { SetInt("LastLoadHint", v); }
    bool LoadHintsShown() const { return GetBool("LoadHintsShown"); }
    void SetLoadHintsShown(bool v) const { SetBool("LoadHintsShown", v); }
    TSaveBoolList Messages() const { return {*this, "Msg"}; }
};

class TXMLPhoto : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int Id() const { return GetInt("Id"); }
    void SetId(int v) const { SetInt("Id", v); }
    bool Publish() const { return GetBool("Publish"); }
    void SetPublish(bool v) const { SetBool("Publish", v); }
    bool Uploaded() const { return GetBool("Uploaded"); }
    void SetUploaded(bool v) const { SetBool("Uploaded", v); }
};

class TXMLAlbum : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    int LastId() const { return GetInt("LastId"); }
    void SetLastId(int v) const { SetInt("LastId", v); }
    std::string Signature() const { return GetString("Signature"); }
    void SetSignature(std::string_view v) const { SetString("Signature", v); }
    std::string Username() const { return GetString("Username"); }
    void SetUsername(std::string_view v) const { SetString("Username", v); }
    TSaveList<TXMLPhoto> Photos() const { return {*this, "Photo"}; }
};

class TXMLProfile : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    std::string PlayerName() const { return GetString("PlayerName"); }
    void SetPlayerName(std::string_view v) const { SetString("PlayerName", v); }
    int Character() const { return GetInt("Character"); }
    void SetCharacter(int v) const { SetInt("Character", v); }
    int Money() const { return GetInt("Money"); }
    void SetMoney(int v) const { SetInt("Money", v); }
    int Popularity() const { return GetInt("Popularity"); }
    void SetPopularity(int v) const { SetInt("Popularity", v); }
    int Sponsor() const { return GetInt("Sponsor"); }
    void SetSponsor(int v) const { SetInt("Sponsor", v); }
    TXMLGarage Garage() const { return NodeOf<TXMLGarage>("Garage"); }
    TXMLDestinations Destinations() const { return NodeOf<TXMLDestinations>("Destinations"); }
    TXMLMailBox MailBox() const { return NodeOf<TXMLMailBox>("MailBox"); }
    TXMLStats Stats() const { return NodeOf<TXMLStats>("Stats"); }
    TXMLSponsors Sponsors() const { return NodeOf<TXMLSponsors>("Sponsors"); }
    TXMLSettings Settings() const { return NodeOf<TXMLSettings>("Settings"); }
    TXMLTutorial Tutorial() const { return NodeOf<TXMLTutorial>("Tutorial"); }
    TXMLAlbum Album() const { return NodeOf<TXMLAlbum>("Album"); }
};

class TXMLProfiles : public TSaveNode {
public:
    using TSaveNode::TSaveNode;
    // Empty when absent.
    std::string Integrity() const;
    void SetIntegrity(std::string_view v) const { SetAttrString("Integrity", v); }
    TSaveList<TXMLProfile> Profiles() const { return {*this, "Profile"}; }
    // A deep copy of the profile (of this or another document), appended.
    TXMLProfile AddCopy(const TXMLProfile& profile) const;
};
