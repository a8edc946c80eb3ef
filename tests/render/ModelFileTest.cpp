#include "render/ModelFile.h"

#include "ModelTestSupport.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "render/RenderableMesh.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace ModelTest;

namespace {

void WriteOmvoModel(const TModelFolder& folder, const std::string& name)
{
    const TModelGeometry geometry = StripGeometry(6, vtT2N3V3);
    WriteOboFile(folder.Path(name + ".obo"), geometry);
    WriteOmvoDescription(folder.Path(name + ".am"), {{"Front", "Paint", "a.tga", 0, 2}, {"Back", "Paint", "", 3, 5}});
}

void WriteBrinovaleModel(const TModelFolder& folder, const std::string& name)
{
    const TModelGeometry geometry = StripGeometry(6, vtT2T2N3V3);
    WriteBobFile(folder.Path(name + ".bob"), geometry, geometry.CalcBounds());
    TBrinovaleModelDescription model;
    model.Lods = {{{"Near", "", "Paint", {}, true, 0, 18}}, {{"Far", "", "Paint", {}, false, 3, 9}}};
    WriteBrinovaleDescription(folder.Path(name + ".ent"), model);
}

}  // namespace

TEST(LoadModelFile, ChoosesTheReaderByTheExtensionInAnyCase)
{
    TModelFolder folder;
    WriteOmvoModel(folder, "Crate");
    WriteBrinovaleModel(folder, "Buoy");
    std::filesystem::rename(folder.Path("Crate.am"), folder.Path("Crate.AM"));
    std::filesystem::rename(folder.Path("Buoy.ent"), folder.Path("Buoy.Ent"));

    const TVectorFileDataRef omvo = LoadModelFile(folder.Path("Crate.AM"));
    EXPECT_EQ(omvo->GetVertexType(), vtT2N3V3);
    EXPECT_EQ(omvo->GetLodCount(), 1);
    const TVectorFileDataRef brinovale = LoadModelFile(folder.Path("Buoy.Ent"));
    EXPECT_EQ(brinovale->GetVertexType(), vtT2T2N3V3);
    EXPECT_EQ(brinovale->GetLodCount(), 2);

    folder.WriteText("Crate.OBJ", "");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadModelFile(folder.Path("Crate.OBJ")); }),
              "Unknown file format .obj (" + folder.Path("Crate.OBJ") + ")");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadModelFile(folder.Path("Crate")); }),
              "Unknown file format  (" + folder.Path("Crate") + ")");
}

TEST(ChangeFileExt, ReplacesOnlyTheLastComponentsExtension)
{
    EXPECT_EQ(ChangeFileExt("Models\\Boat.ent", ".bob"), "Models\\Boat.bob");
    EXPECT_EQ(ChangeFileExt("a.b/Boat", ".bob"), "a.b/Boat.bob");
    EXPECT_EQ(ChangeFileExt("x/Boat.v2.am", ".obo"), "x/Boat.v2.obo");
    EXPECT_EQ(ExtractFileExt("Models.old\\Boat"), "");
}

// Damaged buffer files: every load ends in an EEngineError or in data that
// is safe to draw, and a mesh over such data gives its bytes back.
TEST(LoadModelFile, DamagedBufferFilesEndInACleanErrorOrAValidModel)
{
    TModelFolder folder;
    WriteOmvoModel(folder, "Crate");
    WriteBrinovaleModel(folder, "Buoy");
    const struct {
        std::string Description, Buffer;
    } models[] = {{folder.Path("Crate.am"), folder.Path("Crate.obo")},
                  {folder.Path("Buoy.ent"), folder.Path("Buoy.bob")}};

    TClientArrayMode mode;
    std::mt19937 random(20070418);
    const int32_t interesting[] = {-1, 0, 1, 2, 3, 100, 101, 0x100, 0x10000, INT32_MAX, INT32_MIN, INT32_MAX / 3 + 1};
    for (const auto& model : models) {
        const std::vector<uint8_t> original = ReadFileBytes(model.Buffer);
        int errors = 0, loaded = 0;
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = original;
            const int damages = 1 + int(random() % 4);
            for (int d = 0; d < damages && !bytes.empty(); ++d) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0: bytes[at] = static_cast<uint8_t>(random()); break;
                case 1: bytes.resize(at); break;
                case 2: {
                    const int32_t value = interesting[random() % std::size(interesting)];
                    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = static_cast<uint8_t>(uint32_t(value) >> (8 * k));
                    break;
                }
                default:
                    bytes.erase(
                        bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + random() % 8)));
                    break;
                }
            }
            WriteFileBytes(model.Buffer, bytes);
            try {
                const TVectorFileDataRef data = LoadModelFile(model.Description);
                ExpectSafeToDraw(*data);
                TRenderableMesh* mesh = new TRenderableMesh(*data);
                TRenderableMeshRef hold(mesh);
                const TVectorFileDataRef back = mesh->GetData();
                ASSERT_EQ(back->GetVertexCount(), data->GetVertexCount());
                const size_t size = size_t(data->GetVertexCount()) * size_t(VertexSize(data->GetVertexType()));
                if (size > 0) {
                    EXPECT_EQ(std::memcmp(back->GetVertices(), data->GetVertices(), size), 0);
                }
                ++loaded;
            } catch (const EEngineError& error) {
                // Every refusal names the buffer file or the description.
                const std::string text = error.what();
                EXPECT_TRUE(text.find(model.Buffer) != std::string::npos ||
                            text.find(model.Description) != std::string::npos)
                    << text;
                ++errors;
            }
        }
        SCOPED_TRACE(model.Buffer);
        EXPECT_GT(errors, 0);
        EXPECT_GT(loaded, 0);
    }
}

TEST(LoadModelFile, AModelWithoutALevelOfDetailIsRefusedNamingTheFile)
{
    // Placing it once picked level -1.
    TModelFolder folder;
    const TModelGeometry geometry = StripGeometry(2, vtT2T2N3V3);
    WriteBobFile(folder.Path("Bare.bob"), geometry, geometry.CalcBounds());
    WriteBrinovaleDescription(folder.Path("Bare.ent"), TBrinovaleModelDescription());
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadModelFile(folder.Path("Bare.ent")); }),
              "the model has no level of detail (" + folder.Path("Bare.ent") + ")");
}
