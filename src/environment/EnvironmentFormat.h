// The "Environment" format: one file describing a map's surroundings (sun,
// sky, terrain, sea and its shaders, fog, cube map, physical sea and ground,
// lens flare), read through the XML binding base and never written.
//
// LoadEnvironment parses a file and binds its root; the bound document owns
// the parsed tree and every node class below is a view into it, valid only
// while that document lives. The classes sit in their own namespace because
// other formats bind elements of the same names differently.
//
// Reading rules: getters of required values read without a test, so an
// absent or empty number or boolean raises the binding's conversion error
// naming the file and the element; an absent text reads as "". The Has*
// getters are the presence tests of the optional items. Elements are found
// by name, the first of a name counts; unknown items are ignored.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace XMLEnvironment {

// A colour component: the low eight bits of the integer, over 255.
inline float ColorByte(int value) { return float(static_cast<uint8_t>(value & 0xFF)) / 255.0f; }

class TXMLRGBType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int R() const { return AttrInt("R"); }
    int G() const { return AttrInt("G"); }
    int B() const { return AttrInt("B"); }
    // Each component's low byte over 255.
    TVec3 Value() const { return TVec3{ColorByte(R()), ColorByte(G()), ColorByte(B())}; }
    // The same with alpha 1, for light colours.
    TVec4 Light() const { return TVec4{ColorByte(R()), ColorByte(G()), ColorByte(B()), 1.0f}; }
};

class TXMLRGBAType : public TXMLRGBType {
public:
    using TXMLRGBType::TXMLRGBType;
    int A() const { return AttrInt("A"); }
    TVec4 Value() const { return TVec4{ColorByte(R()), ColorByte(G()), ColorByte(B()), ColorByte(A())}; }
};

class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
    TVec3 Value() const { return TVec3{X(), Y(), Z()}; }
};

class TXMLVector4Type : public TXMLVector3Type {
public:
    using TXMLVector3Type::TXMLVector3Type;
    float W() const { return AttrFloat("W"); }
    TVec4 Value() const { return TVec4{X(), Y(), Z(), W()}; }
};

class TXMLCubeMapType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Front() const { return ChildString("Front", ""); }
    std::string Back() const { return ChildString("Back", ""); }
    std::string Left() const { return ChildString("Left", ""); }
    std::string Right() const { return ChildString("Right", ""); }
    std::string Top() const { return ChildString("Top", ""); }
    std::string Bottom() const { return ChildString("Bottom", ""); }
};

class TXMLSunType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLVector3Type Direction() const { return ChildAs<TXMLVector3Type>("Direction"); }
    TXMLRGBType Ambient() const { return ChildAs<TXMLRGBType>("Ambient"); }
    TXMLRGBType Diffuse() const { return ChildAs<TXMLRGBType>("Diffuse"); }
    TXMLRGBType Specular() const { return ChildAs<TXMLRGBType>("Specular"); }
};

class TXMLSkyType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string MeshFilename() const { return AttrString("MeshFilename", ""); }
    bool HasKeepHorizont() const { return HasAttribute("KeepHorizont"); }
    bool KeepHorizont() const { return AttrBool("KeepHorizont"); }
};

class TXMLTextureType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename", ""); }
    bool HasSize() const { return HasAttribute("Size"); }
    float Size() const { return AttrFloat("Size"); }
    bool HasRotation() const { return HasAttribute("Rotation"); }
    float Rotation() const { return AttrFloat("Rotation"); }
};

class TXMLGroundType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int TileSize() const { return AttrInt("TileSize"); }
    std::string Filename() const { return AttrString("Filename", ""); }
    float PixelSize() const { return AttrFloat("PixelSize"); }
    float MaxHeight() const { return AttrFloat("MaxHeight"); }
    TXMLRGBType Color() const { return ChildAs<TXMLRGBType>("Color"); }
    TXMLTextureType Texture() const { return ChildAs<TXMLTextureType>("Texture"); }
    TXMLTextureType MultiTexture() const { return ChildAs<TXMLTextureType>("MultiTexture"); }
    bool HasMultiTexture2() const { return HasChildElement("MultiTexture2"); }
    TXMLTextureType MultiTexture2() const { return ChildAs<TXMLTextureType>("MultiTexture2"); }
};

class TXMLWaterSimpleMethodType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float AnimationSpeed() const { return AttrFloat("AnimationSpeed"); }
    std::string AreaModel() const { return AttrString("AreaModel", ""); }
    TXMLRGBAType Color() const { return ChildAs<TXMLRGBAType>("Color"); }
    TXMLTextureType Texture() const { return ChildAs<TXMLTextureType>("Texture"); }
};

class TXMLWaterShaderMethodType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float AnimationSpeed() const { return AttrFloat("AnimationSpeed"); }
    float MapSize() const { return AttrFloat("MapSize"); }
    TXMLRGBType DefaultReflectionColor() const { return ChildAs<TXMLRGBType>("DefaultReflectionColor"); }
    std::string NormalMap() const { return ChildString("NormalMap", ""); }
    std::string HeightMap() const { return ChildString("HeightMap", ""); }
    float NormalMapAnimFps() const { return ChildFloat("NormalMapAnimFps"); }
    TXMLVector4Type Specular() const { return ChildAs<TXMLVector4Type>("Specular"); }
    TXMLVector4Type ReflectionMixColor() const { return ChildAs<TXMLVector4Type>("ReflectionMixColor"); }
    TXMLVector4Type DeepColor() const { return ChildAs<TXMLVector4Type>("DeepColor"); }
    TXMLVector4Type ObjectDeepAmbientColor() const { return ChildAs<TXMLVector4Type>("ObjectDeepAmbientColor"); }
    TXMLVector4Type GroundDeepAmbientColor() const { return ChildAs<TXMLVector4Type>("GroundDeepAmbientColor"); }
    float ObjectDeepDensity() const { return ChildFloat("ObjectDeepDensity"); }
    float GroundDeepDensity() const { return ChildFloat("GroundDeepDensity"); }
    float Shine() const { return ChildFloat("Shine"); }
    float DisortionX() const { return ChildFloat("DisortionX"); }
    float DisortionY() const { return ChildFloat("DisortionY"); }
    float ReflectionMult() const { return ChildFloat("ReflectionMult"); }
    float MaxDepth() const { return ChildFloat("MaxDepth"); }
    bool HasMaxDepthHeightMultiplier() const { return HasChildElement("MaxDepthHeightMultiplier"); }
    float MaxDepthHeightMultiplier() const { return ChildFloat("MaxDepthHeightMultiplier"); }
    bool HasMaxDepthMaximum() const { return HasChildElement("MaxDepthMaximum"); }
    float MaxDepthMaximum() const { return ChildFloat("MaxDepthMaximum"); }
    bool HasWaveHeight() const { return HasChildElement("WaveHeight"); }
    float WaveHeight() const { return ChildFloat("WaveHeight"); }
    bool HasNormalsWaveHeight() const { return HasChildElement("NormalsWaveHeight"); }
    float NormalsWaveHeight() const { return ChildFloat("NormalsWaveHeight"); }
};

class TXMLWaterLevelType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Height() const { return AttrFloat("Height"); }
    bool HasOffing() const { return HasAttribute("Offing"); }
    bool Offing() const { return AttrBool("Offing"); }
    TXMLWaterSimpleMethodType SimpleMethod() const { return ChildAs<TXMLWaterSimpleMethodType>("SimpleMethod"); }
    TXMLWaterShaderMethodType ShaderMethod() const { return ChildAs<TXMLWaterShaderMethodType>("ShaderMethod"); }
};

class TXMLPhysicalWaterSurfaceType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float AnimSpeed() const { return ChildFloat("AnimSpeed"); }
    float WaveLength() const { return ChildFloat("WaveLength"); }
    float WaveHalfHeight() const { return ChildFloat("WaveHalfHeight"); }
    float TrailWaveHalfHeight() const { return ChildFloat("TrailWaveHalfHeight"); }
    float TrailWaveCount() const { return ChildFloat("TrailWaveCount"); }
    float TrailFalloffDistance() const { return ChildFloat("TrailFalloffDistance"); }
    float TrailAngle() const { return ChildFloat("TrailAngle"); }
    bool HasFlowMap() const { return HasChildElement("FlowMap"); }
    std::string FlowMap() const { return ChildString("FlowMap", ""); }
    bool HasFlowSpeed() const { return HasChildElement("FlowSpeed"); }
    float FlowSpeed() const { return ChildFloat("FlowSpeed"); }
};

class TXMLPhysicalEnvironmentType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLPhysicalWaterSurfaceType PhysicalWaterSurface() const
    {
        return ChildAs<TXMLPhysicalWaterSurfaceType>("PhysicalWaterSurface");
    }
    float MaxReflectionFactor() const { return ChildFloat("MaxReflectionFactor"); }
    float MaxFrictionFactor() const { return ChildFloat("MaxFrictionFactor"); }
    std::string FrictionReflectionMap() const { return ChildString("FrictionReflectionMap", ""); }
    bool HasPhysicalBushMap() const { return HasChildElement("PhysicalBushMap"); }
    std::string PhysicalBushMap() const { return ChildString("PhysicalBushMap", ""); }
    bool HasPhysicalBushMapDensityMult() const { return HasChildElement("PhysicalBushMapDensityMult"); }
    float PhysicalBushMapDensityMult() const { return ChildFloat("PhysicalBushMapDensityMult"); }
};

class TXMLLensFlareType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float LengthScale() const { return AttrFloat("LengthScale"); }
    float SizeScale() const { return AttrFloat("SizeScale"); }
};

// The repeated "Flare" children of one "LensEffect", in document order.
class TXMLLensFlareTypeList {
public:
    explicit TXMLLensFlareTypeList(const TXmlElement& owner) : Owner(owner) {}
    int Count() const { return int(Owner.Children("Flare").size()); }
    TXMLLensFlareType Item(int index) const { return Owner.Children<TXMLLensFlareType>("Flare").at(size_t(index)); }
    TXMLLensFlareType Add() const { return Owner.AddChild("Flare").As<TXMLLensFlareType>(); }
    // Before the item now at index; at Count() or beyond, at the end.
    TXMLLensFlareType Insert(int index) const;

private:
    TXmlElement Owner;
};

class TXMLLensEffectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string TextureFile() const { return AttrString("TextureFile", ""); }
    int FrameSizeX() const { return AttrInt("FrameSizeX"); }
    int FrameSizeY() const { return AttrInt("FrameSizeY"); }
    bool HasSunPosition() const { return HasChildElement("SunPosition"); }
    TXMLVector3Type SunPosition() const { return ChildAs<TXMLVector3Type>("SunPosition"); }
    bool DisableTextureCompression() const { return ChildBool("DisableTextureCompression"); }
    TXMLLensFlareTypeList Flare() const { return TXMLLensFlareTypeList(*this); }
};

class TXMLEnvironmentType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float GroundLightmapIntensity() const { return ChildFloat("GroundLightmapIntensity"); }
    TXMLRGBAType ShadowColor() const { return ChildAs<TXMLRGBAType>("ShadowColor"); }
    TXMLRGBType ReflectionColor() const { return ChildAs<TXMLRGBType>("ReflectionColor"); }
    TXMLCubeMapType CubeMap() const { return ChildAs<TXMLCubeMapType>("CubeMap"); }
    bool HasFogColor() const { return HasChildElement("FogColor"); }
    TXMLVector4Type FogColor() const { return ChildAs<TXMLVector4Type>("FogColor"); }
    bool HasFogDensity() const { return HasChildElement("FogDensity"); }
    float FogDensity() const { return ChildFloat("FogDensity"); }
    bool HasFogModeExp2() const { return HasChildElement("FogModeExp2"); }
    bool FogModeExp2() const { return ChildBool("FogModeExp2"); }
    TXMLSunType Sun() const { return ChildAs<TXMLSunType>("Sun"); }
    TXMLSkyType Sky() const { return ChildAs<TXMLSkyType>("Sky"); }
    TXMLGroundType Ground() const { return ChildAs<TXMLGroundType>("Ground"); }
    TXMLWaterLevelType WaterLevel() const { return ChildAs<TXMLWaterLevelType>("WaterLevel"); }
    TXMLPhysicalEnvironmentType PhysicalEnvironment() const
    {
        return ChildAs<TXMLPhysicalEnvironmentType>("PhysicalEnvironment");
    }
    bool HasLensEffect() const { return HasChildElement("LensEffect"); }
    TXMLLensEffectType LensEffect() const { return ChildAs<TXMLLensEffectType>("LensEffect"); }
};

}  // namespace XMLEnvironment

using TEnvironmentDocument = TXmlBoundDocument<XMLEnvironment::TXMLEnvironmentType>;

// Parses the file and binds its root "Environment"; a missing file, a parse
// error or another root raises EEngineError naming the file.
TEnvironmentDocument LoadEnvironment(const std::string& fileName);
// The same from text, name standing for the file (the fuzz driver, tests).
TEnvironmentDocument LoadEnvironmentFromText(std::string_view text, const std::string& name);
