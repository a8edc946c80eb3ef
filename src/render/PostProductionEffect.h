// Full-screen post-processing: an ordered list of GLSL passes, each drawn on
// a screen-wide textured quad, read from a ScreenEffect file.
//
// The engine holds at most one effect (TEngine::PostEffect), owns it and
// frees it when the scene is cleared; it renders it after the lens flare and
// before the GUI. The environment builder creates it from "PostProcessing.xml"
// and decides which passes start enabled; game code switches passes by name
// (FindPass, or GetPass and Name), writes Disabled and sets uniforms through
// the pass's ShaderProgram (Use, SetUniform, Unuse).
//
// With framebuffer objects the passes accumulate off screen: the frame is
// copied into one of two colour textures and each pass samples the texture
// the previous one wrote (unit 0) and draws into the other, so that no pass
// reads what it writes; a pass with UseOldBkgnd and the last enabled pass
// draw onto the screen. Without framebuffer objects each pass copies the
// screen first and draws onto it. The textures are square powers of two
// covering the client area and are rebuilt when the client size changes.
//
// The effect owns its passes, textures, framebuffers and display list; it is
// created and freed with the GL context current. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "render/Texture.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TShaderProgramObject;
class TTextureManager;
class TXMLPassType;

// What an effect takes from its surroundings while it loads.
struct TScreenEffectHost {
    std::string MaterialPath;                   // put before the shader file names
    TTextureManager* TextureManager = nullptr;  // loads TextureMap files; required when a pass has maps
    TVec4* SkyColor = nullptr;                  // the sky tint SkyR/G/B replace; nullptr: ignored

    // The engine's material folder, texture manager and environment sky.
    static TScreenEffectHost FromEngine();
};

// The client area the effect covers: the engine window's when there is one,
// else the current GL viewport's size.
void GetScreenEffectClientSize(int32_t& width, int32_t& height);
// The side of the square effect textures: the smallest power of two not
// below either side of the client area.
int32_t ScreenEffectTextureSize(int32_t clientWidth, int32_t clientHeight);
// The blend factors of a lower-case BlendMode name; false (no blending) for
// any other name.
bool ParseBlendMode(const std::string& name, GLenum& srcFactor, GLenum& dstFactor);

class TPostProductionEffectPass {
public:
    // Loads the texture maps and builds the program (errors of the texture
    // manager and the shader program pass through); textureWidth and
    // textureHeight feed the TextureDivViewport uniform.
    TPostProductionEffectPass(const TXMLPassType& element, int32_t textureWidth, int32_t textureHeight,
                              int32_t clientWidth, int32_t clientHeight, const TScreenEffectHost& host);
    ~TPostProductionEffectPass();
    TPostProductionEffectPass(const TPostProductionEffectPass&) = delete;
    TPostProductionEffectPass& operator=(const TPostProductionEffectPass&) = delete;

    // Blend state, texture maps on units 1, 2 ..., the program; EndPass
    // undoes them.
    void BeginPass();
    void EndPass();
    // Sets TextureDivViewport (texture size / client size) when the program
    // has it.
    void SetTextureDivViewport(int32_t textureWidth, int32_t textureHeight, int32_t clientWidth, int32_t clientHeight);

    std::string Name;
    bool Disabled = false;  // skipped while set; game code writes it
    bool UseOldBkgnd = false;
    bool Blending = false;
    GLenum SrcFactor = GL_ONE;
    GLenum DstFactor = GL_ZERO;
    std::vector<TTextureRef> TextureMaps;  // map k on unit k + 1
    std::unique_ptr<TShaderProgramObject> ShaderProgram;
};

class TPostProductionEffect {
public:
    // An effect without passes: renders nothing.
    TPostProductionEffect();
    // Reads the ScreenEffect file (the name as given, no search-path lookup)
    // with the engine as host. An invalid ColorMode raises EEngineError
    // "TPostProductionEffect.Create: invalid color mode %s, must be rgb or
    // rgba" before anything is changed.
    explicit TPostProductionEffect(const std::string& fileName);
    TPostProductionEffect(const std::string& fileName, const TScreenEffectHost& host);
    ~TPostProductionEffect();
    TPostProductionEffect(const TPostProductionEffect&) = delete;
    TPostProductionEffect& operator=(const TPostProductionEffect&) = delete;

    // The enabled passes over the frame; no GL call at all when every pass is
    // disabled.
    void Render();

    int32_t GetPassCount() const { return static_cast<int32_t>(Passes.size()); }
    // i in [0, GetPassCount()) (assertion failure otherwise).
    TPostProductionEffectPass* GetPass(int32_t i) const;
    // The first pass of that exact name; nullptr when none.
    TPostProductionEffectPass* FindPass(std::string_view name) const;

    bool UsesFramebuffers() const { return FramebufferMode; }
    GLenum GetColorFormat() const { return ColorFormat; }
    int32_t GetTextureSize() const { return TextureSize; }
    // The client area the textures and the quad were made for.
    int32_t GetClientWidth() const { return ClientWidth; }
    int32_t GetClientHeight() const { return ClientHeight; }
    // The quad's texture coordinates at its upper right corner.
    TVec2 GetQuadTexCoord() const { return QuadTexCoord; }

private:
    // Textures, framebuffers and the quad for a client area.
    void CreateTargets(int32_t clientWidth, int32_t clientHeight);
    void FreeTargets();
    void RenderWithFramebuffers(int32_t last);
    void RenderWithCopies();
    void CopyScreenInto(GLuint texture) const;
    // The source texture drawn as it is into the bound target.
    void DrawPlainCopy() const;

    bool FramebufferMode = false;  // fixed at creation
    GLenum ColorFormat = GL_RGB;
    int32_t TextureSize = 0;
    int32_t ClientWidth = 0, ClientHeight = 0;
    TVec2 QuadTexCoord;
    GLuint Framebuffers[2] = {0, 0};   // framebuffer mode: one per colour texture
    GLuint ColorTextures[2] = {0, 0};  // the second only in framebuffer mode
    GLuint OldBkgndTexture = 0;        // copy mode
    GLuint ScreenQuadList = 0;
    std::vector<std::unique_ptr<TPostProductionEffectPass>> Passes;
};
