// The "SoundScene" format (".sound" files): the sounds of one place or one
// object, read through the XML binding base and only written by tools.
//
// LoadSoundScene parses a file and binds its root; the bound document owns
// the parsed tree and every class below is a view into it, valid only while
// that document lives. The classes sit in their own namespace because other
// formats bind elements of the same names differently.
//
// Reading rules: getters of required values read without a test, so an
// absent value raises the binding's error naming the file, the element and
// the item. The Has* getters are the presence tests of the optional items,
// which the builder makes before every optional read. The tag "Sample" is
// three things by its parent, and each parent reads it through its own
// binding.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <string>
#include <string_view>
#include <vector>

namespace XMLSoundScene {

// One repeated child tag of an owner element, in document order.
template <class TItem>
class TXMLTypeList {
public:
    TXMLTypeList(const TXmlElement& owner, std::string_view tag) : Owner(owner), Tag(tag) {}
    int Count() const { return int(Owner.Children(Tag).size()); }
    // 0-based; raises std::out_of_range past the end.
    TItem Item(int index) const { return Owner.Children<TItem>(Tag).at(size_t(index)); }
    TItem Add() const { return Owner.AddChild(Tag).template As<TItem>(); }
    // Before the item now at index; at Count() or beyond, at the end.
    TItem Insert(int index) const
    {
        const std::vector<TXmlElement> items = Owner.Children(Tag);
        if (index < 0 || size_t(index) >= items.size()) return Add();
        Owner.Raw().insert_child_before(Tag.c_str(), items[size_t(index)].Raw());
        return Item(index);
    }

private:
    TXmlElement Owner;
    std::string Tag;
};

class TXMLFloatValueType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Value() const { return AttrFloat("Value"); }
    void SetValue(float value) const { SetAttr("Value", double(value)); }
};

class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    TVec3 Value() const { return TVec3{X(), Y(), Z()}; }
};

class TXMLRotationType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float AxisX() const { return AttrFloat("AxisX"); }
    float AxisY() const { return AttrFloat("AxisY"); }
    float AxisZ() const { return AttrFloat("AxisZ"); }
    float Angle() const { return AttrFloat("Angle"); }  // degrees
};

class TXMLNodeType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Direction() const { return ChildAs<TXMLVector3Type>("Direction"); }
    TXMLVector3Type Up() const { return ChildAs<TXMLVector3Type>("Up"); }
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
};

class TXMLEnvelopeType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Type() const { return AttrString("Type"); }
    void SetType(const std::string& value) const { SetAttr("Type", value); }
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
    bool HasRotation() const { return HasChildElement("Rotation"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
    bool HasDirection() const { return HasChildElement("Direction"); }
    TXMLVector3Type Direction() const { return ChildAs<TXMLVector3Type>("Direction"); }
    bool HasUp() const { return HasChildElement("Up"); }
    TXMLVector3Type Up() const { return ChildAs<TXMLVector3Type>("Up"); }
    TXMLVector3Type Size() const { return ChildAs<TXMLVector3Type>("Size"); }
    TXMLFloatValueType Radius() const { return ChildAs<TXMLFloatValueType>("Radius"); }
};

// The common part of both source elements, and a bank's template.
class TXMLSourceParamsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
#define SOUND_SCENE_BOOL(Name)                             \
    bool Has##Name() const { return HasAttribute(#Name); } \
    bool Name() const { return AttrBool(#Name); }          \
    void Set##Name(bool value) const { SetAttr(#Name, value); }
#define SOUND_SCENE_FLOAT(Name)                               \
    bool Has##Name() const { return HasChildElement(#Name); } \
    TXMLFloatValueType Name() const { return ChildAs<TXMLFloatValueType>(#Name); }
    SOUND_SCENE_BOOL(Looping)
    SOUND_SCENE_BOOL(Directional)
    SOUND_SCENE_BOOL(MaintainOffset)
    SOUND_SCENE_BOOL(Is3D)
    SOUND_SCENE_BOOL(AutoVelocity)
    SOUND_SCENE_FLOAT(Pitch)
    SOUND_SCENE_FLOAT(Gain)
    SOUND_SCENE_FLOAT(MaxDistance)
    SOUND_SCENE_FLOAT(RollOffFactor)
    SOUND_SCENE_FLOAT(ReferenceDistance)
    SOUND_SCENE_FLOAT(ConeOuterGain)
    SOUND_SCENE_FLOAT(ConeOuterAngle)
    SOUND_SCENE_FLOAT(ConeInnerAngle)
};

class TXMLBasicSourceType : public TXMLSourceParamsType {
public:
    using TXMLSourceParamsType::TXMLSourceParamsType;
    bool HasSceneNode() const { return HasAttribute("SceneNode"); }
    std::string SceneNode() const { return AttrString("SceneNode"); }
    void SetSceneNode(const std::string& value) const { SetAttr("SceneNode", value); }
    bool HasId() const { return HasAttribute("Id"); }
    std::string Id() const { return AttrString("Id"); }
    void SetId(const std::string& value) const { SetAttr("Id", value); }
    SOUND_SCENE_BOOL(Playing)
    bool HasNode() const { return HasChildElement("Node"); }
    TXMLNodeType Node() const { return ChildAs<TXMLNodeType>("Node"); }
    bool HasEnvelope() const { return HasChildElement("Envelope"); }
    TXMLEnvelopeType Envelope() const { return ChildAs<TXMLEnvelopeType>("Envelope"); }
};

class TXMLSampleSourceType : public TXMLBasicSourceType {
public:
    using TXMLBasicSourceType::TXMLBasicSourceType;
    std::string Sample() const { return AttrString("Sample"); }
    void SetSample(const std::string& value) const { SetAttr("Sample", value); }
};

class TXMLStreamSourceType : public TXMLBasicSourceType {
public:
    using TXMLBasicSourceType::TXMLBasicSourceType;
    std::string Stream() const { return AttrString("Stream"); }
    void SetStream(const std::string& value) const { SetAttr("Stream", value); }
    bool HasTimeSeek() const { return HasAttribute("TimeSeek"); }
    float TimeSeek() const { return AttrFloat("TimeSeek"); }
    void SetTimeSeek(float value) const { SetAttr("TimeSeek", double(value)); }
};

class TXMLMotorSampleType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename"); }
    void SetFilename(const std::string& value) const { SetAttr("Filename", value); }
    TXMLFloatValueType Start() const { return ChildAs<TXMLFloatValueType>("Start"); }
    TXMLFloatValueType Stop() const { return ChildAs<TXMLFloatValueType>("Stop"); }
    TXMLFloatValueType StartPitch() const { return ChildAs<TXMLFloatValueType>("StartPitch"); }
    TXMLFloatValueType EndPitch() const { return ChildAs<TXMLFloatValueType>("EndPitch"); }
};

using IXMLMotorSampleTypeList = TXMLTypeList<TXMLMotorSampleType>;

class TXMLMotorSoundType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasSceneNode() const { return HasAttribute("SceneNode"); }
    std::string SceneNode() const { return AttrString("SceneNode"); }
    void SetSceneNode(const std::string& value) const { SetAttr("SceneNode", value); }
    SOUND_SCENE_BOOL(Directional)
    SOUND_SCENE_BOOL(MaintainOffset)
    bool HasStartSample() const { return HasChildElement("StartSample"); }
    std::string StartSample() const { return ChildString("StartSample"); }
    bool HasStopSample() const { return HasChildElement("StopSample"); }
    std::string StopSample() const { return ChildString("StopSample"); }
    IXMLMotorSampleTypeList Sample() const { return IXMLMotorSampleTypeList(*this, "Sample"); }
    SOUND_SCENE_FLOAT(MaxDistance)
    SOUND_SCENE_FLOAT(RollOffFactor)
    SOUND_SCENE_FLOAT(ReferenceDistance)
    SOUND_SCENE_FLOAT(ConeOuterGain)
    SOUND_SCENE_FLOAT(ConeOuterAngle)
    SOUND_SCENE_FLOAT(ConeInnerAngle)
    bool HasNode() const { return HasChildElement("Node"); }
    TXMLNodeType Node() const { return ChildAs<TXMLNodeType>("Node"); }
    bool HasEnvelope() const { return HasChildElement("Envelope"); }
    TXMLEnvelopeType Envelope() const { return ChildAs<TXMLEnvelopeType>("Envelope"); }
};
#undef SOUND_SCENE_BOOL
#undef SOUND_SCENE_FLOAT

class TXMLGainMapType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename"); }
    void SetFilename(const std::string& value) const { SetAttr("Filename", value); }
    int ChannelIndex() const { return AttrInt("ChannelIndex"); }
    void SetChannelIndex(int value) const { SetAttr("ChannelIndex", value); }
};

class TXMLAmbientSoundType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string SourceId() const { return AttrString("SourceId"); }
    void SetSourceId(const std::string& value) const { SetAttr("SourceId", value); }
    bool HeightFromGround() const { return AttrBool("HeightFromGround"); }
    void SetHeightFromGround(bool value) const { SetAttr("HeightFromGround", value); }
    TXMLGainMapType GainMap() const { return ChildAs<TXMLGainMapType>("GainMap"); }
    TXMLFloatValueType MaxZDistance() const { return ChildAs<TXMLFloatValueType>("MaxZDistance"); }
    TXMLFloatValueType MaxGainHeight() const { return ChildAs<TXMLFloatValueType>("MaxGainHeight"); }
    bool HasGain() const { return HasChildElement("Gain"); }
    TXMLFloatValueType Gain() const { return ChildAs<TXMLFloatValueType>("Gain"); }
};

class TXMLSoundBankSampleType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
    std::string Filename() const { return AttrString("Filename"); }
    void SetFilename(const std::string& value) const { SetAttr("Filename", value); }
};

using IXMLSoundBankSampleTypeList = TXMLTypeList<TXMLSoundBankSampleType>;

class TXMLSoundBankType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
    void SetName(const std::string& value) const { SetAttr("Name", value); }
    int SourceCount() const { return AttrInt("SourceCount"); }
    void SetSourceCount(int value) const { SetAttr("SourceCount", value); }
    bool HasTemplate() const { return HasChildElement("Template"); }
    TXMLSourceParamsType Template() const { return ChildAs<TXMLSourceParamsType>("Template"); }
    IXMLSoundBankSampleTypeList Sample() const { return IXMLSoundBankSampleTypeList(*this, "Sample"); }
};

using IXMLSampleSourceTypeList = TXMLTypeList<TXMLSampleSourceType>;
using IXMLStreamSourceTypeList = TXMLTypeList<TXMLStreamSourceType>;
using IXMLMotorSoundTypeList = TXMLTypeList<TXMLMotorSoundType>;
using IXMLAmbientSoundTypeList = TXMLTypeList<TXMLAmbientSoundType>;
using IXMLSoundBankTypeList = TXMLTypeList<TXMLSoundBankType>;

class TXMLSoundSceneType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    IXMLStreamSourceTypeList StreamSource() const { return IXMLStreamSourceTypeList(*this, "StreamSource"); }
    IXMLSampleSourceTypeList SampleSource() const { return IXMLSampleSourceTypeList(*this, "SampleSource"); }
    IXMLMotorSoundTypeList Motor() const { return IXMLMotorSoundTypeList(*this, "Motor"); }
    IXMLAmbientSoundTypeList AmbientSound() const { return IXMLAmbientSoundTypeList(*this, "AmbientSound"); }
    IXMLSoundBankTypeList SoundBank() const { return IXMLSoundBankTypeList(*this, "SoundBank"); }
};

}  // namespace XMLSoundScene

using TSoundSceneDocument = TXmlBoundDocument<XMLSoundScene::TXMLSoundSceneType>;

// Parses a ".sound" file (errors as TXmlDocument::LoadFile and Root give them).
TSoundSceneDocument LoadSoundScene(const std::string& fileName);
// The same from text, name standing for the file (the fuzz driver, tests).
TSoundSceneDocument LoadSoundSceneFromText(std::string_view text, const std::string& name);
