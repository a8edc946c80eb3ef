#include "render/Material.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "render/MaterialLibrary.h"
#include "render/MaterialLibraryFormat.h"
#include "render/ShaderProgram.h"
#include "render/ShaderUniformXml.h"
#include "render/Texture.h"

namespace {

void SetFlag(uint8_t& flags, uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

void ReadColour(const TXMLColorType& element, TVec4& colour)
{
    if (element) colour = element.Value();
}

struct TNamedEnum {
    const char* Name;
    GLenum Value;
};

constexpr TNamedEnum AlphaFuncs[] = {
    {"never", GL_NEVER},     {"less", GL_LESS},         {"equal", GL_EQUAL},   {"lequal", GL_LEQUAL},
    {"greater", GL_GREATER}, {"notequal", GL_NOTEQUAL}, {"gequal", GL_GEQUAL}, {"always", GL_ALWAYS},
};

}  // namespace

// TMaterial -------------------------------------------------------------------------------

TMaterial::TMaterial() = default;

TMaterial::TMaterial(const TXMLMaterialType& element)
{
    Name = element.Name();
    // In this order, so that ExtraUnderwater overrides Underwater.
    if (element.HasAttribute("Reflective")) SetFlag(Flags, Reflective, element.AttrBool("Reflective"));
    if (element.HasAttribute("Underwater")) SetFlag(Flags, Underwater, element.AttrBool("Underwater"));
    if (element.HasAttribute("ExtraUnderwater")) {
        const bool extra = element.AttrBool("ExtraUnderwater");
        SetFlag(Flags, ExtraUnderwater, extra);
        if (extra) SetFlag(Flags, Underwater, false);
    }
    if (element.HasAttribute("WaterClip")) SetFlag(Flags, WaterClip, element.AttrBool("WaterClip"));
}

TMaterial::~TMaterial()
{
    // Already going: the library lets go of it without freeing it again.
    if (Index != -1 && MaterialLibrary != nullptr) static_cast<void>(MaterialLibrary->Remove(this).release());
}

uint8_t TMaterial::GetPassCount() const { return PassCount; }

void TMaterial::BeginPass(uint8_t /*pass*/) {}

void TMaterial::EndPass(uint8_t /*pass*/) {}

// TMatBase --------------------------------------------------------------------------------

TMatBase::TMatBase(const TXMLFixedPipelineMatType& element) : TMaterial(element)
{
    if (const TXMLBlendingType blending = element.Blending()) {
        Blending = true;
        SetFlag(Flags, Blended, true);
        const std::string mode = blending.Mode();
        if (SameText(mode, "transparency")) {
            BlendSrc = GL_SRC_ALPHA;
            BlendDst = GL_ONE_MINUS_SRC_ALPHA;
        } else if (SameText(mode, "additive")) {
            BlendSrc = GL_ONE;
            BlendDst = GL_ONE_MINUS_SRC_ALPHA;
        } else {
            throw EEngineError("TFixedPipelineMatBase.Create: Unknown blend mode " + mode);
        }
        TwoSideBlend = blending.TwoSideBlend();
    }
    if (const TXMLAlphaTestType alphaTest = element.AlphaTest()) {
        AlphaTest = true;
        const std::string func = alphaTest.Func();
        const std::string lower = LowerCase(func);
        bool known = false;
        for (const TNamedEnum& entry : AlphaFuncs)
            if (lower == entry.Name) {
                AlphaFunc = entry.Value;
                known = true;
            }
        if (!known) throw EEngineError("TFixedPipelineMatBase.Create: Unknown alpha func " + func);
        AlphaRef = alphaTest.Ref();
    }
}

uint8_t TMatBase::GetPassCount() const { return TwoSideBlend ? 2 : 1; }

void TMatBase::SetBlending(bool on)
{
    if (on != Blending) {
        Blending = on;
        UpdateAttribMask();
    }
    SetFlag(Flags, Blended, on);
}

void TMatBase::ApplyBlendAndAlpha() const
{
    if (Blending) glBlendFunc(BlendSrc, BlendDst);
    if (AlphaTest) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(AlphaFunc, AlphaRef);
    }
    if (TwoSide) glDisable(GL_CULL_FACE);
}

// TNoLight --------------------------------------------------------------------------------

TNoLight::TNoLight(const TXMLNoLightType& element) : TMatBase(element)
{
    TwoSide = element.TwoSide();
    Color = element.Color().Value();
    UpdateAttribMask();
}

void TNoLight::UpdateAttribMask()
{
    AttribMask = GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT;
    if (TwoSideBlend || TwoSide) AttribMask |= GL_POLYGON_BIT;
}

void TNoLight::BeginPass(uint8_t pass)
{
    glPushAttrib(AttribMask);
    ApplyBlendAndAlpha();
    glDisable(GL_LIGHTING);
    glColor4fv(&Color.x);
    if (TwoSideBlend)
        glCullFace(pass == 0 ? GL_FRONT : GL_BACK);  // back faces first
    else if (TwoSide)
        glDisable(GL_CULL_FACE);
}

void TNoLight::EndPass(uint8_t /*pass*/) { glPopAttrib(); }

// TStdMat ---------------------------------------------------------------------------------

TStdMat::TStdMat(const TXMLStdMatType& element) : TMatBase(element)
{
    if (const TXMLFaceType front = element.FrontFace()) {
        ReadColour(front.Ambient(), Ambient);
        ReadColour(front.Diffuse(), Diffuse);
        ReadColour(front.Emission(), Emission);
        ReadColour(front.Specular(), Specular);
        Shininess = front.Shininess() * 128.0f;
    }
    if (const TXMLFaceType back = element.BackFace()) {
        TwoSide = true;
        ReadColour(back.Ambient(), BackAmbient);
        ReadColour(back.Diffuse(), BackDiffuse);
        ReadColour(back.Emission(), BackEmission);
        ReadColour(back.Specular(), BackSpecular);
        BackShininess = back.Shininess() * 128.0f;
    }
    UpdateAttribMask();
}

void TStdMat::UpdateAttribMask()
{
    AttribMask = GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT;
    if (TwoSideBlend || TwoSide) AttribMask |= GL_POLYGON_BIT;
    SetFlag(Flags, Blended, Blending);
}

void TStdMat::BeginPass(uint8_t pass)
{
    glPushAttrib(AttribMask);
    ApplyBlendAndAlpha();
    if (TwoSideBlend) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &Ambient.x);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &Diffuse.x);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &Specular.x);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &Emission.x);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, Shininess);
        // With back-face culling pass 0 draws the back faces.
        glFrontFace(pass == 0 ? GL_CW : GL_CCW);
        return;
    }
    glMaterialfv(GL_FRONT, GL_AMBIENT, &Ambient.x);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, &Diffuse.x);
    glMaterialfv(GL_FRONT, GL_SPECULAR, &Specular.x);
    glMaterialfv(GL_FRONT, GL_EMISSION, &Emission.x);
    glMaterialf(GL_FRONT, GL_SHININESS, Shininess);
    if (TwoSide) {
        glDisable(GL_CULL_FACE);
        glMaterialfv(GL_BACK, GL_AMBIENT, &BackAmbient.x);
        glMaterialfv(GL_BACK, GL_DIFFUSE, &BackDiffuse.x);
        glMaterialfv(GL_BACK, GL_SPECULAR, &BackSpecular.x);
        glMaterialfv(GL_BACK, GL_EMISSION, &BackEmission.x);
        glMaterialf(GL_BACK, GL_SHININESS, BackShininess);
    }
}

void TStdMat::EndPass(uint8_t /*pass*/) { glPopAttrib(); }

// TShaderMat ------------------------------------------------------------------------------

TShaderMat::TShaderMat() : Program(std::make_unique<TShaderProgramObject>()) { Flags = 0; }

TShaderMat::TShaderMat(const TXMLShaderMatType& element, const TMaterialLibrary& library,
                       const std::string& materialPath)
    : TMatBase(element)
{
    auto alternative = [&](const char* child) -> TMaterial* {
        if (!element.HasChildElement(child)) return nullptr;
        const std::string name = element.ChildString(child);
        if (!library.Exists(name))
            throw EEngineError(
                Format("TShaderMat.Create: %s not found in material library (must be defined before "
                       "%s in xml file)",
                       name.c_str(), Name.c_str()));
        return library.GetMaterial(name);
    };
    WaterReflectionAlternative = alternative("WaterReflectionAlternative");
    SpecularAlternative = alternative("SpecularAlternative");
    Program = std::make_unique<TShaderProgramObject>();
    TwoSide = element.TwoSide();
    if (element.HasAttribute("Blended")) SetFlag(Flags, Blended, element.AttrBool("Blended"));
    EnvCubeMap = element.EnvCubeMap();
    EnvCubeMapChan = element.EnvCubeMapChan();

    const bool hasVertex = element.HasChildElement("VertexProgram");
    const bool hasFragment = element.HasChildElement("FragmentProgram");
    if (!hasVertex && !hasFragment) throw EEngineError("TShaderMat.Create: Vertex or Fragment program must be set. ");
    std::string log;
    if (hasVertex && !Program->CompileVertexShaderFile(materialPath + element.VertexProgram(), &log))
        throw EEngineError(
            Format("TShaderMat.Create Name=\"%s\", VertexShaderError: \"%s\" ", Name.c_str(), log.c_str()));
    if (hasFragment && !Program->CompileFragmentShaderFile(materialPath + element.FragmentProgram(), &log))
        throw EEngineError(
            Format("TShaderMat.Create Name=\"%s\", FragmentShaderError: \"%s\" ", Name.c_str(), log.c_str()));
    if (!Program->Link(&log))
        throw EEngineError(
            Format("TShaderMat.Create Name=\"%s\", ShaderLinkError: \"%s\" ", Name.c_str(), log.c_str()));

    Program->Use();
    try {
        SetUniforms(element);
    } catch (...) {
        Program->Unuse();
        throw;
    }
    Program->Unuse();
}

TShaderMat::~TShaderMat() = default;

std::unique_ptr<TShaderMat> TShaderMat::CreateNamed(const std::string& name)
{
    std::unique_ptr<TShaderMat> material(new TShaderMat());
    material->Name = name;
    return material;
}

void TShaderMat::SetUniforms(const TXMLShaderMatType& element)
{
    for (const TXMLUniformType& uniform : element.Uniformfs())
        SetUniformFromXml(*Program, uniform, TUniformKind::Float, "TShaderMat.Create");
    for (const TXMLUniformType& uniform : element.Uniformis())
        SetUniformFromXml(*Program, uniform, TUniformKind::Integer, "TShaderMat.Create");
}

bool TShaderMat::UsesAlternative() const
{
    return WaterReflectionAlternative != nullptr && MaterialLibrary != nullptr && MaterialLibrary->WaterReflectionPass;
}

uint8_t TShaderMat::GetPassCount() const { return UsesAlternative() ? WaterReflectionAlternative->GetPassCount() : 1; }

void TShaderMat::BeginPass(uint8_t pass)
{
    AlternativeActive = UsesAlternative();
    if (AlternativeActive) {
        WaterReflectionAlternative->BeginPass(pass);
        return;
    }
    ActiveCubeMap = EnvCubeMap && EnvironmentCubeMap != nullptr ? EnvironmentCubeMap() : nullptr;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | (ActiveCubeMap != nullptr ? GL_TEXTURE_BIT : 0));
    ApplyBlendAndAlpha();
    Program->Use();
    if (ActiveCubeMap != nullptr) {
        GLint previous = GL_TEXTURE0_ARB;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &previous);
        GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + EnvCubeMapChan));
        ActiveCubeMap->Bind();
        GL.ActiveTextureARB(GLenum(previous));
    }
}

void TShaderMat::EndPass(uint8_t pass)
{
    if (AlternativeActive) {
        WaterReflectionAlternative->EndPass(pass);
        AlternativeActive = false;
        return;
    }
    Program->Unuse();
    if (ActiveCubeMap != nullptr) {
        GLint previous = GL_TEXTURE0_ARB;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &previous);
        GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + EnvCubeMapChan));
        ActiveCubeMap->Unbind();
        GL.ActiveTextureARB(GLenum(previous));
        ActiveCubeMap = nullptr;
    }
    glPopAttrib();
}
