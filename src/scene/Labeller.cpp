#include "scene/Labeller.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"

#include <cmath>

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("TLabeller", text, true);
}

// Drops errors left by earlier drawing, so that the next check sees ours.
void ClearGLErrors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The pixel formats of the image format codes 1, 3, 4 and 5.
bool PixelFormats(const TImageFileData& image, GLenum& format, GLint& internalFormat)
{
    switch (image.Format) {
    case ImageFormatLuminance: format = GL_LUMINANCE, internalFormat = GL_LUMINANCE; return true;
    case ImageFormatBGR: format = GL_BGR, internalFormat = 3; return true;
    case ImageFormatBGRA: format = GL_BGRA, internalFormat = 4; return true;
    case ImageFormatAlpha: format = GL_ALPHA, internalFormat = GL_ALPHA; return true;
    default: return false;
    }
}

// A texture of the image's first layer, level 0 only, bound on unit 0;
// raises EEngineError "<fileName>: ..." when it cannot be made.
GLuint CreateTexture(const TImageFileData& image, const std::string& fileName, GLint filter, GLint wrap)
{
    GLenum format = 0;
    GLint internalFormat = 0;
    if (!PixelFormats(image, format, internalFormat))
        throw EEngineError(fileName + ": image format " + std::to_string(image.Format) + " cannot be drawn");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (image.Width <= 0 || image.Height <= 0 || image.Width > maxSize || image.Height > maxSize)
        throw EEngineError(fileName + ": image of " + std::to_string(image.Width) + " x " +
                           std::to_string(image.Height) + " pixels cannot be drawn");
    const size_t bytes = size_t(image.Width) * size_t(image.Height) * size_t(image.BytesPerPixel());
    if (image.Pixels.size() < bytes) throw EEngineError(fileName + ": image pixels missing");
    ClearGLErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.Width, image.Height, 0, format, GL_UNSIGNED_BYTE,
                 image.Pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        throw EEngineError(fileName + ": texture not made (GL error " + std::to_string(error) + ")");
    }
    return texture;
}

// A texture for the length of one drawing step.
class TBakeTexture final {
public:
    TBakeTexture(const TImageFileData& image, const std::string& fileName, GLint filter, GLint wrap)
        : Texture(CreateTexture(image, fileName, filter, wrap))
    {
    }
    ~TBakeTexture()
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &Texture);
    }
    TBakeTexture(const TBakeTexture&) = delete;
    TBakeTexture& operator=(const TBakeTexture&) = delete;

private:
    GLuint Texture;
};

// One call's worth of drawing into the bake's framebuffer: saves the state
// that the bake touches, binds the framebuffer and sets the bake's state; the
// destructor puts everything back, whatever happened in between.
class TBakeState final {
public:
    TBakeState(GLuint framebuffer, int width, int height)
    {
        GLint depth = 0, maxDepth = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &maxDepth);
        GLint clientDepth = 0, maxClientDepth = 0;
        glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &clientDepth);
        glGetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, &maxClientDepth);
        if (depth >= maxDepth || clientDepth >= maxClientDepth)
            throw EEngineError("TLabeller: the GL attribute stack is full");
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &SavedFramebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &SavedRenderbuffer);
        if (GLExt.ARB_shader_objects) glGetIntegerv(GL_CURRENT_PROGRAM, &SavedProgram);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        if (GLExt.ARB_multitexture) {
            GLint units = 1;
            glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
            // Only unit 0 textures the bake; it ends active.
            for (GLint unit = units - 1; unit >= 0; --unit) {
                GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
                if (unit > 0) glDisable(GL_TEXTURE_2D);
                if (GLExt.ARB_texture_cube_map) glDisable(GL_TEXTURE_CUBE_MAP_ARB);
            }
        }
        glGetFloatv(GL_PROJECTION_MATRIX, SavedProjection);
        glGetFloatv(GL_MODELVIEW_MATRIX, SavedModelView);
        glGetFloatv(GL_TEXTURE_MATRIX, SavedTexture);

        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        if (GLExt.ARB_shader_objects) GL.UseProgramObjectARB(0);
        glViewport(0, 0, width, height);
        for (const GLenum capability :
             {GLenum(GL_SCISSOR_TEST), GLenum(GL_FOG), GLenum(GL_LIGHTING), GLenum(GL_DEPTH_TEST), GLenum(GL_CULL_FACE),
              GLenum(GL_STENCIL_TEST), GLenum(GL_COLOR_MATERIAL), GLenum(GL_TEXTURE_1D), GLenum(GL_TEXTURE_GEN_S),
              GLenum(GL_TEXTURE_GEN_T), GLenum(GL_TEXTURE_GEN_R), GLenum(GL_TEXTURE_GEN_Q),
              GLenum(GL_POLYGON_OFFSET_FILL), GLenum(GL_ALPHA_TEST), GLenum(GL_BLEND)})
            glDisable(capability);
        for (int plane = 0; plane < 6; ++plane) glDisable(GLenum(GL_CLIP_PLANE0 + plane));
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_NORMALIZE);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glColor4f(1, 1, 1, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // Rows of the images and of the read-back are packed without gaps.
        for (const GLenum store : {GLenum(GL_UNPACK_ALIGNMENT), GLenum(GL_PACK_ALIGNMENT)}) glPixelStorei(store, 1);
        for (const GLenum store :
             {GLenum(GL_UNPACK_ROW_LENGTH), GLenum(GL_UNPACK_SKIP_ROWS), GLenum(GL_UNPACK_SKIP_PIXELS),
              GLenum(GL_PACK_ROW_LENGTH), GLenum(GL_PACK_SKIP_ROWS), GLenum(GL_PACK_SKIP_PIXELS)})
            glPixelStorei(store, 0);
        // x and y from 0 to 1 cover the target: the skin's texture coordinates.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    ~TBakeState()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(SavedProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(SavedModelView);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(SavedTexture);
        if (GLExt.ARB_shader_objects) GL.UseProgramObjectARB(GLhandleARB(SavedProgram));
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, GLuint(SavedRenderbuffer));
        // The framebuffer first: the draw and read buffers that the pop
        // restores belong to it.
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(SavedFramebuffer));
        glPopClientAttrib();
        glPopAttrib();
    }

    TBakeState(const TBakeState&) = delete;
    TBakeState& operator=(const TBakeState&) = delete;

private:
    GLint SavedFramebuffer = 0;
    GLint SavedRenderbuffer = 0;
    GLint SavedProgram = 0;
    GLfloat SavedProjection[16] = {};
    GLfloat SavedModelView[16] = {};
    GLfloat SavedTexture[16] = {};
};

bool IsFinite(const TMat4& m)
{
    for (const auto& row : m.m)
        for (const float e : row)
            if (!std::isfinite(e)) return false;
    return true;
}

}  // namespace

TLabeller::~TLabeller() { Release(); }

void TLabeller::Release() noexcept
{
    if (Framebuffer != 0 || ColorBuffer != 0) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        if (GLuint(bound) == Framebuffer) GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        if (Framebuffer != 0) GL.DeleteFramebuffersEXT(1, &Framebuffer);
        if (ColorBuffer != 0) GL.DeleteRenderbuffersEXT(1, &ColorBuffer);
    }
    Framebuffer = ColorBuffer = 0;
    StickerImage.reset();
    BaseImage.reset();
    Model.reset();
    Filter.clear();
    Corners.clear();
}

void TLabeller::Start(const std::string& baseFileName, TVectorFileDataRef model, const std::string& modelName)
{
    ENGINE_ASSERT(!IsStarted(), "TLabeller.Start: already started");
    ENGINE_ASSERT(model != nullptr, "TLabeller.Start: no model");
    CheckLabellerModel(*model, modelName);
    std::unique_ptr<TImageFileData> base = LoadImageFile(baseFileName);
    // Every message names the skin, so that the boat keeps it unbaked.
    const auto fail = [&](const std::string& why) {
        Release();
        if (why.find(baseFileName) != std::string::npos) throw EEngineError("TLabeller.Start: " + why);
        throw EEngineError("TLabeller.Start: " + baseFileName + ": " + why);
    };
    if (!GLExt.EXT_framebuffer_object) fail("no offscreen target: framebuffer objects are not supported");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &maxSize);
    if (base->Width <= 0 || base->Height <= 0 || base->Width > maxSize || base->Height > maxSize)
        fail("no offscreen target of " + std::to_string(base->Width) + " x " + std::to_string(base->Height) +
             " pixels");
    BaseImage = std::move(base);
    Model = std::move(model);
    try {
        GLint savedRenderbuffer = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &savedRenderbuffer);
        GL.GenRenderbuffersEXT(1, &ColorBuffer);
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, ColorBuffer);
        GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, BaseImage->Width, BaseImage->Height);
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, GLuint(savedRenderbuffer));
        GL.GenFramebuffersEXT(1, &Framebuffer);

        const TBakeState state(Framebuffer, BaseImage->Width, BaseImage->Height);
        GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, ColorBuffer);
        if (GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
            throw EEngineError("the offscreen target is incomplete");
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The background texel for texel: nearest filtering over a viewport
        // of the image's size.
        const TBakeTexture texture(*BaseImage, baseFileName, GL_NEAREST, GL_REPEAT);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners) {
            glTexCoord2f(corner[0], corner[1]);
            glVertex3f(corner[0], corner[1], 0);
        }
        glEnd();
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void TLabeller::AddSticker(const TMat4& placement, const std::string& stickerFileName, const std::string& filter)
{
    ENGINE_ASSERT(IsStarted(), "TLabeller.AddSticker: not started");
    try {
        StickerImage = LoadImageFile(stickerFileName);
        StickerFileName = stickerFileName;
    } catch (...) {
        Release();
        throw;
    }
    Filter = filter;
    TMat4 inverse = placement;
    Mat4InvertInPlace(inverse);
    // The inversion gives the identity for a singular matrix.
    if (Mat4Determinant(placement) == 0 || !IsFinite(inverse))
        Log("Sticker " + stickerFileName + " skipped: its placement has no inverse");
    else
        DrawSticker(inverse);
    StickerImage.reset();
}

void TLabeller::DrawSticker(const TMat4& inverse)
{
    try {
        const TBakeState state(Framebuffer, BaseImage->Width, BaseImage->Height);
        // The sticker's square -0.5..0.5 maps to its texture's 0..1.
        glMatrixMode(GL_TEXTURE);
        glTranslatef(0.5f, 0.5f, 0);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // GL_CLAMP, not clamp-to-edge: outside its square the sticker fades
        // into the transparent border colour.
        const TBakeTexture texture(*StickerImage, StickerFileName, GL_LINEAR, GL_CLAMP);
        ProjectTriangles(inverse);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        Log("Sticker " + StickerFileName + " not painted: " + text);
    }
}

void TLabeller::ProjectTriangles(const TMat4& inverse)
{
    Corners.clear();
    ProjectStickerTriangles(*Model, inverse, Filter, Corners);
    glBegin(GL_TRIANGLES);
    for (const TLabellerVertex& corner : Corners) {
        glTexCoord2f(corner.X, corner.Y);
        glVertex3f(corner.U, corner.V, 0);
    }
    glEnd();
}

std::unique_ptr<TImageFileData> TLabeller::Finish()
{
    ENGINE_ASSERT(IsStarted(), "TLabeller.Finish: not started");
    auto result = std::make_unique<TImageFileData>();
    result->Format = ImageFormatBGR;
    result->Width = BaseImage->Width;
    result->Height = BaseImage->Height;
    result->Pixels.assign(size_t(result->Width) * size_t(result->Height) * 3, 0);
    try {
        const TBakeState state(Framebuffer, BaseImage->Width, BaseImage->Height);
        glFinish();
        glReadPixels(0, 0, result->Width, result->Height, GL_BGR, GL_UNSIGNED_BYTE, result->Pixels.data());
    } catch (...) {
        Release();
        throw;
    }
    Release();
    return result;
}
