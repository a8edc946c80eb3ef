// The island drawn tile by tile at mixed levels from a low oblique camera,
// through client memory and through vertex buffers. With SEAWAY_SAVE_IMAGES
// set, the frame is kept there as "GroundIslandMixedLevels.tga".
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/Frustum.h"
#include "core/ImageFileData.h"
#include "environment/Ground.h"
#include "environment/GroundTestSupport.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

constexpr int Side = 256;

class TCameraGroundHost : public IGroundHost {
public:
    TVec3 CameraPosition{};
    bool VertexBuffers = false;
    bool GetCamera(TVec3& position, float& lodFactor) const override
    {
        position = CameraPosition;
        lodFactor = std::tan(30.0f * 3.14159265f / 180.0f);
        return true;
    }
    float GetWaterLevelHeight() const override { return 0; }
    bool UseVertexBuffers() const override { return VertexBuffers; }
    bool UseCompiledVertexArrays() const override { return true; }
    int BeginMemoryRender(int) override { return 0; }
    void EndMemoryRender(int) override {}
};

class TGroundDrawTest : public TGLContextTest {
protected:
    TGroundDrawTest() : TGLContextTest("GroundDraw", Side, Side) {}

    // A checker of two greens, neither of them the background's magenta.
    GLuint MakeCheckerTexture()
    {
        std::vector<uint8_t> rgb(8 * 8 * 3);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = &rgb[size_t(y * 8 + x) * 3];
                const bool dark = (x + y) % 2 != 0;
                p[0] = dark ? 40 : 120;
                p[1] = dark ? 120 : 220;
                p[2] = dark ? 40 : 90;
            }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return name;
    }

    // Low over the south-west of the island, looking across it.
    void LoadCamera(TCameraGroundHost& host, TFrustum& frustum)
    {
        host.CameraPosition = TVec3{260, 300, 70};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 1, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(host.CameraPosition.x, host.CameraPosition.y, host.CameraPosition.z, 1300, 1400, 0, 0, 0, 1);
        UpdateFrustumFromGL(frustum);
    }

    // The selected tiles drawn through SetupTexGen on a magenta background.
    std::vector<uint8_t> DrawFrame(TGround& ground, GLuint texture)
    {
        glViewport(0, 0, Side, Side);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        ground.SetupTexGen(0, 0, 0, 64);
        ground.DrawVisibleTiles(false);
        ground.RestoreTexGen();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        std::vector<uint8_t> rgb(size_t(Side) * Side * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Side, Side, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    static bool IsBackground(const std::vector<uint8_t>& rgb, int x, int y)
    {
        const uint8_t* p = &rgb[size_t(y * Side + x) * 3];
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    }

    // Background pixels between the lowest and the highest terrain pixel of
    // a column: a crack. Over a heightfield seen from above it, everything
    // below the top of the terrain in a column is terrain.
    static int HolesInsideOutline(const std::vector<uint8_t>& rgb)
    {
        int holes = 0;
        for (int x = 0; x < Side; ++x) {
            int low = -1, high = -1;
            for (int y = 0; y < Side; ++y)
                if (!IsBackground(rgb, x, y)) {
                    if (low < 0) low = y;
                    high = y;
                }
            for (int y = low + 1; low >= 0 && y < high; ++y) holes += IsBackground(rgb, x, y) ? 1 : 0;
        }
        return holes;
    }

    static void SaveFrame(const std::vector<uint8_t>& rgb, const std::string& name)
    {
        const std::string fileName = PictureFileName(name);
        if (fileName.empty()) return;
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = image.Height = Side;
        image.Pixels.resize(rgb.size());
        // GL reads bottom-up; the image's rows run top-down.
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const uint8_t* from = &rgb[size_t((Side - 1 - y) * Side + x) * 3];
                uint8_t* to = &image.Pixels[size_t(y * Side + x) * 3];
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        image.SaveTGA(fileName);
    }
};

TEST_F(TGroundDrawTest, IslandAtMixedLevelsHasNoCracksAndBothPathsDrawTheSame)
{
    TCameraGroundHost host;
    auto ground = ground_test::MakeIsland();
    ground->Host = &host;
    ground->LodErrorThreshold = 0.002f;
    TFrustum frustum;
    LoadCamera(host, frustum);
    ground->SelectVisibleTiles(host.CameraPosition, frustum, true, false);
    ASSERT_GT(ground->GetVisibleCount(), 8);
    std::set<int32_t> levels;
    for (int i = 0; i < ground->GetVisibleCount(); ++i) levels.insert(ground->GetVisibleTile(i)->Level);
    EXPECT_GE(levels.size(), 3u) << "the view should mix levels";

    const GLuint texture = MakeCheckerTexture();
    const std::vector<uint8_t> clientFrame = DrawFrame(*ground, texture);
    SaveFrame(clientFrame, "GroundIslandMixedLevels.tga");
    int terrain = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) terrain += IsBackground(clientFrame, x, y) ? 0 : 1;
    EXPECT_GT(terrain, Side * Side / 3);
    EXPECT_EQ(HolesInsideOutline(clientFrame), 0);

    // Drawn nearest first.
    for (int i = 1; i < ground->GetVisibleCount(); ++i)
        EXPECT_LE(ground->GetVisibleTile(i - 1)->CameraDistance, ground->GetVisibleTile(i)->CameraDistance);

    ASSERT_TRUE(GLExt.ARB_vertex_buffer_object);
    host.VertexBuffers = true;
    auto buffered = ground_test::MakeIsland();
    buffered->Host = &host;
    buffered->PrepareGround(false, "");
    ASSERT_TRUE(buffered->UsesVertexBuffers);
    buffered->LodErrorThreshold = ground->LodErrorThreshold;
    buffered->SelectVisibleTiles(host.CameraPosition, frustum, true, false);
    EXPECT_EQ(DrawFrame(*buffered, texture), clientFrame);
    buffered->Clear();
    glDeleteTextures(1, &texture);
}

TEST_F(TGroundDrawTest, LightmapPassRestoresTheTextureStateOfItsUnit)
{
    TCameraGroundHost host;
    auto ground = ground_test::MakeIsland();
    ground->Host = &host;
    TFrustum frustum;
    LoadCamera(host, frustum);
    ground->SelectVisibleTiles(host.CameraPosition, frustum, true, false);
    ASSERT_TRUE(GLExt.ARB_multitexture);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    GL.ActiveTextureARB(GL_TEXTURE1_ARB);
    ground->DrawVisibleTiles(true);  // no tile has a lightmap: texturing off on unit 2 while drawing
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glDisable(GL_TEXTURE_2D);
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_FALSE(ground->Drawing);
}

}  // namespace
