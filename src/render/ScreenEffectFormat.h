// The ScreenEffect XML format: one node class per element over the XML
// binding base, and the loader that parses a file and binds its root.
//
//   <ScreenEffect ColorMode="rgb" SkyR=".." SkyG=".." SkyB="..">
//     <Pass Name="nitro" UseOldBkgnd="False">
//       <BlendMode>additive</BlendMode>
//       <TextureMap>Noise.tga</TextureMap>
//       <Shader>
//         <VertexProgram>Shaders\ScreenEffect.vert</VertexProgram>
//         <FragmentProgram>Shaders\Nitro.frag</FragmentProgram>
//         <Uniformf Name="Strength" X="0.5"/>
//       </Shader>
//     </Pass>
//   </ScreenEffect>
//
// The node classes are views into their document and must not outlive it.
#pragma once

#include "core/XmlBinding.h"

#include <memory>
#include <string>
#include <vector>

// Name and the optional components R/X, G/Y, B/Z, A/W.
class TXMLUniformfType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
};

class TXMLUniformiType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
};

class TXMLShaderType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string VertexProgram() const { return ChildString("VertexProgram"); }
    std::string FragmentProgram() const { return ChildString("FragmentProgram"); }
    std::vector<TXMLUniformfType> Uniformfs() const { return Children<TXMLUniformfType>("Uniformf"); }
    std::vector<TXMLUniformiType> Uniformis() const { return Children<TXMLUniformiType>("Uniformi"); }
};

class TXMLPassType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    // Read without a presence test: absent reads as false.
    bool UseOldBkgnd() const { return AttrBool("UseOldBkgnd", false); }
    // "" when absent.
    std::string BlendMode() const { return ChildString("BlendMode", ""); }
    std::vector<std::string> TextureMaps() const;
    TXMLShaderType Shader() const { return ChildAs<TXMLShaderType>("Shader"); }
};

class TXMLScreenEffectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string ColorMode() const { return AttrString("ColorMode"); }
    std::vector<TXMLPassType> Passes() const { return Children<TXMLPassType>("Pass"); }
};

// Parses the file; its root must be ScreenEffect. "File not found: %s" for a
// missing file, EEngineError naming the file for a malformed one. The
// returned document holds what the root element views.
std::unique_ptr<TXmlDocument> LoadScreenEffect(const std::string& fileName);
inline TXMLScreenEffectType GetScreenEffect(const TXmlDocument& document)
{
    return document.RootAs<TXMLScreenEffectType>("ScreenEffect");
}
