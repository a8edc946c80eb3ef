// The sticker labeller on llvmpipe: the skin copied texel for texel, stickers
// painted where their placements put them, the game's GL state untouched by
// every way a bake can end, and the faults a bake reports or rides over.
#include "scene/Labeller.h"

#include "core/Console.h"
#include "core/ImageTestSupport.h"
#include "platform/GLExtensions.h"
#include "scene/LabellerTestSupport.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstring>
#include <functional>

using LabellerTest::Placement;
using LabellerTest::TModelBuilder;

namespace {

using TBgr = std::array<int, 3>;

TBgr PixelAt(const TImageFileData& image, int x, int y)
{
    const int bpp = image.BytesPerPixel();
    const size_t i = (size_t(y) * size_t(image.Width) + size_t(x)) * size_t(bpp);
    if (bpp == 1) return {image.Pixels[i], image.Pixels[i], image.Pixels[i]};
    return {image.Pixels[i], image.Pixels[i + 1], image.Pixels[i + 2]};
}

std::unique_ptr<TImageFileData> Solid(int32_t format, int width, int height, const std::vector<uint8_t>& pixel)
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = format;
    image->Width = width;
    image->Height = height;
    for (int i = 0; i < width * height; ++i) image->Pixels.insert(image->Pixels.end(), pixel.begin(), pixel.end());
    return image;
}

std::string DemoTexture(const std::string& name) { return std::string(SEAWAY_DEMO_DIR) + "/Data/Textures/" + name; }

// Collects the console's lines.
class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

class TLabellerTest : public TGLContextTest {
protected:
    TLabellerTest() : TGLContextTest("Labeller", 64, 64)
    {
        Sheet.Sheet("Hullskin", 8);
        Log.SetOutputListener(&Lines);
    }
    ~TLabellerTest() override { Log.SetOutputListener(nullptr); }

    std::string Save(const std::string& name, const TImageFileData& image) const
    {
        image.SaveTGA(Folder.Path(name));
        return Folder.Path(name);
    }

    TConsole Log{false};
    TLines Lines;
    TTempFolder Folder{"labeller"};
    TModelBuilder Sheet;
    TLabeller Labeller;
};

}  // namespace

TEST_F(TLabellerTest, WithoutStickersTheSkinComesBackAsAnExactBgrCopy)
{
    // Odd widths: rows of 3-byte pixels are not 4-byte aligned.
    const struct {
        int32_t Format;
        int Width, Height;
    } cases[] = {{ImageFormatBGRA, 7, 5}, {ImageFormatBGR, 5, 3}, {ImageFormatLuminance, 3, 3}};
    for (const auto& c : cases) {
        const std::unique_ptr<TImageFileData> base = ImageTest::CountingImage(c.Format, c.Width, c.Height);
        Labeller.Start(Save("base.tga", *base), Sheet.Data, "sheet");
        const std::unique_ptr<TImageFileData> baked = Labeller.Finish();
        ASSERT_EQ(baked->Format, ImageFormatBGR);
        ASSERT_EQ(baked->Width, c.Width);
        ASSERT_EQ(baked->Height, c.Height);
        ASSERT_EQ(baked->Pixels.size(), size_t(c.Width * c.Height * 3));
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                ASSERT_EQ(PixelAt(*baked, x, y), PixelAt(*base, x, y)) << c.Format << " at " << x << ", " << y;
    }
}

TEST_F(TLabellerTest, AThreeByteStickerPaintsItsWholeSquareOpaque)
{
    // The sticker's square, a unit at the sheet's centre, covers the middle
    // half of the skin: pixels 8 to 23 of 32. Its texels are as small as the
    // skin's, so linear filtering mixes in the border only at the rim.
    Labeller.Start(Save("grey.tga", *Solid(ImageFormatBGR, 32, 32, {100, 100, 100})), Sheet.Data, "sheet");
    Labeller.AddSticker(Placement({0, 0, 0}, {}, 0, 1, 1),
                        Save("plain.tga", *Solid(ImageFormatBGR, 32, 32, {10, 200, 30})), "skin");
    const std::unique_ptr<TImageFileData> baked = Labeller.Finish();
    for (int y = 9; y < 23; ++y)
        for (int x = 9; x < 23; ++x) ASSERT_EQ(PixelAt(*baked, x, y), (TBgr{10, 200, 30})) << x << ", " << y;
    // The corner cells lie outside the sticker's circle: not painted.
    EXPECT_EQ(PixelAt(*baked, 1, 1), (TBgr{100, 100, 100}));
    EXPECT_EQ(PixelAt(*baked, 30, 30), (TBgr{100, 100, 100}));
}

TEST_F(TLabellerTest, OnTheDemoSkinAStickerLandsWhereItsPlacementPutsItAndALaterOneCoversAnEarlier)
{
    TModelBuilder sheet;
    sheet.Sheet("Hullskin", 16);
    const std::string skin = DemoTexture("boat1_skin1.jpg");
    const std::unique_ptr<TImageFileData> base = LoadImageFile(skin);
    Labeller.Start(skin, sheet.Data, "sheet");
    Labeller.AddSticker(Placement({-0.4f, 0, 0}, {}, 0, 0.5f, 0.5f), DemoTexture("sticker1_logo.tga"), "skin");
    Labeller.AddSticker(Placement({-0.2f, 0, 0}, {}, 0, 0.5f, 0.5f), DemoTexture("sticker1_number.tga"), "skin");
    const std::unique_ptr<TImageFileData> baked = Labeller.Finish();
    ASSERT_EQ(baked->Width, 256);
    ASSERT_EQ(baked->Height, 128);
    // The skin pixel of a sheet point: ((x + 1) / 2, (y + 1) / 2) of the image.
    const auto at = [&](const TImageFileData& image, float x, float y) {
        return PixelAt(image, int((x + 1) / 2 * 256), int((y + 1) / 2 * 128));
    };
    // The logo's green, left of the number sticker.
    const TBgr green = at(*baked, -0.5f, -0.1f);
    EXPECT_NEAR(green[0], 64, 12);
    EXPECT_NEAR(green[1], 166, 12);
    EXPECT_NEAR(green[2], 13, 12);
    // Where both lie, the number's white panel over the logo's green.
    const TBgr covered = at(*baked, -0.3f, -0.1f);
    EXPECT_GT(std::min({covered[0], covered[1], covered[2]}), 230);
    // Away from both, the skin as it was.
    for (const float x : {0.5f, 0.9f})
        for (const float y : {-0.8f, 0.0f, 0.7f}) EXPECT_EQ(at(*baked, x, y), at(*base, x, y)) << x << ", " << y;
}

TEST_F(TLabellerTest, AStickerThatCannotBePaintedIsLoggedByNameAndTheNextIsPainted)
{
    // A two-byte image has no texture format; a placement of scale 0 has no
    // inverse.
    ImageTest::TAtexHeader header;
    header.Format = ImageFormatTwoByte;
    ImageTest::WriteBytes(Folder.Path("twobyte.atex"), ImageTest::AtexBytes(header, std::vector<uint8_t>(8, 7)));
    const std::string plain = Save("plain.tga", *Solid(ImageFormatBGR, 32, 32, {10, 200, 30}));
    const struct {
        const char* What;
        TMat4 Placement;
        std::string Image;
        const char* Logged;
    } cases[] = {
        {"no texture format", Placement({0.5f, 0.5f, 0}, {}, 0, 0.5f, 0.5f), Folder.Path("twobyte.atex"),
         "not painted"},
        {"no inverse", Placement({0.5f, 0.5f, 0}, {}, 0, 0, 0.5f), plain, "skipped: its placement has no inverse"},
    };
    for (const auto& c : cases) {
        Lines.Lines.clear();
        Labeller.Start(Save("grey.tga", *Solid(ImageFormatBGR, 32, 32, {100, 100, 100})), Sheet.Data, "sheet");
        Labeller.AddSticker(c.Placement, c.Image, "skin");
        EXPECT_TRUE(Lines.Has("Sticker " + c.Image + " " + c.Logged)) << c.What;
        Labeller.AddSticker(Placement({-0.5f, -0.5f, 0}, {}, 0, 0.5f, 0.5f), plain, "skin");
        const std::unique_ptr<TImageFileData> baked = Labeller.Finish();
        EXPECT_EQ(PixelAt(*baked, 8, 8), (TBgr{10, 200, 30})) << c.What;
        EXPECT_EQ(PixelAt(*baked, 24, 24), (TBgr{100, 100, 100})) << c.What;
    }
}

namespace {

// The state a bake must leave as it found it.
struct TGLState {
    GLint Viewport[4] = {};
    GLfloat Projection[16] = {}, ModelView[16] = {}, Texture[16] = {};
    GLint MatrixMode = 0, Framebuffer = 0, Renderbuffer = 0, ActiveTexture = 0;
    GLint Bound[2] = {};
    GLboolean CubeMap[2] = {};
    GLint BlendSource = 0, BlendDestination = 0, AlphaFunction = 0;
    GLfloat AlphaReference = 0, ClearColour[4] = {}, Colour[4] = {};
    GLint PackAlignment = 0, UnpackAlignment = 0;
    GLboolean Blend = 0, AlphaTest = 0, DepthTest = 0, CullFace = 0, Texture2D = 0;

    static TGLState Now()
    {
        TGLState s;
        glGetIntegerv(GL_VIEWPORT, s.Viewport);
        glGetIntegerv(GL_MATRIX_MODE, &s.MatrixMode);
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &s.ActiveTexture);
        for (int unit = 0; unit < 2; ++unit) {
            GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.Bound[unit]);
            s.CubeMap[unit] = glIsEnabled(GL_TEXTURE_CUBE_MAP);
        }
        GL.ActiveTextureARB(GL_TEXTURE0_ARB);
        glGetFloatv(GL_TEXTURE_MATRIX, s.Texture);
        GL.ActiveTextureARB(GLenum(s.ActiveTexture));
        glGetFloatv(GL_PROJECTION_MATRIX, s.Projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.ModelView);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &s.Framebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &s.Renderbuffer);
        glGetIntegerv(GL_BLEND_SRC, &s.BlendSource);
        glGetIntegerv(GL_BLEND_DST, &s.BlendDestination);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.AlphaFunction);
        glGetFloatv(GL_ALPHA_TEST_REF, &s.AlphaReference);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.ClearColour);
        glGetFloatv(GL_CURRENT_COLOR, s.Colour);
        glGetIntegerv(GL_PACK_ALIGNMENT, &s.PackAlignment);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.UnpackAlignment);
        s.Blend = glIsEnabled(GL_BLEND);
        s.AlphaTest = glIsEnabled(GL_ALPHA_TEST);
        s.DepthTest = glIsEnabled(GL_DEPTH_TEST);
        s.CullFace = glIsEnabled(GL_CULL_FACE);
        s.Texture2D = glIsEnabled(GL_TEXTURE_2D);
        return s;
    }
    bool operator==(const TGLState& other) const { return std::memcmp(this, &other, sizeof(TGLState)) == 0; }
};

// Live framebuffers and renderbuffers among the first few hundred names (a
// name counts once it has been bound).
int LiveTargets()
{
    int count = 0;
    for (GLuint name = 1; name < 512; ++name)
        count += int(GL.IsFramebufferEXT(name) == GL_TRUE) + int(GL.IsRenderbufferEXT(name) == GL_TRUE);
    return count;
}

}  // namespace

TEST_F(TLabellerTest, TheGameStateIsAsItWasAfterEveryWayABakeEnds)
{
    ASSERT_TRUE(GLExt.EXT_framebuffer_object && GLExt.ARB_multitexture);
    const std::string grey = Save("grey.tga", *Solid(ImageFormatBGR, 32, 32, {100, 100, 100}));
    const std::string plain = Save("plain.tga", *Solid(ImageFormatBGR, 32, 32, {10, 200, 30}));
    TModelBuilder broken;
    broken.Sheet("Hullskin", 2);
    broken.Data->VertexType = 9;
    const struct {
        const char* What;
        std::function<void()> Bake;
        const char* Error;
    } cases[] = {
        {"a whole bake",
         [&] {
             Labeller.Start(grey, Sheet.Data, "sheet");
             Labeller.AddSticker(Placement({0, 0, 0}, {}, 0, 1, 1), plain, "skin");
             // None of the game's state reaches the bake.
             const std::unique_ptr<TImageFileData> baked = Labeller.Finish();
             EXPECT_EQ(PixelAt(*baked, 16, 16), (TBgr{10, 200, 30}));
             EXPECT_EQ(PixelAt(*baked, 1, 1), (TBgr{100, 100, 100}));
         },
         "(no error)"},
        {"a sticker image that does not load",
         [&] {
             Labeller.Start(grey, Sheet.Data, "sheet");
             Labeller.AddSticker(Placement({0, 0, 0}, {}, 0, 1, 1), Folder.Path("nosuch.tga"), "skin");
         },
         "nosuch.tga"},
        {"a skin that does not load", [&] { Labeller.Start(Folder.Path("noskin.tga"), Sheet.Data, "sheet"); },
         "noskin.tga"},
        {"no offscreen target",
         [&] {
             GLExt.EXT_framebuffer_object = false;
             const std::string error = ErrorOf([&] { Labeller.Start(grey, Sheet.Data, "sheet"); });
             GLExt.EXT_framebuffer_object = true;
             throw EEngineError(error);
         },
         "TLabeller.Start: "},
        {"a model it cannot read", [&] { Labeller.Start(grey, broken.Data, "Boat.ent"); },
         "Boat.ent: unknown vertex format 9"},
    };

    // The game's own framebuffer with a texture, two texture units bound and
    // state that the bake sets otherwise.
    GLuint target = 0, textures[3] = {};
    glGenTextures(3, textures);
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GL.GenFramebuffersEXT(1, &target);
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, target);
    GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textures[2], 0);
    for (int unit = 0; unit < 2; ++unit) {
        GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glEnable(GL_TEXTURE_CUBE_MAP);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(2, 3, 1);
    }
    glViewport(3, 4, 10, 9);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5, 5, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_LESS, 0.75f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glColor4f(0.5f, 0.25f, 0.125f, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glMatrixMode(GL_TEXTURE);
    const TGLState before = TGLState::Now();
    const int targets = LiveTargets();
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.Bake);
        EXPECT_NE(error.find(c.Error), std::string::npos) << c.What << ": " << error;
        EXPECT_FALSE(Labeller.IsStarted()) << c.What;
        EXPECT_TRUE(TGLState::Now() == before) << c.What;
        EXPECT_EQ(LiveTargets(), targets) << c.What << ": the bake's target is freed";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.What;
    }
    // After a failed bake the next one starts afresh.
    Labeller.Start(grey, Sheet.Data, "sheet");
    EXPECT_EQ(PixelAt(*Labeller.Finish(), 0, 0), (TBgr{100, 100, 100}));

    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    GL.DeleteFramebuffersEXT(1, &target);
    for (int unit = 1; unit >= 0; --unit) {
        GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_2D);
        glLoadIdentity();
    }
    glDeleteTextures(3, textures);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(TLabellerTest, ALabellerFreedWithoutFinishingFreesItsTarget)
{
    const int before = LiveTargets();
    {
        TLabeller started;
        started.Start(Save("grey.tga", *Solid(ImageFormatBGR, 8, 8, {100, 100, 100})), Sheet.Data, "sheet");
        EXPECT_EQ(LiveTargets(), before + 2);
    }
    EXPECT_EQ(LiveTargets(), before);
}
