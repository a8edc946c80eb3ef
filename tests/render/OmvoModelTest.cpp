#include "render/OmvoModel.h"

#include "ModelTestSupport.h"
#include "core/EngineError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

using namespace ModelTest;

namespace {

TModelGeometry PointsGeometry(const std::vector<std::array<float, 3>>& points)
{
    TModelGeometry geometry;
    geometry.VertexType = vtV3;
    for (const auto& p : points) geometry.Vertices.insert(geometry.Vertices.end(), p.begin(), p.end());
    return geometry;
}

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

}  // namespace

TEST(TOmvoModelFile, ReadsTheSubMeshesAndBothArrays)
{
    TModelFolder folder;
    const TModelGeometry geometry = StripGeometry(4, vtT2N3V3);
    WriteOboFile(folder.Path("Crate.obo"), geometry);
    // Ranges may share triangles; nothing checks that.
    WriteOmvoDescription(folder.Path("Crate.am"),
                         {{"Lid", "Wood", "", 0, 0}, {"Box", "Wood", "crate.tga", 1, 3}, {"All", "Glow", "", 0, 3}});

    const TOmvoModelFile model(folder.Path("Crate.am"));
    EXPECT_EQ(model.GetVertexType(), vtT2N3V3);
    EXPECT_EQ(model.GetPrimitiveType(), ptTriangleList);
    ASSERT_EQ(model.GetVertexCount(), 6);
    ASSERT_EQ(model.GetIndexCount(), 12);
    EXPECT_EQ(std::memcmp(model.GetVertices(), geometry.Vertices.data(), 6 * 32), 0);
    EXPECT_EQ(std::vector<uint32_t>(model.GetIndices(), model.GetIndices() + 12), geometry.Indices);

    EXPECT_EQ(model.GetLodCount(), 1);
    EXPECT_EQ(model.GetSubSceneNodeCount(), 0);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { model.GetSubSceneNode(0); }),
              "TOmvoModelFile.GetSubSceneNode, unspported");
    // One level whatever the LOD asked for.
    ASSERT_EQ(model.GetObjectCount(3), 3);
    const struct {
        const char* Name;
        const char* Material;
        int TextureCount;
        int First, End;
    } expected[] = {{"Lid", "Wood", 0, 0, 3}, {"Box", "Wood", 1, 3, 12}, {"All", "Glow", 0, 0, 12}};
    for (int j = 0; j < 3; ++j) {
        const IVectorFileObject* object = model.GetObject(j + 1, j);
        EXPECT_EQ(object->GetName(), expected[j].Name);
        EXPECT_EQ(object->GetMaterialName(), expected[j].Material);
        EXPECT_EQ(object->GetTextureCount(), expected[j].TextureCount);
        EXPECT_EQ(object->GetFirstIndex(), expected[j].First);
        EXPECT_EQ(object->GetEndIndex(), expected[j].End);
        EXPECT_EQ(object->GetNodeName(), "");
        EXPECT_FALSE(object->GetCastShadow());
    }
    EXPECT_EQ(model.GetObject(0, 1)->GetTextureFilename(0), "crate.tga");

    const TMeshTopNodeInfo* top = model.GetTopNode();
    EXPECT_EQ(top->LodFactor, 0);
    EXPECT_TRUE(top->Parameters.empty());
    EXPECT_EQ(top->ObjectFiles[0], "");
}

TEST(TOmvoModelFile, BoundsAreTheBoxAndASphereAroundItsCentre)
{
    struct TCase {
        std::vector<std::array<float, 3>> Points;
        float Mins[3], Maxs[3], Radius;
    };
    // The sphere stays centred on the box even when the points crowd one side.
    const TCase cases[] = {
        {{{0, 0, 0}, {10, 0, 0}, {9, 1, 0}, {9, 0, 1}}, {0, 0, 0}, {10, 1, 1}, std::sqrt(25.5f)},
        {{{-2, 3, 4}}, {-2, 3, 4}, {-2, 3, 4}, 0},
        {{}, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const TCase& c : cases) {
        TModelFolder folder;
        WriteOboFile(folder.Path("P.obo"), PointsGeometry(c.Points));
        WriteOmvoDescription(folder.Path("P.am"), {});
        const TOmvoModelFile model(folder.Path("P.am"));
        TBoundsRecord bounds;
        model.GetBounds(bounds);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(bounds.Mins[k], c.Mins[k]);
            EXPECT_EQ(bounds.Maxs[k], c.Maxs[k]);
            EXPECT_EQ(model.GetTopNode()->Mins[k], c.Mins[k]);
        }
        EXPECT_FLOAT_EQ(bounds.SphereRadius, c.Radius);
    }
}

TEST(TOmvoModelFile, RefusesDamagedBufferFilesWithTheirMessages)
{
    // Layout of the valid file: magic 0-16, version 17, "V3" 21-23, V 24,
    // 4 vertices 28-75, "TRIANGLES" 76-85, T 86, 6 indices 90-113.
    const TModelGeometry geometry = StripGeometry(2, vtV3);
    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        std::string Message;  // "@" stands for the buffer file's path
    };
    const TCase cases[] = {
        {"magic", [](auto& b) { b[3] = 'X'; }, "OBO file: unknown file header (@)"},
        {"empty file", [](auto& b) { b.clear(); }, "OBO file: unknown file header (@)"},
        {"version of the other format", [](auto& b) { PutInt32(b, 17, 101); }, "OBO file: bad file version: 101 (@)"},
        {"vertex type", [](auto& b) { b[22] = '4'; }, "OBO file: Unknown vertex type: V4 (@)"},
        {"primitive type", [](auto& b) { b[84] = 'Z'; }, "OBO file: Unknown primitive type: TRIANGLEZ (@)"},
        {"cut in the vertex type", [](auto& b) { b.resize(23); },
         "@: OBO file: the file ends inside the vertex type name"},
        {"cut in the vertices", [](auto& b) { b.resize(60); }, "@: OBO file: the file ends inside the vertex array"},
        {"cut in the indices", [](auto& b) { b.resize(110); }, "@: OBO file: the file ends inside the index array"},
        {"cut before the count", [](auto& b) { b.resize(88); }, "@: OBO file: the file ends inside the triangle count"},
        {"vertex count past the end", [](auto& b) { PutInt32(b, 24, INT32_MAX); },
         "@: OBO file: the file ends inside the vertex array"},
        {"negative vertex count", [](auto& b) { PutInt32(b, 24, -1); }, "@: OBO file: bad vertex count -1"},
        {"triangle count past the end", [](auto& b) { PutInt32(b, 86, 3); },
         "@: OBO file: the file ends inside the index array"},
        {"overflowing triangle count", [](auto& b) { PutInt32(b, 86, INT32_MAX); },
         "@: OBO file: bad triangle count 2147483647"},
        {"index beyond the vertices", [](auto& b) { PutInt32(b, 98, 4); },
         "@: OBO file: index 4 at position 2 is beyond the vertex count 4"},
        {"infinite position", [](auto& b) { PutInt32(b, 44, 0x7F800000); },
         "@: OBO file: the position of vertex 1 is not finite"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModelFolder folder;
        WriteOboFile(folder.Path("M.obo"), geometry);
        WriteOmvoDescription(folder.Path("M.am"), {{"All", "M", "", 0, 1}});
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path("M.obo"));
        ASSERT_EQ(bytes.size(), 114u);
        c.Damage(bytes);
        WriteFileBytes(folder.Path("M.obo"), bytes);
        std::string message = c.Message;
        if (const size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, folder.Path("M.obo"));
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TOmvoModelFile model(folder.Path("M.am")); }), message);
    }

    TModelFolder folder;
    WriteOmvoDescription(folder.Path("M.am"), {});
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TOmvoModelFile model(folder.Path("M.am")); }),
              folder.Path("M.am") + ": Buffer object (*.obo) file not found. ");
}

TEST(TOmvoModelFile, RefusesDescriptionsThatDoNotFitTheBufferFile)
{
    const struct {
        const char* Xml;
        const char* Fault;  // expected inside the message, after the file name
    } cases[] = {
        {"<OmvoModel><SubMesh Name=\"A\"><FaceBufferInterval Start=\"1\" Stop=\"2\"/></SubMesh></OmvoModel>",
         "triangles 1 to 2 of SubMesh \"A\" are outside the 2 triangles of the buffer file"},
        {"<OmvoModel><SubMesh Name=\"A\"><FaceBufferInterval Start=\"-1\" Stop=\"0\"/></SubMesh></OmvoModel>",
         "triangles -1 to 0 of SubMesh"},
        {"<OmvoModel><SubMesh Name=\"A\"><FaceBufferInterval Start=\"2147483647\" Stop=\"2147483647\"/></SubMesh>"
         "</OmvoModel>",
         "triangles 2147483647 to 2147483647"},
        {"<OmvoModel><SubMesh Name=\"A\"><FaceBufferInterval Start=\"1\" Stop=\"-1\"/></SubMesh></OmvoModel>",
         "triangles 1 to -1"},
        {"<OmvoModel><SubMesh><FaceBufferInterval Start=\"0\" Stop=\"0\"/></SubMesh></OmvoModel>", "Name"},
        {"<Model/>", "root element is <Model>, expected <OmvoModel>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Xml);
        TModelFolder folder;
        WriteOboFile(folder.Path("M.obo"), StripGeometry(2));
        folder.WriteText("M.am", c.Xml);
        const std::string message = ErrorOf<EEngineError>([&] { TOmvoModelFile model(folder.Path("M.am")); });
        EXPECT_EQ(message.rfind(folder.Path("M.am"), 0), 0u) << message;
        EXPECT_NE(message.find(c.Fault), std::string::npos) << message;
    }
}

TEST(TOmvoModelFile, AParseErrorIsAnErrorWithTheLineAndTheReason)
{
    TModelFolder folder;
    WriteOboFile(folder.Path("M.obo"), StripGeometry(2));
    folder.WriteText("M.am", "<?xml version=\"1.0\"?>\n<OmvoModel>\n  <SubMesh Name=\"A\">\n</OmvoModel>\n");
    const std::string message = ErrorOf<EEngineError>([&] { TOmvoModelFile model(folder.Path("M.am")); });
    EXPECT_EQ(message.rfind("Can't load xml file " + folder.Path("M.am") + ", parse error at line 4, \r\nreason: ", 0),
              0u)
        << message;
    EXPECT_GT(message.size(), message.find("reason: ") + 8) << "the reason is missing";
}
