// Materials: how the sub-meshes that use one are drawn (fixed-pipeline state
// or a GLSL program), in how many passes, and the flag byte that sorts them
// into the renderer's queues and special passes.
//
// TMaterial is the base and the "Dummy" material; TMatBase adds blending and
// alpha testing; TNoLight (unlit, one colour), TStdMat (lit, front and back
// colours) and TShaderMat (a GLSL program) are built from the elements of
// the material library file. A material in the library (Index >= 0) is
// owned by the library; one outside it (Index -1) by its creator. Deleting a
// material takes it out of the library first. The per-frame operations
// (GetPassCount, BeginPass, EndPass) allocate nothing; each pass pushes the
// attribute groups it changes and its EndPass pops them. Main thread only,
// with the GL context current for the passes and for building a TShaderMat.
#pragma once

#include "core/VectorMath.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>

class ITexture;
class TMaterialLibrary;
class TShaderProgramObject;
class TXMLMaterialType;
class TXMLFixedPipelineMatType;
class TXMLNoLightType;
class TXMLStdMatType;
class TXMLShaderMatType;

class TMaterial {
public:
    // Values of Flags.
    static constexpr uint8_t Blended = 1;           // the blended (transparent) queue
    static constexpr uint8_t Reflective = 2;        // the water reflection pass
    static constexpr uint8_t Underwater = 4;        // the underwater passes
    static constexpr uint8_t WaterClip = 8;         // the water-clip queue
    static constexpr uint8_t ExtraUnderwater = 16;  // the extra underwater pass

    // Index -1, one pass, Flags Reflective + Underwater, no name.
    TMaterial();
    // Name and the flag attributes of a material element.
    explicit TMaterial(const TXMLMaterialType& element);
    virtual ~TMaterial();
    TMaterial(const TMaterial&) = delete;
    TMaterial& operator=(const TMaterial&) = delete;

    int32_t Index = -1;  // position in the library, -1 outside it
    uint8_t PassCount = 1;
    uint8_t Flags = Reflective | Underwater;
    std::string Name;

    virtual uint8_t GetPassCount() const;
    // pass counts from 0; the base draws with the state the renderer left.
    virtual void BeginPass(uint8_t pass);
    virtual void EndPass(uint8_t pass);
};

// Fixed-pipeline state shared by the file's drawing materials.
class TMatBase : public TMaterial {
public:
    TMatBase() = default;
    // The material attributes, then Blending and AlphaTest.
    explicit TMatBase(const TXMLFixedPipelineMatType& element);

    GLenum AlphaFunc = 0;
    GLenum BlendSrc = 0, BlendDst = 0;
    float AlphaRef = 0;
    bool TwoSide = false;       // both sides drawn, culling off
    bool TwoSideBlend = false;  // two passes, back faces first
    bool Blending = false;      // the material sets the blend factors
    bool AlphaTest = false;
    uint32_t AttribMask = 0;  // the groups a pass pushes

    // Two passes with TwoSideBlend, else one.
    uint8_t GetPassCount() const override;
    // Stores the value (recomputing the mask when it changed) and sets or
    // clears the Blended flag to match.
    void SetBlending(bool on);
    virtual void UpdateAttribMask() {}

protected:
    // Blend factors, alpha test, culling off for TwoSide.
    void ApplyBlendAndAlpha() const;
};

class TNoLight : public TMatBase {
public:
    explicit TNoLight(const TXMLNoLightType& element);

    TVec4 Color;

    void BeginPass(uint8_t pass) override;
    void EndPass(uint8_t pass) override;
    void UpdateAttribMask() override;
};

class TStdMat : public TMatBase {
public:
    explicit TStdMat(const TXMLStdMatType& element);

    // Front face colours, RGBA, and the GL shininess 0..128.
    TVec4 Ambient{0.2f, 0.2f, 0.2f, 1}, Diffuse{0.8f, 0.8f, 0.8f, 1}, Emission{0, 0, 0, 1}, Specular{0, 0, 0, 1};
    float Shininess = 0;
    TVec4 BackAmbient{0.2f, 0.2f, 0.2f, 1}, BackDiffuse{0.8f, 0.8f, 0.8f, 1}, BackEmission{0, 0, 0, 1},
        BackSpecular{0, 0, 0, 1};
    float BackShininess = 0;

    void BeginPass(uint8_t pass) override;
    void EndPass(uint8_t pass) override;
    // Also sets the Blended flag from Blending.
    void UpdateAttribMask() override;
};

class TShaderMat : public TMatBase {
public:
    // The environment's reflection cube map (nullptr when it has none); the
    // water world installs it. Borrowed for one pass.
    using TCubeMapSource = ITexture* (*)();
    static inline TCubeMapSource EnvironmentCubeMap = nullptr;

    // Builds and links the element's program from files under materialPath;
    // the alternatives must already be in the library.
    TShaderMat(const TXMLShaderMatType& element, const TMaterialLibrary& library, const std::string& materialPath);
    ~TShaderMat() override;

    // Outside the library, Flags 0, fixed-pipeline state off, with an empty
    // program that the caller builds.
    static std::unique_ptr<TShaderMat> CreateNamed(const std::string& name);
    TShaderProgramObject& GetProgram() { return *Program; }

    TMaterial* WaterReflectionAlternative = nullptr;  // drawn instead during the water reflection
    TMaterial* SpecularAlternative = nullptr;         // kept, not drawn
    std::unique_ptr<TShaderProgramObject> Program;
    bool EnvCubeMap = false;
    int32_t EnvCubeMapChan = 0;  // texture unit of the cube map, 0 = first

    // The alternative's while the water reflection is drawn, else 1.
    uint8_t GetPassCount() const override;
    void BeginPass(uint8_t pass) override;
    void EndPass(uint8_t pass) override;

private:
    TShaderMat();
    // Whether the water reflection draws the alternative now.
    bool UsesAlternative() const;
    void SetUniforms(const TXMLShaderMatType& element);

    // What BeginPass chose, so that EndPass undoes exactly that.
    bool AlternativeActive = false;
    ITexture* ActiveCubeMap = nullptr;
};
