#include "render/PostProductionEffect.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/XmlBinding.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"
#include "render/RenderHost.h"
#include "render/ScreenEffectFormat.h"
#include "render/ShaderProgram.h"
#include "render/ShaderUniformXml.h"
#include "render/TextureManager.h"

#include <algorithm>

namespace {

struct TBlendMode {
    const char* Name;
    GLenum Src;
    GLenum Dst;
};

constexpr TBlendMode BlendModes[] = {
    {"transparency", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"additive", GL_ONE, GL_ONE},
    {"additivealpha", GL_SRC_ALPHA, GL_ONE},
    {"multiply", GL_ZERO, GL_SRC_COLOR},
};

void ApplyUniforms(const TXMLShaderType& shader, TShaderProgramObject& program)
{
    for (const TXMLUniformfType& uniform : shader.Uniformfs())
        SetUniformFromXml(program, uniform, TUniformKind::Float, "TPostProductionEffectPass.Create");
    for (const TXMLUniformiType& uniform : shader.Uniformis())
        SetUniformFromXml(program, uniform, TUniformKind::Integer, "TPostProductionEffectPass.Create");
}

void NewColorTexture(GLuint& texture, GLenum format, int32_t size, GLint filter)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size, size, 0, format, GL_UNSIGNED_BYTE, nullptr);
}

void DeleteTexture(GLuint& texture)
{
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
}

}  // namespace

TScreenEffectHost TScreenEffectHost::FromEngine()
{
    TScreenEffectHost host;
    if (RenderHost != nullptr) {
        host.MaterialPath = RenderHost->GetMaterialPath();
        host.TextureManager = RenderHost->GetTextureManager();
        if (IRenderEnvironment* environment = RenderHost->GetRenderEnvironment())
            host.SkyColor = &environment->GetSkyColor();
    }
    return host;
}

void GetScreenEffectClientSize(int32_t& width, int32_t& height)
{
    if (const TPlatformWindow* window = RenderHost != nullptr ? RenderHost->GetWindow() : nullptr) {
        width = window->ClientWidth();
        height = window->ClientHeight();
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

int32_t ScreenEffectTextureSize(int32_t clientWidth, int32_t clientHeight)
{
    const auto side = [](int32_t n) {
        int32_t power = 1;
        while (power < n) power *= 2;
        return power;
    };
    return std::max(side(clientWidth), side(clientHeight));
}

bool ParseBlendMode(const std::string& name, GLenum& srcFactor, GLenum& dstFactor)
{
    for (const TBlendMode& mode : BlendModes)
        if (name == mode.Name) {
            srcFactor = mode.Src;
            dstFactor = mode.Dst;
            return true;
        }
    return false;
}

// TPostProductionEffectPass ----------------------------------------------------------------

TPostProductionEffectPass::TPostProductionEffectPass(const TXMLPassType& element, int32_t textureWidth,
                                                     int32_t textureHeight, int32_t clientWidth, int32_t clientHeight,
                                                     const TScreenEffectHost& host)
{
    Blending = ParseBlendMode(LowerCase(TrimBlanks(element.BlendMode())), SrcFactor, DstFactor);

    for (const std::string& map : element.TextureMaps()) {
        if (host.TextureManager == nullptr)
            throw EEngineError("TPostProductionEffectPass.Create: no texture manager for " + map);
        TextureMaps.push_back(host.TextureManager->FindOrLoadTexture(std::string(TrimBlanks(map))));
    }

    const TXMLShaderType shader = element.Shader();
    ShaderProgram = std::make_unique<TShaderProgramObject>(
        host.MaterialPath + std::string(TrimBlanks(shader.VertexProgram())),
        host.MaterialPath + std::string(TrimBlanks(shader.FragmentProgram())), true);
    ShaderProgram->Use();
    try {
        SetTextureDivViewport(textureWidth, textureHeight, clientWidth, clientHeight);
        ApplyUniforms(shader, *ShaderProgram);
    } catch (...) {
        ShaderProgram->Unuse();
        throw;
    }
    ShaderProgram->Unuse();
    UseOldBkgnd = element.UseOldBkgnd();
    if (element.HasAttribute("Name")) Name = element.Name();
}

TPostProductionEffectPass::~TPostProductionEffectPass() = default;

void TPostProductionEffectPass::SetTextureDivViewport(int32_t textureWidth, int32_t textureHeight, int32_t clientWidth,
                                                      int32_t clientHeight)
{
    if (ShaderProgram->GetUniformLocation("TextureDivViewport") < 0) return;
    const bool wasInUse = ShaderProgram->InUse;
    if (!wasInUse) ShaderProgram->Use();
    // A zero client side would give an infinity the shader cannot use.
    const auto ratio = [](int32_t texture, int32_t client) {
        return client > 0 ? static_cast<float>(texture) / static_cast<float>(client) : 1.0f;
    };
    ShaderProgram->SetUniformVec2("TextureDivViewport",
                                  TVec2{ratio(textureWidth, clientWidth), ratio(textureHeight, clientHeight)});
    if (!wasInUse) ShaderProgram->Unuse();
}

void TPostProductionEffectPass::BeginPass()
{
    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    if (Blending) {
        glEnable(GL_BLEND);
        glBlendFunc(SrcFactor, DstFactor);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
    } else {
        glDisable(GL_BLEND);
    }
    for (size_t k = 0; k < TextureMaps.size(); ++k) {
        GL.ActiveTextureARB(static_cast<GLenum>(GL_TEXTURE1 + k));
        glEnable(GL_TEXTURE_2D);
        TextureMaps[k]->Bind();
    }
    GL.ActiveTextureARB(GL_TEXTURE0);
    ShaderProgram->Use();
}

void TPostProductionEffectPass::EndPass()
{
    ShaderProgram->Unuse();
    for (size_t k = 0; k < TextureMaps.size(); ++k) {
        GL.ActiveTextureARB(static_cast<GLenum>(GL_TEXTURE1 + k));
        glDisable(GL_TEXTURE_2D);
    }
    GL.ActiveTextureARB(GL_TEXTURE0);
    glPopAttrib();
}

// TPostProductionEffect --------------------------------------------------------------------

TPostProductionEffect::TPostProductionEffect() = default;

TPostProductionEffect::TPostProductionEffect(const std::string& fileName)
    : TPostProductionEffect(fileName, TScreenEffectHost::FromEngine())
{
}

TPostProductionEffect::TPostProductionEffect(const std::string& fileName, const TScreenEffectHost& host)
{
    const std::unique_ptr<TXmlDocument> document = LoadScreenEffect(fileName);
    const TXMLScreenEffectType root = GetScreenEffect(*document);

    // Checked first, so that a refused file leaves the sky as it was.
    const std::string colorMode = root.ColorMode();
    const std::string mode = LowerCase(colorMode);
    if (mode == "rgb")
        ColorFormat = GL_RGB;
    else if (mode == "rgba")
        ColorFormat = GL_RGBA;
    else
        throw EEngineError(Format("TPostProductionEffect.Create: invalid color mode %s, must be rgb or rgba (%s)",
                                  colorMode.c_str(), root.FileName().c_str()));

    if (host.SkyColor != nullptr) {
        TVec4 sky = *host.SkyColor;
        if (root.HasAttribute("SkyR")) sky.x = root.AttrFloat("SkyR");
        if (root.HasAttribute("SkyG")) sky.y = root.AttrFloat("SkyG");
        if (root.HasAttribute("SkyB")) sky.z = root.AttrFloat("SkyB");
        *host.SkyColor = sky;
    }

    int32_t clientWidth = 0, clientHeight = 0;
    GetScreenEffectClientSize(clientWidth, clientHeight);
    const int32_t size = ScreenEffectTextureSize(clientWidth, clientHeight);
    for (const TXMLPassType& pass : root.Passes())
        Passes.push_back(
            std::make_unique<TPostProductionEffectPass>(pass, size, size, clientWidth, clientHeight, host));

    FramebufferMode = GLExt.EXT_framebuffer_object;
    CreateTargets(clientWidth, clientHeight);
}

TPostProductionEffect::~TPostProductionEffect()
{
    Passes.clear();
    FreeTargets();
}

TPostProductionEffectPass* TPostProductionEffect::GetPass(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < GetPassCount(), Format("TPostProductionEffect.GetPass: index %d out of range", i));
    return Passes[static_cast<size_t>(i)].get();
}

TPostProductionEffectPass* TPostProductionEffect::FindPass(std::string_view name) const
{
    for (const auto& pass : Passes)
        if (pass->Name == name) return pass.get();
    return nullptr;
}

void TPostProductionEffect::CreateTargets(int32_t clientWidth, int32_t clientHeight)
{
    ClientWidth = clientWidth;
    ClientHeight = clientHeight;
    TextureSize = ScreenEffectTextureSize(clientWidth, clientHeight);
    const int32_t size = TextureSize;

    glPushAttrib(GL_TEXTURE_BIT);
    if (FramebufferMode) {
        GL.GenFramebuffersEXT(2, Framebuffers);
        for (int k = 0; k < 2; ++k) {
            NewColorTexture(ColorTextures[k], ColorFormat, size, GL_LINEAR);
            GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffers[k]);
            GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, ColorTextures[k],
                                       0);
        }
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    } else {
        NewColorTexture(ColorTextures[0], ColorFormat, size, GL_LINEAR);
        NewColorTexture(OldBkgndTexture, ColorFormat, size, GL_NEAREST);
    }
    glPopAttrib();

    const float u = static_cast<float>(clientWidth) / static_cast<float>(size);
    const float v = static_cast<float>(clientHeight) / static_cast<float>(size);
    QuadTexCoord = TVec2{u, v};
    ScreenQuadList = glGenLists(1);
    glNewList(ScreenQuadList, GL_COMPILE);
    glBegin(GL_QUADS);
    GL.MultiTexCoord2fARB(GL_TEXTURE0, 0, 0);
    glVertex3f(-1, -1, 0);
    GL.MultiTexCoord2fARB(GL_TEXTURE0, u, 0);
    glVertex3f(1, -1, 0);
    GL.MultiTexCoord2fARB(GL_TEXTURE0, u, v);
    glVertex3f(1, 1, 0);
    GL.MultiTexCoord2fARB(GL_TEXTURE0, 0, v);
    glVertex3f(-1, 1, 0);
    glEnd();
    glEndList();

    for (const auto& pass : Passes) pass->SetTextureDivViewport(size, size, clientWidth, clientHeight);
}

void TPostProductionEffect::FreeTargets()
{
    if (ScreenQuadList != 0) glDeleteLists(ScreenQuadList, 1);
    ScreenQuadList = 0;
    if (Framebuffers[0] != 0 || Framebuffers[1] != 0) GL.DeleteFramebuffersEXT(2, Framebuffers);
    Framebuffers[0] = Framebuffers[1] = 0;
    DeleteTexture(OldBkgndTexture);
    DeleteTexture(ColorTextures[0]);
    DeleteTexture(ColorTextures[1]);
}

void TPostProductionEffect::CopyScreenInto(GLuint texture) const
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, ClientWidth, ClientHeight);
}

void TPostProductionEffect::DrawPlainCopy() const
{
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glCallList(ScreenQuadList);
    glPopAttrib();
}

void TPostProductionEffect::Render()
{
    int32_t last = -1;
    for (int32_t i = GetPassCount() - 1; i >= 0 && last < 0; --i)
        if (!Passes[static_cast<size_t>(i)]->Disabled) last = i;
    if (last < 0) return;

    int32_t clientWidth = 0, clientHeight = 0;
    GetScreenEffectClientSize(clientWidth, clientHeight);
    if (clientWidth != ClientWidth || clientHeight != ClientHeight) {
        FreeTargets();
        CreateTargets(clientWidth, clientHeight);
    }

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    GL.ActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor4f(1, 1, 1, 1);

    if (FramebufferMode)
        RenderWithFramebuffers(last);
    else
        RenderWithCopies();

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void TPostProductionEffect::RenderWithFramebuffers(int32_t last)
{
    // source: the texture holding the image so far; the other one is the
    // target of the next off-screen pass.
    int source = 0;
    CopyScreenInto(ColorTextures[source]);
    for (int32_t i = 0; i <= last; ++i) {
        TPostProductionEffectPass& pass = *Passes[static_cast<size_t>(i)];
        if (pass.Disabled) continue;
        const bool toScreen = pass.UseOldBkgnd || i == last;
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, toScreen ? 0 : Framebuffers[1 - source]);
        glBindTexture(GL_TEXTURE_2D, ColorTextures[source]);
        // A blended pass blends with the image so far, so the target gets
        // that image first.
        if (!toScreen && pass.Blending) DrawPlainCopy();
        pass.BeginPass();
        glCallList(ScreenQuadList);
        pass.EndPass();
        if (!toScreen) source = 1 - source;
        if (pass.UseOldBkgnd && i < last) CopyScreenInto(ColorTextures[source]);
    }
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void TPostProductionEffect::RenderWithCopies()
{
    CopyScreenInto(OldBkgndTexture);
    glBindTexture(GL_TEXTURE_2D, ColorTextures[0]);
    for (const auto& pass : Passes) {
        if (pass->Disabled) continue;
        CopyScreenInto(ColorTextures[0]);
        if (pass->UseOldBkgnd) {
            glBindTexture(GL_TEXTURE_2D, OldBkgndTexture);
            glCallList(ScreenQuadList);
            glBindTexture(GL_TEXTURE_2D, ColorTextures[0]);
        }
        pass->BeginPass();
        glCallList(ScreenQuadList);
        pass->EndPass();
    }
}
