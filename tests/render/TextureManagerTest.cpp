#include "render/TextureManager.h"

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/TimeManager.h"

#include "MaterialTestSupport.h"
#include "core/ImageTestSupport.h"
#include "support/ErrorOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// A format-4 image whose every pixel is (b, g, r, a).
std::unique_ptr<TImageFileData> SolidImage(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a,
                                           int32_t layers = 1)
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = ImageFormatBGRA;
    image->Width = width;
    image->Height = height;
    image->LayerCount = layers;
    for (int32_t i = 0; i < width * height * layers; ++i) image->Pixels.insert(image->Pixels.end(), {b, g, r, a});
    return image;
}

// The texture manager with the default [Textures] settings.
std::unique_ptr<TTextureManager> DefaultManager(int32_t maxTextureSize = 0)
{
    auto manager = std::make_unique<TTextureManager>();
    TIniFile ini("");
    if (maxTextureSize > 0) ini.WriteString("Textures", "MaxTextureSize", std::to_string(maxTextureSize));
    manager->LoadSettings(ini);
    return manager;
}

// Level 0 of the bound 2-D texture (or of a cube face), BGRA.
std::vector<uint8_t> ReadTexture(GLenum target, int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

TEST(TTextureManager, CacheKeysCarryTheOptionsButNotTheResizing)
{
    struct TCase {
        bool Mipmap, DisableCompression;
        int32_t Anisotropy;
        const char* Key;
    };
    const TCase cases[] = {
        {true, false, 0, "100Data/a.tga"},
        {false, false, 0, "000Data/a.tga"},
        {true, true, 0, "110Data/a.tga"},
        {true, false, 8, "108Data/a.tga"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TTextureManager::CacheKey(c.Mipmap, c.DisableCompression, c.Anisotropy, "Data/a.tga"), c.Key);
}

TEST(TTextureManager, ResizeToLimitShrinksEachSideOnItsOwn)
{
    MaterialTest::TLogCapture log;
    TTextureManager manager;
    manager.MaxTextureSize = 16;
    struct TCase {
        int32_t Width, Height;
        bool Suppressed;
        int32_t ExpectedWidth, ExpectedHeight;
    };
    const TCase cases[] = {
        {32, 16, false, 16, 16}, {32, 8, false, 16, 8},  // a wide image stays wide
        {8, 32, false, 8, 16},                           // and a tall one tall
        {64, 64, false, 16, 16}, {16, 16, false, 16, 16}, {8, 4, false, 8, 4}, {64, 64, true, 64, 64},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        log.Lines.clear();
        auto image = SolidImage(c.Width, c.Height, 10, 20, 30, 40, 2);
        image->ResizingSuppressed = c.Suppressed;
        manager.ResizeToLimit(*image, "a.tga");
        EXPECT_EQ(image->Width, c.ExpectedWidth);
        EXPECT_EQ(image->Height, c.ExpectedHeight);
        ASSERT_EQ(image->Pixels.size(), size_t(c.ExpectedWidth * c.ExpectedHeight * 4 * 2));
        EXPECT_EQ(image->Pixels.back(), 40);  // both layers scaled, colours kept
        const bool resized = c.Width != c.ExpectedWidth || c.Height != c.ExpectedHeight;
        EXPECT_EQ(
            log.Has("TTextureManager: Resizing texture (" + std::to_string(c.Width) + " x " + std::to_string(c.Height) +
                    " --> " + std::to_string(c.ExpectedWidth) + " x " + std::to_string(c.ExpectedHeight) + "): a.tga"),
            resized);
    }
    // Before the settings are read there is no limit.
    manager.MaxTextureSize = 0;
    auto image = SolidImage(32, 32, 1, 2, 3, 4);
    manager.ResizeToLimit(*image, "b.tga");
    EXPECT_EQ(image->Width, 32);
}

TEST(TTextureManager, LoadSettingsDefaultsAndUnknownPixelTransferMode)
{
    TTextureManager manager;
    EXPECT_EQ(manager.Scale.x, 0);  // zero until the settings are read
    TIniFile ini("");
    ini.WriteString("Textures", "Scale_G", "1.5");
    ini.WriteString("Textures", "BloomBias_B", "0.25");
    ini.WriteString("Textures", "MaxTextureSize", "512");
    manager.LoadSettings(ini);
    EXPECT_FLOAT_EQ(manager.Bias.x, 0.05f);
    EXPECT_FLOAT_EQ(manager.Scale.x, 1.1f);
    EXPECT_FLOAT_EQ(manager.Scale.y, 1.5f);
    EXPECT_FLOAT_EQ(manager.BloomBias.z, 0.25f);
    EXPECT_FLOAT_EQ(manager.BloomScale.z, 1.1f);
    EXPECT_EQ(manager.MaxTextureSize, 512);

    manager.PixelTransferMode = 3;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.ApplyPixelTransfer(); }),
              "TTextureManager.ApplyPixelTransfer: unknown pixel transfer mode");
}

// Compression off, as Engine.ini has it by default, so that texels read back
// exactly.
class TTextureManagerGL : public MaterialTest::TGLTest {
protected:
    void SetUp() override
    {
        MaterialTest::TGLTest::SetUp();
        SavedFlags = GLExt;
        GLExt.ARB_texture_compression = false;
    }
    void TearDown() override
    {
        GLExt = SavedFlags;
        MaterialTest::TGLTest::TearDown();
    }

    TGLExtensionFlags SavedFlags;
    TTempFolder Dir{"image"};
    MaterialTest::TLogCapture Log;
};

TEST_F(TTextureManagerGL, UploadsReadBackAndTheCacheSharesByKey)
{
    auto image = ImageTest::CountingImage(ImageFormatBGRA, 4, 2);
    const std::string file = Dir.Path("count.tga");
    image->SaveTGA(file);
    auto manager = DefaultManager();
    {
        TTextureRef plain = manager->GetTexture(file, false, true, 0, false);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(Log.Has("TextureManager: Loading " + file));
        EXPECT_EQ(plain->GetWidth(), 4);
        EXPECT_EQ(plain->GetHeight(), 2);
        plain->Bind();
        EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, 4, 2), image->Pixels);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);

        TTextureRef again = manager->GetTexture(file, false, true, 0, true);
        TTextureRef mipmapped = manager->GetTexture(file, true, true, 0, false);
        TTextureRef own = manager->FindOrLoadTexture(file);
        TTextureRef ownAgain = manager->FindOrLoadTexture(file);
        EXPECT_EQ(again, plain);  // suppressResize is not part of the key
        EXPECT_FALSE(mipmapped == plain);
        EXPECT_FALSE(own == plain);
        EXPECT_FALSE(own == mipmapped);
        EXPECT_EQ(ownAgain, own);
        EXPECT_EQ(manager->GetCount(), 3);
        mipmapped->Bind();
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, 4, 2), image->Pixels);

        // Rows of 6 bytes: uploaded without the driver's 4-byte row padding.
        auto narrow = ImageTest::CountingImage(ImageFormatBGR, 2, 2);
        TTextureRef fromImage = manager->CreateTextureFromImage(*narrow);
        fromImage->Bind();
        std::vector<uint8_t> texels(12);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels, narrow->Pixels);
        GLint unpack = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(unpack, 4);  // the client state is restored

        manager->Lock();
    }
    // Locked: unused textures stay cached until Unlock.
    EXPECT_TRUE(Log.Has("TextureManager: Locked"));
    EXPECT_EQ(manager->GetCount(), 3);
    manager->Unlock();
    EXPECT_TRUE(Log.Has("TextureManager: UnLocked"));
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_TRUE(Log.Has("TTexture: Destroying texture: 010" + file));
    EXPECT_TRUE(Log.Has("TTexture: Destroying texture: " + file));
}

TEST_F(TTextureManagerGL, PixelTransferModesAdjustColourButNotAlpha)
{
    const std::string file = Dir.Path("grey.tga");
    SolidImage(2, 2, 0, 128, 255, 77)->SaveTGA(file);
    auto manager = DefaultManager();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        manager->PixelTransferMode = mode;
        if (mode == 2) {
            manager->BloomBias = TVec3{0, 0.5f, 0};
            manager->BloomScale = TVec3{1, 1, 1};
        }
        TTextureRef texture = manager->GetTexture(file, false, true, mode, false);
        texture->Bind();
        const std::vector<uint8_t> texel = ReadTexture(GL_TEXTURE_2D, 2, 2);
        // Stored B, G, R, A.
        const int expected[3][4] = {{0, 128, 255, 77}, {13, 154, 255, 77}, {0, 255, 255, 77}};
        EXPECT_NEAR(texel[0], expected[mode][0], 1);
        EXPECT_NEAR(texel[1], expected[mode][1], 1);  // 0.5 x 1.1 + 0.05 = 0.6 in mode 1
        EXPECT_EQ(texel[2], expected[mode][2]);       // clamped at 1
        EXPECT_EQ(texel[3], expected[mode][3]);
    }
    GLfloat scale = 0, bias = 1;
    glGetFloatv(GL_GREEN_SCALE, &scale);
    glGetFloatv(GL_GREEN_BIAS, &bias);
    EXPECT_EQ(scale, 1.0f);  // the upload's settings are popped again
    EXPECT_EQ(bias, 0.0f);
}

TEST_F(TTextureManagerGL, AnAnimatedAtexCyclesItsLayersOnItsTimer)
{
    std::vector<uint8_t> pixels;
    for (uint8_t layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {uint8_t(layer * 100), 0, 0, 255});
    ImageTest::TAtexHeader header;
    header.LayerCount = 3;
    header.Mipmap = 0;
    const std::string file = Dir.Path("anim.atex");
    ImageTest::WriteBytes(file, ImageTest::AtexBytes(header, pixels));

    auto manager = DefaultManager();
    TTextureRef texture = manager->FindOrLoadTexture(file);
    auto* anim = dynamic_cast<TAnimTexture*>(texture.Get());
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->FrameCount, 3);
    ASSERT_EQ(anim->TextureNames.size(), 3u);
    EXPECT_NE(anim->TextureNames[0], anim->TextureNames[1]);

    TTimeManager timeManager;
    timeManager.RegisterAnim(anim, 0);
    timeManager.AddTimer(anim, 1, 0.1f, 0);
    const uint8_t expectedBlue[] = {0, 100, 200, 0, 100};
    for (uint8_t blue : expectedBlue) {
        SCOPED_TRACE(anim->CurrentFrame);
        texture->Bind();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), anim->TextureNames[size_t(anim->CurrentFrame)]);
        EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, 2, 2)[0], blue);
        timeManager.UpdateTimers(0, 0.05f);  // the per-step call alone changes nothing
        EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, 2, 2)[0], blue);
        timeManager.UpdateTimers(0, 0.06f);
    }
    timeManager.UnregisterAnim(anim);
}

TEST_F(TTextureManagerGL, UnusableImagesAreErrorsAndNothingIsCached)
{
    auto manager = DefaultManager();
    ImageTest::TAtexHeader header;
    header.Format = ImageFormatTwoByte;
    const std::string twoBytes = Dir.Path("two.atex");
    ImageTest::WriteBytes(twoBytes, ImageTest::AtexBytes(header, std::vector<uint8_t>(2 * 2 * 2, 7)));
    const std::string message = ErrorOf<EEngineError>([&] { manager->FindOrLoadTexture(twoBytes); });
    EXPECT_THAT(message, HasSubstr(twoBytes));
    EXPECT_THAT(message, HasSubstr("2 bytes per pixel"));

    const std::string odd = Dir.Path("odd.tga");
    SolidImage(3, 2, 1, 2, 3, 4)->SaveTGA(odd);
    // A data error naming the file, not the upload's assertion.
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager->GetTexture(odd, false, false, 0, false); }),
              "Texture must be 2^n X 2^n (" + odd + ")");

    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { manager->FindOrLoadTexture(Dir.Path("none.tga")); }),
              "File not found: " + Dir.Path("none.tga"));
    EXPECT_EQ(manager->GetCount(), 0);
}

TEST_F(TTextureManagerGL, PlainUploadAndTooLargeImages)
{
    const std::string file = Dir.Path("big.tga");
    SolidImage(64, 16, 9, 8, 7, 255)->SaveTGA(file);
    ImageTest::WriteText(Dir.Path("big.metadata"), "mipmap = 1\nanisotropy = 4\n");
    auto manager = DefaultManager(32);
    manager->PlainUpload = true;
    TTextureRef texture = manager->FindOrLoadTexture(file);
    manager->PlainUpload = false;
    EXPECT_TRUE(Log.Has("TTextureManager: Resizing texture (64 x 16 --> 32 x 16): big.tga"));
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 16);
    texture->Bind();
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);  // no mipmaps, whatever the metadata asked
    EXPECT_EQ(manager->FindOrLoadTexture(file), texture);

    // An image in memory: shrunk into a copy, the caller's image unchanged.
    auto image = SolidImage(8, 64, 1, 2, 3, 4);
    TTextureRef fromImage = manager->CreateTextureFromImage(*image);
    EXPECT_EQ(fromImage->GetWidth(), 8);
    EXPECT_EQ(fromImage->GetHeight(), 32);
    EXPECT_EQ(image->Width, 8);
    EXPECT_EQ(image->Height, 64);
    EXPECT_EQ(manager->GetCount(), 1);  // not registered
}

TEST_F(TTextureManagerGL, CubeMapFacesAndSideSizes)
{
    const char* names[] = {"left", "right", "top", "bottom", "front", "back"};
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(Dir.Path(std::string(names[i]) + ".tga"));
        SolidImage(8, 8, uint8_t(i * 40), 0, 0, 255)->SaveTGA(files.back());
    }
    auto manager = DefaultManager();
    TTextureRef cube = manager->GetCubeMap(files[0], files[1], files[2], files[3], files[4], files[5]);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->GetWidth(), 8);
    EXPECT_EQ(manager->GetCount(), 0);
    cube->Bind();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(GLuint(bound), dynamic_cast<TCubeMap*>(cube.Get())->TextureName);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_R));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    const GLenum faces[] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                            GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadTexture(faces[i], 8, 8)[0], i * 40) << names[i];
    cube->Unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glEnable(GL_TEXTURE_2D);

    SolidImage(4, 4, 0, 0, 0, 255)->SaveTGA(files[4]);
    EXPECT_EQ(
        ErrorOf<EEngineError>([&] { manager->GetCubeMap(files[0], files[1], files[2], files[3], files[4], files[5]); }),
        "TCubeMap.Load: different cube map side sizes. ");
}

TEST_F(TTextureManagerGL, TheDemoTexturesLoad)
{
    const std::string folder = std::string(SEAWAY_DEMO_DIR) + "/Data/Textures/";
    auto manager = DefaultManager();
    TTextureRef checker = manager->FindOrLoadTexture(folder + "Checker.tga");
    EXPECT_EQ(checker->GetWidth(), 64);
    TTextureRef noise = manager->FindOrLoadTexture(folder + "Noise.tga");
    EXPECT_EQ(noise->GetHeight(), 64);
    TTextureRef sky = manager->GetCubeMap(folder + "SkyLeft.tga", folder + "SkyRight.tga", folder + "SkyTop.tga",
                                          folder + "SkyBottom.tga", folder + "SkyFront.tga", folder + "SkyBack.tga");
    EXPECT_EQ(sky->GetWidth(), 32);
}
