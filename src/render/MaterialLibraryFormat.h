// The MaterialLibrary XML format: one node class per element over the XML
// binding base, and the loader that parses a file and binds its root.
//
// The node classes are views into their document and must not outlive it.
// Optional values are tested by presence before they are read; the readers
// without a default raise EEngineError naming the file and element when the
// value is missing or does not convert.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <memory>
#include <string>
#include <vector>

// R, G, B, A, all required.
class TXMLColorType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TVec4 Value() const { return TVec4{AttrFloat("R"), AttrFloat("G"), AttrFloat("B"), AttrFloat("A")}; }
};

class TXMLBlendingType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Mode() const { return AttrString("Mode"); }
    bool TwoSideBlend() const { return AttrBool("TwoSideBlend"); }
};

class TXMLAlphaTestType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Func() const { return AttrString("Func"); }
    float Ref() const { return AttrFloat("Ref"); }
};

// The attributes every material element has (a Dummy has only these).
class TXMLMaterialType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
};

using TXMLDummyType = TXMLMaterialType;

// The fixed-pipeline part of NoLight, StdMat and ShaderMat.
class TXMLFixedPipelineMatType : public TXMLMaterialType {
public:
    using TXMLMaterialType::TXMLMaterialType;
    TXMLBlendingType Blending() const { return FindChild("Blending").As<TXMLBlendingType>(); }
    TXMLAlphaTestType AlphaTest() const { return FindChild("AlphaTest").As<TXMLAlphaTestType>(); }
};

class TXMLNoLightType : public TXMLFixedPipelineMatType {
public:
    using TXMLFixedPipelineMatType::TXMLFixedPipelineMatType;
    bool TwoSide() const { return AttrBool("TwoSide"); }
    TXMLColorType Color() const { return ChildAs<TXMLColorType>("Color"); }
};

// FrontFace and BackFace; every child is optional.
class TXMLFaceType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    TXMLColorType Ambient() const { return FindChild("Ambient").As<TXMLColorType>(); }
    TXMLColorType Diffuse() const { return FindChild("Diffuse").As<TXMLColorType>(); }
    TXMLColorType Emission() const { return FindChild("Emission").As<TXMLColorType>(); }
    TXMLColorType Specular() const { return FindChild("Specular").As<TXMLColorType>(); }
    float Shininess() const { return ChildFloat("Shininess", 0.0f); }
};

class TXMLStdMatType : public TXMLFixedPipelineMatType {
public:
    using TXMLFixedPipelineMatType::TXMLFixedPipelineMatType;
    TXMLFaceType FrontFace() const { return FindChild("FrontFace").As<TXMLFaceType>(); }
    TXMLFaceType BackFace() const { return FindChild("BackFace").As<TXMLFaceType>(); }
};

// Uniformf and Uniformi: Name and the optional components R/X, G/Y, B/Z, A/W.
class TXMLUniformType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
};

class TXMLShaderMatType : public TXMLFixedPipelineMatType {
public:
    using TXMLFixedPipelineMatType::TXMLFixedPipelineMatType;
    bool TwoSide() const { return AttrBool("TwoSide", false); }
    bool EnvCubeMap() const { return AttrBool("EnvCubeMap", false); }
    int EnvCubeMapChan() const { return AttrInt("EnvCubeMapChan", 0); }
    std::string WaterReflectionAlternative() const { return ChildString("WaterReflectionAlternative"); }
    std::string SpecularAlternative() const { return ChildString("SpecularAlternative"); }
    std::string Alternative() const { return ChildString("Alternative"); }
    std::string VertexProgram() const { return ChildString("VertexProgram"); }
    std::string FragmentProgram() const { return ChildString("FragmentProgram"); }
    std::vector<TXMLUniformType> Uniformfs() const { return Children<TXMLUniformType>("Uniformf"); }
    std::vector<TXMLUniformType> Uniformis() const { return Children<TXMLUniformType>("Uniformi"); }
};

class TXMLMaterialLibraryType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLNoLightType> NoLights() const { return Children<TXMLNoLightType>("NoLight"); }
    std::vector<TXMLStdMatType> StdMats() const { return Children<TXMLStdMatType>("StdMat"); }
    std::vector<TXMLDummyType> Dummies() const { return Children<TXMLDummyType>("Dummy"); }
    std::vector<TXMLShaderMatType> ShaderMats() const { return Children<TXMLShaderMatType>("ShaderMat"); }
};

// Parses the file; its root must be MaterialLibrary. "File not found: %s" for
// a missing file, EEngineError naming the file for a malformed one.
std::unique_ptr<TXmlDocument> LoadMaterialLibrary(const std::string& fileName);
inline TXMLMaterialLibraryType GetMaterialLibrary(const TXmlDocument& document)
{
    return document.RootAs<TXMLMaterialLibraryType>("MaterialLibrary");
}
