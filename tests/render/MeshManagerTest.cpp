#include "render/MeshManager.h"

#include "ModelTestSupport.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "platform/GLExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ModelTest;

namespace {

class TLineCollector : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(Lines.begin(), Lines.end(), line)); }
    std::vector<std::string> Lines;
};

// Client-array meshes need no GL context; the files sit in Models/ on the
// search path.
class TMeshManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder.WriteText("System.ini", "[General]\nRegionId=en\n");
        std::filesystem::create_directories(Folder.Path("Models"));
        const TModelGeometry geometry = SquareGeometry();
        WriteOboFile(Folder.Path("Models/Square.obo"), geometry);
        WriteOmvoDescription(Folder.Path("Models/Square.am"), {{"Square", "Paint", "", 0, 1}});
        Files = std::make_unique<TFileServices>(Folder.Root + "/");
        Files->AddPath("Models\\", true);
        Log = std::make_unique<TConsole>(false);
        Log->SetOutputListener(&Lines);
        Manager = std::make_unique<TMeshManager>();
        SquarePath = Files->FindFile("Square.am");
    }
    void TearDown() override
    {
        Manager.reset();
        Log.reset();
        Files.reset();
    }

    std::string LoadingLine() const { return "MeshManager: Loading " + SquarePath; }

    TClientArrayMode ClientArrays;
    TModelFolder Folder;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> Log;
    TLineCollector Lines;
    std::unique_ptr<TMeshManager> Manager;
    std::string SquarePath;
};

}  // namespace

TEST_F(TMeshManagerTest, LoadsAFileOnceWhileItsMeshIsHeld)
{
    TRenderableMeshRef first = Manager->GetMesh("Square.am");
    TRenderableMeshRef second = Manager->GetMesh("square.AM");
    EXPECT_EQ(first, second);
    EXPECT_EQ(Lines.Count(LoadingLine()), 1);
    EXPECT_EQ(static_cast<TRenderableMesh*>(first.Get())->GetName(), SquarePath);
    EXPECT_EQ(first->GetSubMeshCount(), 1);

    first.Reset();
    EXPECT_EQ(Manager->GetCount(), 1) << "still held";
    second.Reset();
    EXPECT_EQ(Manager->GetCount(), 0);
    EXPECT_EQ(Lines.Count("TRenderableMesh: Destroy (" + SquarePath + ")"), 1);

    const TRenderableMeshRef again = Manager->GetMesh("Square.am");
    EXPECT_EQ(Lines.Count(LoadingLine()), 2);
}

TEST_F(TMeshManagerTest, ACopyIsANewUnregisteredMeshWithTheSameGeometry)
{
    // Not loaded yet: the copy flag plays no part.
    const TRenderableMeshRef registered = Manager->GetMesh("Square.am", true);
    EXPECT_EQ(Manager->Find(SquarePath), static_cast<TRenderableMesh*>(registered.Get()));

    const TRenderableMeshRef copy = Manager->GetMesh("Square.am", true);
    EXPECT_NE(copy, registered);
    EXPECT_EQ(static_cast<TRenderableMesh*>(copy.Get())->GetManager(), nullptr);
    EXPECT_EQ(Manager->GetCount(), 1);
    EXPECT_EQ(Lines.Count(LoadingLine()), 1);
    const TVectorFileDataRef a = registered->GetData();
    const TVectorFileDataRef b = copy->GetData();
    ASSERT_EQ(a->GetVertexCount(), b->GetVertexCount());
    ASSERT_EQ(a->GetIndexCount(), b->GetIndexCount());
    EXPECT_EQ(std::memcmp(a->GetVertices(), b->GetVertices(), size_t(a->GetVertexCount()) * 32), 0);
    EXPECT_EQ(std::memcmp(a->GetIndices(), b->GetIndices(), size_t(a->GetIndexCount()) * 4), 0);
    EXPECT_EQ(b->GetObject(0, 0)->GetMaterialName(), "Paint");

    const TRenderableMeshRef made = Manager->CreateMesh(*a);
    EXPECT_EQ(static_cast<TRenderableMesh*>(made.Get())->GetManager(), nullptr);
    EXPECT_EQ(Manager->GetCount(), 1);
}

TEST_F(TMeshManagerTest, TheLockKeepsUnusedMeshesUntilUnlock)
{
    Manager->Lock();
    EXPECT_EQ(Lines.Count("MeshManager: Locked"), 1);
    Manager->GetMesh("Square.am").Reset();
    EXPECT_EQ(Manager->GetCount(), 1);
    const TRenderableMesh* kept = static_cast<TRenderableMesh*>(Manager->Find(SquarePath));
    {
        const TRenderableMeshRef again = Manager->GetMesh("Square.am");
        EXPECT_EQ(again.Get(), static_cast<const IRenderableMesh*>(kept));
        EXPECT_EQ(Lines.Count(LoadingLine()), 1);
        Manager->Unlock();
        EXPECT_EQ(Lines.Count("MeshManager: UnLocked"), 1);
        EXPECT_EQ(Manager->GetCount(), 1) << "still held";
    }
    EXPECT_EQ(Manager->GetCount(), 0);

    // A locked manager that goes frees what only the lock kept.
    Manager->Lock();
    Manager->GetMesh("Square.am").Reset();
    Manager.reset();
    EXPECT_EQ(Lines.Count("TRenderableMesh: Destroy (" + SquarePath + ")"), 2);
}

TEST_F(TMeshManagerTest, FailedLoadsRegisterNothing)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Manager->GetMesh("Missing.am"); }), "File not found: Missing.am");
    Folder.WriteText("Models/Broken.am", "<OmvoModel/>");
    Folder.WriteText("Models/Broken.obo", std::string("OmvoBufferObject\0", 17));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Manager->GetMesh("Broken.am"); }),
              Files->FindFile("Broken.obo") + ": OBO file: the file ends inside the version");
    Folder.WriteText("Models/Other.obj", "");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Manager->GetMesh("Other.obj"); }),
              "Unknown file format .obj (" + Files->FindFile("Other.obj") + ")");
    EXPECT_EQ(Manager->GetCount(), 0);
}

TEST_F(TMeshManagerTest, RefusesASecondManager)
{
    EXPECT_EQ(ErrorOf<EEngineError>([] { TMeshManager second; }), "TMeshManager.Create: multiple singleton creation. ");
    EXPECT_EQ(MeshManager, Manager.get());
    Manager.reset();
    EXPECT_EQ(MeshManager, nullptr);
}
