#include "render/BrinovaleModel.h"

#include "ModelTestSupport.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <numbers>

using namespace ModelTest;

namespace {

// The shader-objects flag set for one test, as the driver would.
class TShaderObjects {
public:
    explicit TShaderObjects(bool offered) : Saved(GLExt.ARB_shader_objects) { GLExt.ARB_shader_objects = offered; }
    ~TShaderObjects() { GLExt.ARB_shader_objects = Saved; }

private:
    bool Saved;
};

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A description with the same content for every version: each version must
// read only what belongs to it.
std::string VersionedXml(int version)
{
    return "<BrinovaleModel Version=\"" + std::to_string(version) +
           "\">"
           "<TopNode LodFactor=\"0.5\">"
           "<BoundingObjects SphereRadius=\"1\"><Mins X=\"0\" Y=\"0\" Z=\"0\"/><Maxs X=\"1\" Y=\"1\" Z=\"1\"/>"
           "</BoundingObjects>"
           "<Node Name=\"N\" LodFactor=\"0.25\"><Translation X=\"1\" Y=\"2\" Z=\"3\"/>"
           "<Rotation AxisX=\"0\" AxisY=\"0\" AxisZ=\"1\" Angle=\"90\"/>"
           "<BoundingObjects SphereRadius=\"1\"><Mins X=\"0\" Y=\"0\" Z=\"0\"/><Maxs X=\"1\" Y=\"1\" Z=\"1\"/>"
           "</BoundingObjects></Node>"
           "</TopNode>"
           "<Details><Lod>"
           "<SubMesh Name=\"Shadowed\" NodeName=\"N\" CastShadow=\"True\"><MaterialName>M</MaterialName>"
           "<FaceBufferInterval Start=\"6\" Stop=\"12\"/><IndexBufferInterval Start=\"6\" Stop=\"12\"/></SubMesh>"
           "<SubMesh Name=\"Plain\" NodeName=\"\"><MaterialName>M</MaterialName>"
           "<FaceBufferInterval Start=\"6\" Stop=\"12\"/><IndexBufferInterval Start=\"6\" Stop=\"12\"/></SubMesh>"
           "</Lod></Details>"
           "</BrinovaleModel>";
}

}  // namespace

TEST(TBrinovaleModelFile, EachDescriptionVersionReadsItsOwnItems)
{
    const struct {
        int Version;
        float TopLodFactor, NodeLodFactor;
        int First, End;
        bool CastShadow;
    } cases[] = {
        {1, 1.0f, 1.0f, 18, 39, false},
        {101, 0.5f, 0.25f, 18, 39, false},
        {102, 0.5f, 0.25f, 6, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version);
        TModelFolder folder;
        const TModelGeometry geometry = StripGeometry(14);
        WriteBobFile(folder.Path("M.bob"), geometry, geometry.CalcBounds());
        folder.WriteText("M.ent", VersionedXml(c.Version));

        const TBrinovaleModelFile model(folder.Path("M.ent"));
        EXPECT_EQ(model.GetVersion(), c.Version);
        EXPECT_EQ(model.GetTopNode()->LodFactor, c.TopLodFactor);
        ASSERT_EQ(model.GetSubSceneNodeCount(), 1);
        EXPECT_EQ(model.GetSubSceneNode(0)->LodFactor, c.NodeLodFactor);
        ASSERT_EQ(model.GetLodCount(), 1);
        ASSERT_EQ(model.GetObjectCount(0), 2);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(model.GetObject(0, j)->GetFirstIndex(), c.First);
            EXPECT_EQ(model.GetObject(0, j)->GetEndIndex(), c.End);
        }
        EXPECT_EQ(model.GetObject(0, 0)->GetCastShadow(), c.CastShadow);
        EXPECT_FALSE(model.GetObject(0, 1)->GetCastShadow());
        EXPECT_EQ(model.GetObject(0, 0)->GetNodeName(), "N");
    }
}

TEST(TBrinovaleModelFile, ReadsTheNodeTreeInPreOrderWithAnglesInRadians)
{
    TModelFolder folder;
    std::filesystem::copy_file(SEAWAY_FIXTURES_DIR "/models/Buoy.ent", folder.Path("Buoy.ent"));
    const TModelGeometry geometry = StripGeometry(6, vtT2V3);
    TBoundsRecord bounds;
    bounds.Mins[0] = -1.5f;
    bounds.Maxs[2] = 2.5f;
    bounds.SphereRadius = 3;
    WriteBobFile(folder.Path("Buoy.bob"), geometry, bounds);
    const TShaderObjects shaders(true);

    const TBrinovaleModelFile model(folder.Path("Buoy.ent"));
    const TMeshTopNodeInfo* top = model.GetTopNode();
    ASSERT_EQ(top->Parameters.size(), 2u);
    EXPECT_EQ(top->Parameters[0], std::make_pair(std::string("Kind"), std::string("Buoy")));
    EXPECT_EQ(top->Parameters[1], std::make_pair(std::string("Colour"), std::string("Red")));
    EXPECT_EQ(top->LodFactor, 0.75f);
    EXPECT_EQ(top->SphereRadius, 99);
    EXPECT_EQ(top->Maxs[1], 9);
    EXPECT_EQ(top->ObjectFiles[0], "Buoy.phys");
    EXPECT_EQ(top->ObjectFiles[1], "");

    // The bounds come from the buffer file, not from the description.
    TBoundsRecord read;
    model.GetBounds(read);
    EXPECT_EQ(read.Mins[0], -1.5f);
    EXPECT_EQ(read.Maxs[2], 2.5f);
    EXPECT_EQ(read.SphereRadius, 3);

    const struct {
        const char* Name;
        const char* Parent;
        float Angle;
        float LodFactor;
        float TranslationZ;
    } nodes[] = {
        {"Mast", "", std::numbers::pi_v<float> / 2, 0.5f, 1.5f},
        {"Lamp", "Mast", -std::numbers::pi_v<float> / 4, 0.25f, 2},
        {"Chain", "", std::numbers::pi_v<float>, 2, -1},
    };
    ASSERT_EQ(model.GetSubSceneNodeCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TMeshNodeInfo* node = model.GetSubSceneNode(i);
        EXPECT_EQ(node->Name, nodes[i].Name);
        EXPECT_EQ(node->ParentName, nodes[i].Parent);
        EXPECT_FLOAT_EQ(node->RotationAngle, nodes[i].Angle);
        EXPECT_EQ(node->LodFactor, nodes[i].LodFactor);
        EXPECT_EQ(node->Translation[2], nodes[i].TranslationZ);
    }
    EXPECT_EQ(model.GetSubSceneNode(0)->RotationAxis[2], 1);
    EXPECT_EQ(model.GetSubSceneNode(0)->Maxs[2], 2);
    // Four object files are kept; the fifth has no place.
    EXPECT_EQ(model.GetSubSceneNode(0)->ObjectFiles[3], "d.coll");

    ASSERT_EQ(model.GetLodCount(), 2);
    ASSERT_EQ(model.GetObjectCount(0), 2);
    ASSERT_EQ(model.GetObjectCount(1), 1);
    const IVectorFileObject* body = model.GetObject(0, 0);
    EXPECT_EQ(body->GetMaterialName(), "BuoyPaint");
    EXPECT_EQ(body->GetFirstIndex(), 0);
    EXPECT_EQ(body->GetEndIndex(), 12);
    EXPECT_FALSE(body->GetCastShadow()) << "version 101 never reads CastShadow";
    EXPECT_EQ(model.GetObject(0, 1)->GetNodeName(), "Lamp");
    EXPECT_EQ(model.GetObject(0, 1)->GetFirstIndex(), 12);
    EXPECT_EQ(model.GetObject(0, 1)->GetEndIndex(), 18);
    EXPECT_EQ(model.GetObject(0, 1)->GetTextureCount(), 0);
    EXPECT_EQ(model.GetObject(1, 0)->GetEndIndex(), 6);
    EXPECT_EQ(model.GetVertexType(), vtT2V3);
}

TEST(TBrinovaleModelFile, DropsShaderTexturesWithoutShaderObjects)
{
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        TModelFolder folder;
        std::filesystem::copy_file(SEAWAY_FIXTURES_DIR "/models/Buoy.ent", folder.Path("Buoy.ent"));
        WriteBobFile(folder.Path("Buoy.bob"), StripGeometry(6), TBoundsRecord());
        const TShaderObjects shaders(offered);
        const TBrinovaleModelFile model(folder.Path("Buoy.ent"));
        const IVectorFileObject* body = model.GetObject(0, 0);
        if (offered) {
            ASSERT_EQ(body->GetTextureCount(), 2);
            EXPECT_EQ(body->GetTextureFilename(0), "buoy_normal.dds");
            EXPECT_EQ(body->GetTextureFilename(1), "buoy.dds");
        } else {
            ASSERT_EQ(body->GetTextureCount(), 1);
            EXPECT_EQ(body->GetTextureFilename(0), "buoy.dds");
        }
    }
}

TEST(TBrinovaleModelFile, TheBufferVersionDecidesWhatTheCountCounts)
{
    const struct {
        int32_t BufferVersion;
        int IndicesWritten;
        int IndexCount;  // -1: refused
    } cases[] = {{100, 6, 6}, {101, 2, 2}, {-5, 6, 6}, {102, 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BufferVersion);
        TModelFolder folder;
        TModelGeometry geometry = StripGeometry(2);
        geometry.Indices.resize(static_cast<size_t>(c.IndicesWritten));
        WriteBobFile(folder.Path("M.bob"), geometry, TBoundsRecord(), c.BufferVersion);
        folder.WriteText("M.ent",
                         "<BrinovaleModel Version=\"102\"><TopNode LodFactor=\"1\"><BoundingObjects SphereRadius=\"0\">"
                         "<Mins X=\"0\" Y=\"0\" Z=\"0\"/><Maxs X=\"0\" Y=\"0\" Z=\"0\"/></BoundingObjects></TopNode>"
                         "<Details/></BrinovaleModel>");
        if (c.IndexCount < 0) {
            EXPECT_EQ(ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(folder.Path("M.ent")); }),
                      "BOB file: bad file version: 102 (" + folder.Path("M.bob") + ")");
            continue;
        }
        const TBrinovaleModelFile model(folder.Path("M.ent"));
        EXPECT_EQ(model.GetIndexCount(), c.IndexCount);
        EXPECT_EQ(model.GetLodCount(), 0) << "no Lod, no sub-meshes";
    }
}

TEST(TBrinovaleModelFile, RefusesDamagedFilesWithTheirMessages)
{
    // Layout of the valid file: magic 0-14, version 15, bounds 19-46,
    // "V3" 47-49, V 50, 4 vertices 54-101, "TRIANGLES" 102-111, N 112,
    // 6 indices 116-139.
    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        std::string Message;  // "@" stands for the buffer file's path
    };
    const TCase cases[] = {
        {"magic", [](auto& b) { b[0] = 'b'; }, "BOB file: unknown file header (@)"},
        {"magic without its end", [](auto& b) { b.resize(10); }, "BOB file: unknown file header (@)"},
        {"version", [](auto& b) { PutInt32(b, 15, 102); }, "BOB file: bad file version: 102 (@)"},
        {"vertex type", [](auto& b) { b[47] = 'v'; }, "BOB file: Unknown vertex type: v3 (@)"},
        {"primitive type", [](auto& b) { b[102] = 'Q'; }, "BOB file: Unknown primitive type: QRIANGLES (@)"},
        {"cut in the bounds", [](auto& b) { b.resize(30); }, "@: BOB file: the file ends inside the bounding box"},
        {"cut in the vertices", [](auto& b) { b.resize(70); }, "@: BOB file: the file ends inside the vertex array"},
        {"cut in the primitive name", [](auto& b) { b.resize(106); },
         "@: BOB file: the file ends inside the primitive name"},
        {"cut in the indices", [](auto& b) { b.resize(139); }, "@: BOB file: the file ends inside the index array"},
        {"vertex count past the end", [](auto& b) { PutInt32(b, 50, 0x10000); },
         "@: BOB file: the file ends inside the vertex array"},
        {"negative index count", [](auto& b) { PutInt32(b, 112, INT32_MIN); },
         "@: BOB file: bad index count -2147483648"},
        {"index beyond the vertices", [](auto& b) { PutInt32(b, 136, 7); },
         "@: BOB file: index 7 at position 5 is beyond the vertex count 4"},
        // Bounds and positions feed the culling and the physics: NaN or an
        // infinity there is damage, not geometry.
        {"NaN in the bounds", [](auto& b) { PutInt32(b, 23, 0x7FC00000); },
         "@: BOB file: the bounding box is not finite"},
        {"infinite sphere", [](auto& b) { PutInt32(b, 43, 0x7F800000); },
         "@: BOB file: the bounding sphere is not finite"},
        {"NaN position", [](auto& b) { PutInt32(b, 58, 0x7FC00000); },
         "@: BOB file: the position of vertex 0 is not finite"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModelFolder folder;
        const TModelGeometry geometry = StripGeometry(2);
        WriteBobFile(folder.Path("M.bob"), geometry, geometry.CalcBounds());
        folder.WriteText("M.ent", VersionedXml(102));
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path("M.bob"));
        ASSERT_EQ(bytes.size(), 140u);
        c.Damage(bytes);
        WriteFileBytes(folder.Path("M.bob"), bytes);
        std::string message = c.Message;
        if (const size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, folder.Path("M.bob"));
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(folder.Path("M.ent")); }), message);
    }
}

TEST(TBrinovaleModelFile, RefusesDescriptionsItCannotRead)
{
    TModelFolder folder;
    const std::string path = folder.Path("M.ent");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(path); }),
              path + ": Buffer object (*.bob) file not found. ");

    WriteBobFile(folder.Path("M.bob"), StripGeometry(2), TBoundsRecord());
    for (const int version : {2, 0, 103}) {
        std::string xml = VersionedXml(102);
        xml.replace(xml.find("102"), 3, std::to_string(version));
        folder.WriteText("M.ent", xml);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(path); }),
                  path + ": Bad version " + std::to_string(version));
    }

    // The ranges of VersionedXml reach index 12; two triangles give 6.
    folder.WriteText("M.ent", VersionedXml(102));
    std::string message = ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(path); });
    EXPECT_EQ(message.rfind(path, 0), 0u) << message;
    EXPECT_NE(message.find("SubMesh \"Shadowed\" addresses the positions 6 to 12, outside the 6"), std::string::npos)
        << message;

    folder.WriteText("M.ent", "<BrinovaleModel Version=\"1\">\n<TopNode>\n</BrinovaleModel>");
    message = ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(path); });
    EXPECT_EQ(message.rfind("Can't load xml file " + path + ", parse error at line 3, \r\nreason: ", 0), 0u) << message;
}

TEST(TBrinovaleModelFile, RefusesANodeTreeNestedTooDeeply)
{
    TModelFolder folder;
    WriteBobFile(folder.Path("M.bob"), StripGeometry(2), TBoundsRecord());
    const std::string node =
        "<Node Name=\"N\"><Translation X=\"0\" Y=\"0\" Z=\"0\"/><Rotation AxisX=\"0\" AxisY=\"0\" AxisZ=\"1\" "
        "Angle=\"0\"/><BoundingObjects SphereRadius=\"0\"><Mins X=\"0\" Y=\"0\" Z=\"0\"/><Maxs X=\"0\" Y=\"0\" "
        "Z=\"0\"/></BoundingObjects>";
    std::string xml =
        "<BrinovaleModel Version=\"1\"><TopNode><BoundingObjects SphereRadius=\"0\"><Mins X=\"0\" "
        "Y=\"0\" Z=\"0\"/><Maxs X=\"0\" Y=\"0\" Z=\"0\"/></BoundingObjects>";
    for (int i = 0; i < 5000; ++i) xml += node;
    for (int i = 0; i < 5000; ++i) xml += "</Node>";
    xml += "</TopNode><Details/></BrinovaleModel>";
    folder.WriteText("M.ent", xml);
    const std::string message = ErrorOf<EEngineError>([&] { TBrinovaleModelFile model(folder.Path("M.ent")); });
    EXPECT_NE(message.find("the node tree is nested too deeply"), std::string::npos) << message;
}
