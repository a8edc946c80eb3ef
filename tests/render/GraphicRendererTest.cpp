// Runs on the shared hidden window of the render tests. Sub-objects draw a
// small client-array square; textures and materials record what the draw
// loops do with them.
#include "render/GraphicRenderer.h"

#include "GraphicTestSupport.h"
#include "MaterialTestSupport.h"
#include "ModelTestSupport.h"
#include "core/IniFile.h"
#include "core/Scene.h"
#include "render/GraphicObject.h"
#include "render/MaterialLibrary.h"
#include "render/RendererCapabilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <optional>

using namespace GraphicTest;
using namespace MaterialTest;

namespace {

class TGraphicRendererTest : public TGLTest {
protected:
    void SetUp() override
    {
        TGLTest::SetUp();
        ClientArrays.emplace();
        InitializeRendererCapabilities(Ini, nullptr);
        Meshes = std::make_unique<TMeshManager>();
        Library = std::make_unique<TMaterialLibrary>();
        Scene = std::make_unique<TScene>("scene");
        SquareMesh = Meshes->CreateMesh(*SquareModel({{"square", "", ""}}));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        Renderer.reset();
        Scene.reset();
        SquareMesh.Reset();
        Library.reset();
        Meshes.reset();
        ClientArrays.reset();
        GLint depth = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 0) << "every pass pops what it pushed";
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1) << "every object matrix is popped";
        TGLTest::TearDown();
    }

    TGraphicRenderer& MakeRenderer(const std::vector<std::pair<const char*, const char*>>& settings = {})
    {
        for (const auto& [key, value] : settings) Ini.WriteString("GraphicRenderer", key, value);
        Renderer = std::make_unique<TGraphicRenderer>(Ini);
        Renderer->InitializeCapabilities();
        return *Renderer;
    }

    // A graphic object with one sub-object on a new node at the position,
    // drawing the shared square.
    TGraphicSubObject& Sub(TMaterial* material, const TVec3& position = {}, TRenderableMeshRef mesh = {})
    {
        auto* node = new TSceneNode(Scene.get(), "node");
        node->SetLocalPosition(position);
        auto* model = TGraphicObjectAbstract::CreateFromMesh(node, false, mesh ? mesh.Get() : SquareMesh.Get());
        node->UpdateWorld(true);
        TGraphicSubObject& sub = *model->GetGraphicObject(0)->SubObjects[0];
        sub.SetMaterial(material);
        return sub;
    }

    TFakeTexture& Texture(const std::string& name)
    {
        Textures.push_back(std::make_unique<TFakeTexture>(name, &Log));
        return *Textures.back();
    }

    TRecordingMaterial* Material(const std::string& name, uint8_t passes = 1, uint8_t flags = 0)
    {
        Materials.push_back(std::make_unique<TRecordingMaterial>(name, passes, flags, &Log));
        return Materials.back().get();
    }
    // In the library, which owns it.
    TRecordingMaterial* LibraryMaterial(const std::string& name, uint8_t passes = 1, uint8_t flags = 0)
    {
        return Library->Add(std::make_unique<TRecordingMaterial>(name, passes, flags, &Log));
    }

    static std::vector<TGraphicSubObject*> Items(const TRenderQueue& queue)
    {
        std::vector<TGraphicSubObject*> items;
        for (int32_t i = 0; i < queue.GetCount(); ++i) items.push_back(queue.GetItem(i));
        return items;
    }

    TIniFile Ini{""};
    std::vector<std::string> Log;
    std::vector<std::unique_ptr<TFakeTexture>> Textures;
    std::vector<std::unique_ptr<TRecordingMaterial>> Materials;  // outside the library
    std::vector<std::unique_ptr<TMaterial>> QuietMaterials;      // outside the library, drawing nothing
    std::unique_ptr<TMeshManager> Meshes;
    std::unique_ptr<TMaterialLibrary> Library;
    std::unique_ptr<TScene> Scene;
    TRenderableMeshRef SquareMesh;
    std::unique_ptr<TGraphicRenderer> Renderer;
    std::optional<ModelTest::TClientArrayMode> ClientArrays;
};

}  // namespace

TEST_F(TGraphicRendererTest, InitializeCapabilitiesTakesTheDriversUnits)
{
    TGraphicRenderer& renderer = MakeRenderer();
    EXPECT_GE(renderer.MaxTextureUnits, 2u);
    EXPECT_EQ(renderer.MaxTextureUnits, RendererCapabilities.MaxTextureUnits);
    EXPECT_EQ(renderer.UnitsInUse, static_cast<int32_t>(renderer.MaxTextureUnits));
    EXPECT_EQ(renderer.EnabledUnitMask, 0xFFFFFFFFu);
    EXPECT_GE(renderer.GLMajorVersion, 1);
    for (int32_t u = 0; u < static_cast<int32_t>(renderer.MaxTextureUnits); ++u)
        EXPECT_EQ(renderer.GetBoundTexture(u), nullptr);
}

TEST_F(TGraphicRendererTest, EachSubObjectGoesToTheQueueOfItsMaterial)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* inLibrary = LibraryMaterial("lib0");
    TRecordingMaterial* second = LibraryMaterial("lib1");
    TRecordingMaterial* clip = LibraryMaterial("clip", 1, TMaterial::WaterClip | TMaterial::Blended);
    TRecordingMaterial* blended = LibraryMaterial("glass", 1, TMaterial::Blended);
    renderer.BeginFrame();
    ASSERT_EQ(renderer.GetMaterialQueueCount(), 4);
    TRecordingMaterial* late = LibraryMaterial("late");  // index 4, beyond the queues of this frame

    TGraphicSubObject& a = Sub(inLibrary);
    TGraphicSubObject& b = Sub(second);
    TGraphicSubObject& c = Sub(clip);
    TGraphicSubObject& d = Sub(blended);
    TGraphicSubObject& e = Sub(late);
    TGraphicSubObject& f = Sub(Material("outside"));  // index -1
    TGraphicSubObject& hidden = Sub(inLibrary);
    hidden.Visible = false;
    TGraphicSubObject& bare = Sub(nullptr);
    for (TGraphicSubObject* s : {&a, &b, &c, &d, &e, &f, &hidden, &bare}) renderer.AddSubObject(s);

    using TItems = std::vector<TGraphicSubObject*>;
    EXPECT_EQ(Items(renderer.GetMaterialQueue(0)), TItems{&a});
    EXPECT_EQ(Items(renderer.GetMaterialQueue(1)), TItems{&b});
    EXPECT_EQ(Items(renderer.GetMaterialQueue(2)), TItems{});
    EXPECT_EQ(Items(renderer.GetWaterClipQueue()), TItems{&c}) << "water clip wins over blended";
    EXPECT_EQ(Items(renderer.GetBlendedQueue()), TItems{&d});
    EXPECT_EQ(Items(renderer.GetOpaqueQueue()), (TItems{&f, &e})) << "untextured alike: the later first";

    renderer.BeginFrame();
    EXPECT_EQ(renderer.GetMaterialQueueCount(), 5) << "one queue per material again";
    EXPECT_EQ(renderer.GetMaterialQueue(0).GetCount(), 0);
    EXPECT_EQ(renderer.GetOpaqueQueue().GetCount(), 0);
    EXPECT_EQ(renderer.GetOpaqueQueue().GetCapacity(), TRenderQueue::GrowBy) << "the memory stays";
    Library->Remove(late).reset();
    Library->Remove(blended).reset();
    renderer.BeginFrame();
    EXPECT_EQ(renderer.GetMaterialQueueCount(), 3);
}

TEST_F(TGraphicRendererTest, TextureSortedQueuesGroupTexturesAndPutUntexturedLast)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRenderQueue queue({TGraphicRenderer::CompareByFirstTexture, &renderer});
    TFakeTexture& ta = Texture("a");
    TFakeTexture& tb = Texture("b");
    TRecordingMaterial* m = Material("m");
    TGraphicSubObject& u1 = Sub(m);
    TGraphicSubObject& a1 = Sub(m);
    a1.SetTexture(0, &ta);
    TGraphicSubObject& b1 = Sub(m);
    b1.SetTexture(0, &tb);
    TGraphicSubObject& u2 = Sub(m);
    TGraphicSubObject& a2 = Sub(m);
    a2.SetTexture(0, &ta);
    TGraphicSubObject& b2 = Sub(m);
    b2.SetTexture(0, &tb);
    b2.SetTexture(2, &ta);  // only unit 0 sorts
    for (TGraphicSubObject* s : {&u1, &a1, &b1, &u2, &a2, &b2}) queue.Add(s);

    const std::vector<TGraphicSubObject*> items = Items(queue);
    auto at = [&](const TGraphicSubObject& s) { return std::find(items.begin(), items.end(), &s) - items.begin(); };
    EXPECT_EQ(at(u2), 4) << "untextured after every textured one, the later first";
    EXPECT_EQ(at(u1), 5);
    EXPECT_EQ(at(a1), at(a2) + 1) << "equal keys: the later one lands first";
    EXPECT_EQ(at(b1), at(b2) + 1);
}

TEST_F(TGraphicRendererTest, BlendedSubObjectsAreSortedFarToNear)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* glass = Material("glass", 1, TMaterial::Blended);
    renderer.BeginFrame();  // no engine: the camera is at the origin
    TGraphicSubObject& near = Sub(glass, {0, 10, 0});
    TGraphicSubObject& far = Sub(glass, {0, 30, 0});
    TGraphicSubObject& mid1 = Sub(glass, {20, 0, 0});
    TGraphicSubObject& mid2 = Sub(glass, {0, 0, 20});
    // 20 away with a radius of 500: key 400 - 500, in front of the near one.
    TGraphicSubObject& big = Sub(glass, {0, 20, 0});
    big.GraphicObject->Radius = 500;
    for (TGraphicSubObject* s : {&near, &far, &mid1, &mid2, &big}) renderer.AddSubObject(s);
    EXPECT_EQ(Items(renderer.GetBlendedQueue()), (std::vector<TGraphicSubObject*>{&far, &mid2, &mid1, &near, &big}));

    renderer.CameraPosition = TVec3{0, 40, 0};
    EXPECT_EQ(TGraphicRenderer::CompareByDistance(&renderer, far, near), 1) << "the near one goes first now";
    EXPECT_EQ(TGraphicRenderer::CompareByDistance(&renderer, near, far), -1);
    EXPECT_EQ(TGraphicRenderer::CompareByDistance(&renderer, mid1, mid1), 0);
}

TEST_F(TGraphicRendererTest, SortingSettings)
{
    const TRenderQueueCompare none{};
    {
        TGraphicRenderer& renderer = MakeRenderer();
        EXPECT_EQ(renderer.GetBlendedQueue().GetCompare().Function, TGraphicRenderer::CompareByDistance);
        EXPECT_EQ(renderer.GetOpaqueQueue().GetCompare().Function, TGraphicRenderer::CompareByFirstTexture);
        EXPECT_EQ(renderer.GetWaterClipQueue().GetCompare(), none);
        renderer.SetSortingDisabled(true);
        EXPECT_EQ(renderer.GetOpaqueQueue().GetCompare(), none);
        EXPECT_EQ(renderer.GetBlendedQueue().GetCompare().Function, TGraphicRenderer::CompareByDistance)
            << "distance sorting is kept";
        renderer.SetSortingDisabled(false);
        EXPECT_EQ(renderer.GetOpaqueQueue().GetCompare().Function, TGraphicRenderer::CompareByFirstTexture);
    }
    {
        TGraphicRenderer& renderer = MakeRenderer({{"SortBlendedByDistance", "0"}});
        EXPECT_EQ(renderer.GetBlendedQueue().GetCompare().Function, TGraphicRenderer::CompareByFirstTexture);
        renderer.SetSortingDisabled(true);
        EXPECT_EQ(renderer.GetBlendedQueue().GetCompare(), none);
    }
    {
        TGraphicRenderer& renderer = MakeRenderer({{"DisableObjectSorting", "1"}});
        LibraryMaterial("m");
        renderer.BeginFrame();
        EXPECT_EQ(renderer.GetBlendedQueue().GetCompare(), none);
        EXPECT_EQ(renderer.GetOpaqueQueue().GetCompare(), none);
        EXPECT_EQ(renderer.GetMaterialQueue(0).GetCompare(), none);
        TRecordingMaterial* m = Material("m");
        TGraphicSubObject& a = Sub(m);
        TGraphicSubObject& b = Sub(m);
        b.SetTexture(0, &Texture("t"));
        renderer.AddSubObject(&a);
        renderer.AddSubObject(&b);
        EXPECT_EQ(Items(renderer.GetOpaqueQueue()), (std::vector<TGraphicSubObject*>{&a, &b})) << "insertion order";
    }
}

TEST_F(TGraphicRendererTest, MultiPassMaterialsDrawEachRunOncePerPass)
{
    TGraphicRenderer& renderer = MakeRenderer({{"DisableObjectSorting", "1"}});
    TRecordingMaterial* shared = LibraryMaterial("L", 2);
    TRecordingMaterial* twoPass = Material("A", 2);
    TRecordingMaterial* onePass = Material("B", 1);
    renderer.BeginFrame();
    std::vector<std::pair<TGraphicSubObject*, const char*>> subs;
    for (const auto& [material, name] : std::vector<std::pair<TMaterial*, const char*>>{
             {shared, "l1"}, {shared, "l2"}, {twoPass, "s1"}, {twoPass, "s2"}, {onePass, "s3"}, {twoPass, "s4"}}) {
        TGraphicSubObject& sub = Sub(material);
        sub.SetTexture(0, &Texture(name));
        renderer.AddSubObject(&sub);
    }
    for (TRecordingMaterial* material : {shared, twoPass, onePass}) material->DrawnCount = &renderer.DrawnCount;
    Log.clear();
    renderer.RenderOpaque();
    std::erase_if(Log, [](const std::string& line) { return line.starts_with("unbind"); });
    // Each end of a pass tells how many draws were made so far.
    const std::vector<std::string> expected = {
        // The library material's queue: the material once, all items per pass.
        "L begin 0", "bind l1", "bind l2", "L end 0 after 2", "L begin 1", "bind l1", "bind l2", "L end 1 after 4",
        // The opaque queue: runs of one material.
        "A begin 0", "bind s1", "bind s2", "A end 0 after 6", "A begin 1", "bind s1", "bind s2", "A end 1 after 8",
        "B begin 0", "bind s3", "B end 0 after 9",
        // The last run again at the end of the queue (s4 is still bound).
        "A begin 0", "bind s4", "A end 0 after 10", "A begin 1", "A end 1 after 11"};
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(renderer.DrawnCount, 11);
    EXPECT_EQ(renderer.GetCurrentMaterial(), nullptr);
    EXPECT_EQ(renderer.GetCurrentMesh(), nullptr);
    EXPECT_EQ(renderer.GetCurrentObject(), nullptr);
}

TEST_F(TGraphicRendererTest, BlendedPassesDrawTheirRenderGroupAndNothingWhenEmpty)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* glass = Material("G", 1, TMaterial::Blended);
    renderer.BeginFrame();
    renderer.RenderBlended();
    renderer.RenderBlendedLate();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(renderer.MaterialSwitches, 0) << "an empty blended queue is not even looked at";

    TGraphicSubObject& early = Sub(glass, {0, 1, 0});
    early.SetTexture(0, &Texture("early"));
    TGraphicSubObject& late = Sub(glass, {0, 2, 0});
    late.SetTexture(0, &Texture("late"));
    late.RenderGroup = 1;
    renderer.AddSubObject(&early);
    renderer.AddSubObject(&late);
    Log.clear();
    renderer.RenderBlended();
    EXPECT_EQ(Log, (std::vector<std::string>{"G begin 0", "bind early", "G end 0"}));
    Log.clear();
    renderer.RenderBlendedLate();
    EXPECT_EQ(Log, (std::vector<std::string>{"G begin 0", "bind late", "G end 0"}));
}

TEST_F(TGraphicRendererTest, RenderAllDrawsOnlyWhatHasEveryFlagOfTheMask)
{
    TGraphicRenderer& renderer = MakeRenderer({{"DisableObjectSorting", "1"}});
    TRecordingMaterial* reflective = Material("R", 1, TMaterial::Reflective);
    TRecordingMaterial* plain = Material("P", 1, 0);
    TRecordingMaterial* glass = Material("G", 1, TMaterial::Blended | TMaterial::Reflective);
    renderer.BeginFrame();
    for (const auto& [material, name] :
         std::vector<std::pair<TMaterial*, const char*>>{{reflective, "r"}, {plain, "p"}, {glass, "g"}}) {
        TGraphicSubObject& sub = Sub(material);
        sub.SetTexture(0, &Texture(name));
        renderer.AddSubObject(&sub);
    }
    Log.clear();
    renderer.RenderAll(TMaterial::Reflective);
    EXPECT_EQ(Log, (std::vector<std::string>{"R begin 0", "bind r", "R end 0", "P begin 0", "P end 0", "G begin 0",
                                             "bind g", "G end 0"}));
}

TEST_F(TGraphicRendererTest, GeometryPassesAndTheWaterClipQueueDrawWithoutMaterials)
{
    struct TProvider : IGeometryPassProvider {
        std::vector<std::string>* Log;
        uint8_t GetPassCount() const override { return 2; }
        void BeginPass(uint8_t pass) override { Log->push_back("provider begin " + std::to_string(pass)); }
        void EndPass(uint8_t pass) override { Log->push_back("provider end " + std::to_string(pass)); }
    } provider;
    provider.Log = &Log;
    TGraphicRenderer& renderer = MakeRenderer({{"DisableObjectSorting", "1"}});
    TRecordingMaterial* opaque = Material("O");
    TRecordingMaterial* glass = Material("G", 2, TMaterial::Blended);
    TRecordingMaterial* clip = Material("C", 1, TMaterial::WaterClip);
    renderer.BeginFrame();
    for (const auto& [material, name] :
         std::vector<std::pair<TMaterial*, const char*>>{{opaque, "o"}, {glass, "g"}, {clip, "c"}}) {
        TGraphicSubObject& sub = Sub(material);
        sub.SetTexture(0, &Texture(name));
        renderer.AddSubObject(&sub);
    }
    Log.clear();
    renderer.RenderGeometryPasses(&provider, 1, TMaterial::Blended);  // the Blended bit is dropped
    EXPECT_EQ(Log, (std::vector<std::string>{"provider begin 0", "bind o", "bind g", "provider end 0",
                                             "provider begin 1", "bind o", "bind g", "provider end 1"}));
    EXPECT_EQ(renderer.UnitsInUse, static_cast<int32_t>(renderer.MaxTextureUnits));
    Log.clear();
    renderer.RenderGeometryPasses(nullptr, 1, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"bind o", "bind g"}));

    Log.clear();
    renderer.ResetStatistics();
    renderer.RenderWaterClipQueue();
    EXPECT_TRUE(Log.empty()) << "no textures, no material";
    EXPECT_EQ(renderer.DrawnCount, 1);
    EXPECT_EQ(renderer.GetCurrentObject(), nullptr);
}

TEST_F(TGraphicRendererTest, FewerTexturesUnbindAndDisableTheUnitsAbove)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* m = Material("m");
    TGraphicSubObject& three = Sub(m);
    TFakeTexture &t0 = Texture("t0"), &t1 = Texture("t1"), &t2 = Texture("t2");
    three.SetTexture(0, &t0);
    three.SetTexture(1, &t1);
    three.SetTexture(2, &t2);
    TGraphicSubObject& one = Sub(m);
    TFakeTexture& u0 = Texture("u0");
    one.SetTexture(0, &u0);

    renderer.DrawSubObject(three);
    EXPECT_EQ(renderer.GetBoundTexture(2), &t2);
    Log.clear();
    renderer.DrawSubObject(one);
    EXPECT_EQ(Log, (std::vector<std::string>{"unbind t1", "unbind t2", "unbind t0", "bind u0"}));
    EXPECT_EQ(renderer.GetBoundTexture(1), nullptr);
    EXPECT_EQ(renderer.GetBoundTexture(2), nullptr);
    for (GLenum unit : {1u, 2u}) {
        GL.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
    }
    GL.ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(renderer.ActiveUnit));
    renderer.SetMesh(nullptr);
    renderer.SetObject(nullptr);
    renderer.ResetTextureUnits();
    EXPECT_EQ(renderer.HighestUnit, 1);
    EXPECT_EQ(renderer.ActiveUnit, 0);
}

TEST_F(TGraphicRendererTest, UnitsBeyondThoseInUseOrTheDriversAreIgnored)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* m = Material("m");
    // More textures than the driver has units.
    const int32_t units = static_cast<int32_t>(renderer.MaxTextureUnits);
    TGraphicSubObject& many = Sub(m);
    for (int32_t u = 0; u < units + 2; ++u) many.SetTexture(u, &Texture("t" + std::to_string(u)));
    renderer.DrawSubObject(many);
    for (int32_t u = 0; u < units + 2; ++u)
        EXPECT_EQ(Textures[static_cast<size_t>(u)]->Binds, u < units ? 1 : 0) << "unit " << u;
    TFakeTexture& beyond = Texture("beyond");
    renderer.SetTexture(&beyond, units);
    EXPECT_EQ(beyond.Binds, 0);

    renderer.ResetTextureUnits();
    renderer.UnitsInUse = 0;
    for (auto& texture : Textures) texture->Binds = 0;
    renderer.DrawSubObject(many);
    EXPECT_EQ(Textures[0]->Binds, 1) << "unit 0 is always in use";
    EXPECT_EQ(Textures[1]->Binds, 0);
    renderer.UnitsInUse = 1;
    renderer.SetTexture(&beyond, 2);
    EXPECT_EQ(beyond.Binds, 0);
    renderer.SetTexture(&beyond, 1);
    EXPECT_EQ(beyond.Binds, 1);
    renderer.SetMesh(nullptr);
    renderer.SetObject(nullptr);
    renderer.ResetTextureUnits();
}

TEST_F(TGraphicRendererTest, SharedTexturesMeshesAndMaterialsAreSetOnce)
{
    TGraphicRenderer& renderer = MakeRenderer();
    TRecordingMaterial* m = Material("m");
    TFakeTexture& shared = Texture("shared");
    renderer.BeginFrame();
    for (int i = 0; i < 3; ++i) {
        TGraphicSubObject& sub = Sub(m, {float(i), 0, 0});
        sub.SetTexture(0, &shared);
        renderer.AddSubObject(&sub);
    }
    renderer.ResetStatistics();
    renderer.RenderOpaque();
    EXPECT_EQ(renderer.DrawnCount, 3);
    EXPECT_EQ(renderer.ObjectSwitches, 3);
    EXPECT_EQ(renderer.MeshSwitches, 1) << "the three objects share one mesh";
    EXPECT_EQ(shared.Binds, 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"m begin 0", "bind shared", "m end 0"}));
    renderer.ResetStatistics();
    EXPECT_EQ(renderer.DrawnCount, 0);
    EXPECT_EQ(renderer.ObjectSwitches + renderer.MeshSwitches + renderer.TextureSwitches + renderer.MaterialSwitches,
              0);
}

TEST_F(TGraphicRendererTest, FramesAfterTheFirstAllocateNothing)
{
    // A frame as the engine draws it: every queue filled through the graphic
    // objects and drawn, sorted by texture and by distance, library and loose
    // materials, several passes. The first frame grows the queues; the ones
    // after it reuse their memory.
    TGraphicRenderer& renderer = MakeRenderer();
    const auto quiet = [&](uint8_t passes, uint8_t flags, bool inLibrary) {
        auto material = std::make_unique<TMaterial>();
        material->PassCount = passes;
        material->Flags = flags;
        TMaterial* result = material.get();
        if (inLibrary)
            Library->Add(std::move(material));
        else
            QuietMaterials.push_back(std::move(material));
        return result;
    };
    const std::vector<TMaterial*> materials = {quiet(1, 0, true),
                                               quiet(2, TMaterial::Reflective, true),
                                               quiet(1, 0, false),
                                               quiet(2, 0, false),
                                               quiet(1, TMaterial::Blended, false),
                                               quiet(1, TMaterial::Blended | TMaterial::WaterClip, true)};
    std::vector<TFakeTexture*> textures;  // without a log
    for (int i = 0; i < 3; ++i) {
        Textures.push_back(std::make_unique<TFakeTexture>("t" + std::to_string(i)));
        textures.push_back(Textures.back().get());
    }
    std::vector<TGraphicObject*> objects;
    for (int i = 0; i < 70; ++i) {  // more than one growth step of a queue
        TGraphicSubObject& sub = Sub(materials[static_cast<size_t>(i) % materials.size()], {0, float(i % 9), 0});
        if (i % 4 != 0) sub.SetTexture(0, textures[static_cast<size_t>(i) % textures.size()]);
        sub.RenderGroup = static_cast<uint8_t>(i % 5 == 0);
        objects.push_back(sub.GraphicObject);
    }

    const auto frame = [&] {
        renderer.ResetStatistics();
        renderer.BeginFrame();
        for (TGraphicObject* object : objects) renderer.AddGraphicObject(object);
        renderer.RenderOpaque();
        renderer.RenderBlended();
        renderer.RenderBlendedLate();
        renderer.RenderWaterClipQueue();
        renderer.RenderAll(0);
    };
    frame();
    const int32_t drawn = renderer.DrawnCount;
    const long before = AllocationCount();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_EQ(renderer.DrawnCount, drawn) << "each frame draws the same";
    EXPECT_GT(drawn, 70);
}

TEST_F(TGraphicRendererTest, WaitVerticalBlankSetsTheSwapInterval)
{
    if (!GLExt.WGL_EXT_swap_control) GTEST_SKIP() << "the driver does not let the swap interval be set";
    for (const auto& [setting, interval] : {std::pair{"0", 0}, std::pair{"1", 1}}) {
        Ini.WriteString("GraphicRenderer", "WaitVerticalBlank", setting);
        InitializeRendererCapabilities(Ini, &Context().Window());
        EXPECT_EQ(SDL_GL_GetSwapInterval(), interval) << setting;
    }
    SDL_GL_SetSwapInterval(0);
}
