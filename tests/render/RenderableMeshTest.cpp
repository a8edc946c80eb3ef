// Runs on SDL's offscreen driver (EGL on Mesa) as the test environment sets
// it; one hidden window serves every test.
#include "render/RenderableMesh.h"

#include "ModelTestSupport.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <memory>

using namespace ModelTest;

namespace {

using TMode = TRenderableMesh::TDrawMode;

const char* ModeName(TMode mode)
{
    switch (mode) {
    case TMode::DisplayLists: return "display lists";
    case TMode::BufferObjects: return "buffer objects";
    default: return "client arrays";
    }
}

using TPixel = std::array<uint8_t, 3>;

class TRenderableMeshTest : public testing::Test {
protected:
    static constexpr int Width = 160, Height = 120;

    static void SetUpTestSuite()
    {
        Context = std::make_unique<TGLContext>("Meshes", Width, Height);
        BufferObjectsOffered = GLExt.ARB_vertex_buffer_object;
    }
    static void TearDownTestSuite() { Context.reset(); }

    void SetUp() override
    {
        Context->MakeCurrent();
        SavedDisplayLists = UseDisplayLists;
        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    void TearDown() override
    {
        UseDisplayLists = SavedDisplayLists;
        GLExt.ARB_vertex_buffer_object = BufferObjectsOffered;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // The modes this driver can run.
    static std::vector<TMode> Modes()
    {
        std::vector<TMode> modes = {TMode::DisplayLists, TMode::ClientArrays};
        if (BufferObjectsOffered) modes.push_back(TMode::BufferObjects);
        return modes;
    }
    static void SelectMode(TMode mode)
    {
        UseDisplayLists = mode == TMode::DisplayLists;
        GLExt.ARB_vertex_buffer_object = mode == TMode::BufferObjects;
    }

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // x, y in 0-1 of the viewport.
    static TPixel PixelAt(float x, float y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(int(x * (Width - 1)), int(y * (Height - 1)), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    static void DrawAll(IRenderableMesh& mesh)
    {
        mesh.BeginRender();
        for (int32_t i = 0; i < mesh.GetSubMeshCount(); ++i) mesh.GetSubMesh(i)->Draw();
        mesh.EndRender();
    }

    static inline std::unique_ptr<TGLContext> Context;
    static inline bool BufferObjectsOffered = false;
    bool SavedDisplayLists = false;
};

// The coloured square of ModelTestSupport.h as one LOD with one object.
std::unique_ptr<TVectorFileData> SquareData(bool indexed)
{
    const TModelGeometry geometry = SquareGeometry();
    auto data = std::make_unique<TVectorFileData>();
    data->VertexType = geometry.VertexType;
    if (indexed) {
        data->Vertices.resize(geometry.Vertices.size() * 4);
        std::memcpy(data->Vertices.data(), geometry.Vertices.data(), data->Vertices.size());
        data->VertexCount = 4;
        data->Indices = geometry.Indices;
        data->IndexCount = 6;
    } else {
        // The same two triangles spelled out vertex by vertex.
        for (uint32_t index : geometry.Indices) {
            const auto* vertex = reinterpret_cast<const uint8_t*>(geometry.Vertices.data() + index * 8);
            data->Vertices.insert(data->Vertices.end(), vertex, vertex + 32);
        }
        data->VertexCount = 6;
    }
    data->LodCount = 1;
    data->ObjectCounts = {1};
    data->Objects.resize(1);
    auto object = std::make_unique<TVectorFileObject>();
    object->Name = "Square";
    object->EndIndex = 6;
    data->Objects[0].push_back(std::move(object));
    data->Bounds.Maxs[0] = data->Bounds.Maxs[1] = 1;
    return data;
}

}  // namespace

TEST_F(TRenderableMeshTest, GetDataGivesBackTheLoadedBytesInEveryMode)
{
    TModelFolder folder;
    std::filesystem::copy_file(SEAWAY_FIXTURES_DIR "/models/Buoy.ent", folder.Path("Buoy.ent"));
    const TModelGeometry geometry = StripGeometry(6, vtT2T2N3V3);
    WriteBobFile(folder.Path("Buoy.bob"), geometry, geometry.CalcBounds());
    const TVectorFileDataRef loaded = LoadModelFile(folder.Path("Buoy.ent"));

    for (const TMode mode : Modes()) {
        SCOPED_TRACE(ModeName(mode));
        SelectMode(mode);
        const TRenderableMeshRef mesh(new TRenderableMesh(*loaded));
        auto* renderable = static_cast<TRenderableMesh*>(mesh.Get());
        EXPECT_EQ(renderable->GetDrawMode(), mode);
        const TVectorFileDataRef data = mesh->GetData();

        ASSERT_EQ(data->GetVertexCount(), loaded->GetVertexCount());
        ASSERT_EQ(data->GetIndexCount(), loaded->GetIndexCount());
        EXPECT_EQ(std::memcmp(data->GetVertices(), loaded->GetVertices(), size_t(loaded->GetVertexCount()) * 40), 0);
        EXPECT_EQ(std::memcmp(data->GetIndices(), loaded->GetIndices(), size_t(loaded->GetIndexCount()) * 4), 0);
        EXPECT_EQ(data->GetVertexType(), vtT2T2N3V3);
        EXPECT_EQ(data->GetPrimitiveType(), ptTriangleList);

        ASSERT_EQ(data->GetLodCount(), 2);
        for (int32_t lod = 0; lod < 2; ++lod) {
            ASSERT_EQ(data->GetObjectCount(lod), loaded->GetObjectCount(lod));
            for (int32_t j = 0; j < loaded->GetObjectCount(lod); ++j) {
                const IVectorFileObject* a = data->GetObject(lod, j);
                const IVectorFileObject* b = loaded->GetObject(lod, j);
                EXPECT_EQ(a->GetName(), b->GetName());
                EXPECT_EQ(a->GetMaterialName(), b->GetMaterialName());
                EXPECT_EQ(a->GetNodeName(), b->GetNodeName());
                EXPECT_EQ(a->GetFirstIndex(), b->GetFirstIndex());
                EXPECT_EQ(a->GetEndIndex(), b->GetEndIndex());
                EXPECT_EQ(a->GetCastShadow(), b->GetCastShadow());
                ASSERT_EQ(a->GetTextureCount(), b->GetTextureCount());
                for (int32_t t = 0; t < a->GetTextureCount(); ++t)
                    EXPECT_EQ(a->GetTextureFilename(t), b->GetTextureFilename(t));
            }
        }
        ASSERT_EQ(data->GetSubSceneNodeCount(), 3);
        EXPECT_EQ(data->GetSubSceneNode(1)->Name, "Lamp");
        EXPECT_EQ(data->GetSubSceneNode(1)->ParentName, "Mast");
        EXPECT_EQ(data->GetTopNode()->Parameters, loaded->GetTopNode()->Parameters);
        TBoundsRecord a, b;
        data->GetBounds(a);
        loaded->GetBounds(b);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(a.Mins[k], b.Mins[k]);
            EXPECT_FLOAT_EQ(a.Maxs[k], b.Maxs[k]);
        }
        EXPECT_EQ(a.SphereRadius, b.SphereRadius);
        EXPECT_FALSE(renderable->VertexBufferStillMapped());
        EXPECT_FALSE(renderable->IndexBufferStillMapped());
    }
}

TEST_F(TRenderableMeshTest, DrawsInEveryModeAndKeepsTheCurrentColour)
{
    for (const TMode mode : Modes())
        for (const bool indexed : {true, false}) {
            SCOPED_TRACE(std::string(ModeName(mode)) + (indexed ? ", indexed" : ", not indexed"));
            SelectMode(mode);
            const TRenderableMeshRef mesh(new TRenderableMesh(*SquareData(indexed)));
            Clear();
            glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
            DrawAll(*mesh.Get());

            // The vertex colours: red 0 at x = 0 rising to 0.75 at the top
            // left corner, green 0.5, blue 1.
            const TPixel centre = PixelAt(0.5f, 0.5f);
            EXPECT_NEAR(centre[1], 128, 2);
            EXPECT_NEAR(centre[2], 255, 2);
            EXPECT_GT(PixelAt(0.05f, 0.95f)[0], 150) << "vertex 3 is the reddest";
            GLfloat colour[4] = {};
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_FLOAT_EQ(colour[0], 0.2f);
            EXPECT_FLOAT_EQ(colour[1], 0.4f);
            EXPECT_FLOAT_EQ(colour[2], 0.6f);
            EXPECT_FLOAT_EQ(colour[3], 0.8f);
        }
}

TEST_F(TRenderableMeshTest, BufferObjectsStayUnboundOutsideBeginAndEnd)
{
    if (!BufferObjectsOffered) GTEST_SKIP() << "no GL_ARB_vertex_buffer_object";
    SelectMode(TMode::BufferObjects);
    const TRenderableMeshRef mesh(new TRenderableMesh(*SquareData(true)));
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    DrawAll(*mesh.Get());
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);

    // Client-array drawing elsewhere reads client memory, not the mesh's
    // buffers: a white triangle over the left half.
    const GLfloat triangle[] = {0, 0, 0, 0.5f, 0, 0, 0, 1, 0};
    const GLuint order[] = {0, 1, 2};
    Clear();
    glColor3f(1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, triangle);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, order);
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(PixelAt(0.1f, 0.2f), (TPixel{255, 255, 255}));
    EXPECT_EQ(PixelAt(0.8f, 0.8f), (TPixel{0, 0, 0}));
}

TEST_F(TRenderableMeshTest, RefusesDataItCannotDraw)
{
    SelectMode(TMode::ClientArrays);
    const struct {
        const char* Name;
        void (*Damage)(TVectorFileData&);
        const char* Message;
    } cases[] = {
        {"vertex type", [](TVectorFileData& d) { d.VertexType = 6; }, "Unknown vertex type! "},
        {"primitive type", [](TVectorFileData& d) { d.PrimitiveType = 2; },
         "TRenderableMesh.Create: unknown primitive type 2"},
        {"range past the indices", [](TVectorFileData& d) { d.Objects[0][0]->EndIndex = 7; },
         "TRenderableMesh.Create: sub-mesh \"Square\" of LOD 0 addresses 0 to 7, outside 0 to 6"},
        {"index past the vertices", [](TVectorFileData& d) { d.Indices[4] = 4; },
         "TRenderableMesh.Create: index 4 at position 4 is beyond the vertex count 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto data = SquareData(true);
        c.Damage(*data);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TRenderableMesh mesh(*data); }), c.Message);
    }
    // The vertex type's top bit plays no part.
    const auto data = SquareData(true);
    data->VertexType = vtT2C3V3 | 0x80;
    EXPECT_EQ(TRenderableMesh(*data).GetVertexType(), vtT2C3V3);
}

TEST_F(TRenderableMeshTest, DataWithoutLevelsOfDetailHasNoSubMeshes)
{
    auto data = SquareData(true);
    data->LodCount = 0;
    data->ObjectCounts.clear();
    data->Objects.clear();
    for (const TMode mode : Modes()) {
        SelectMode(mode);
        const TRenderableMesh mesh(*data);
        EXPECT_EQ(mesh.GetSubMeshCount(), 0);
        EXPECT_EQ(mesh.GetModelInfo()->LodCount, 0);
        EXPECT_EQ(mesh.GetModelInfo()->Size.x, 1);
        EXPECT_EQ(mesh.GetModelInfo()->Centre.y, 0.5f);
    }
}

TEST_F(TRenderableMeshTest, DrawsTheDemoBoat)
{
    const TVectorFileDataRef data = LoadModelFile(SEAWAY_DEMO_DIR "/generic/Models/Boat.ent");
    const TRenderableMeshRef mesh(new TRenderableMesh(*data));
    ASSERT_GE(mesh->GetSubMeshCount(), 3);

    // From the port side: X to the right, Z up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3.5, 3.5, -2.625, 2.625, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);
    glEnable(GL_DEPTH_TEST);
    Clear();

    mesh->BeginRender();
    for (int32_t i = 0; i < mesh->GetSubMeshCount(); ++i) {
        const TRenderableSubMesh* subMesh = mesh->GetSubMesh(i);
        if (subMesh->GetSubModelInfo()->Lod != 0) continue;
        const std::string& material = subMesh->GetSubModelInfo()->MaterialName;
        glColor3f(material == "BoatHull" ? 1.f : 0.f, material == "BoatDeck" ? 1.f : 0.f,
                  material == "BoatGlass" ? 1.f : 0.f);
        subMesh->Draw();
    }
    mesh->EndRender();
    glDisable(GL_DEPTH_TEST);

    // Viewport fractions of world points (x, z).
    auto at = [](float x, float z) { return PixelAt((x + 3.5f) / 7.0f, (z + 2.625f) / 5.25f); };
    EXPECT_EQ(at(0.0f, -0.2f), (TPixel{255, 0, 0})) << "hull side";
    EXPECT_EQ(at(-2.5f, 0.1f), (TPixel{255, 0, 0})) << "hull near the transom";
    EXPECT_EQ(at(-0.6f, 0.6f), (TPixel{0, 255, 0})) << "cabin wall";
    EXPECT_EQ(at(-0.6f, 1.05f), (TPixel{0, 0, 255})) << "side window";
    EXPECT_EQ(at(0.0f, 2.3f), (TPixel{0, 0, 0})) << "above the cabin";
    EXPECT_EQ(at(3.3f, 0.0f), (TPixel{0, 0, 0})) << "ahead of the bow";
    EXPECT_EQ(at(0.0f, -0.9f), (TPixel{0, 0, 0})) << "below the keel";
}
