// Physics steps of the demo world's powerboats on waves: the solver's whole
// step (buoyancy, the hull's water models, propulsion, rudder, collision
// detection) for 1, 8 and 32 boats, reported per boat-step and per hull
// triangle. The demo boat's hull has 24 triangles, the game's hulls about
// 200, so each size also runs with the same hull cut into 216 triangles
// (every triangle into nine; same shape, volume and mass).
//
// The demo world must be built (the demo_world target) beside this program.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"

namespace {

constexpr float StepTime = 0.0125f;
constexpr float UpdateTime = 0.025f;

// The demo world as the build assembles it beside the benchmark programs.
std::string DemoPhysicsFile(const char* name)
{
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "demo/Data/Physics" / name)
        .string();
}

struct TPoint {
    double X, Y, Z;
};

TPoint ReadVertex(const pugi::xml_node& vertex)
{
    return {vertex.attribute("X").as_double(), vertex.attribute("Y").as_double(), vertex.attribute("Z").as_double()};
}

void WriteVertex(pugi::xml_node triangle, const char* name, const TPoint& p)
{
    pugi::xml_node vertex = triangle.append_child(name);
    vertex.append_attribute("X") = p.X;
    vertex.append_attribute("Y") = p.Y;
    vertex.append_attribute("Z") = p.Z;
}

// A copy of the demo boat's body file whose hull triangles are each cut into
// parts x parts, in a folder of its own that goes with it. Points on an edge
// are weighted sums of the edge's two ends only, so the neighbours on both
// sides of an edge compute the same points and the hull stays closed.
class TFinerHullFile {
public:
    explicit TFinerHullFile(int parts)
    {
        pugi::xml_document document;
        if (!document.load_file(DemoPhysicsFile("Boat.phys").c_str())) throw std::runtime_error("no Boat.phys");
        for (pugi::xml_node buoy : document.child("PhysicalObject").child("Boat").children("Buoy")) {
            std::vector<pugi::xml_node> originals;
            for (pugi::xml_node triangle : buoy.children("Triangle")) originals.push_back(triangle);
            for (const pugi::xml_node& triangle : originals) {
                const TPoint a = ReadVertex(triangle.child("VertexA"));
                const TPoint b = ReadVertex(triangle.child("VertexB"));
                const TPoint c = ReadVertex(triangle.child("VertexC"));
                const auto at = [&](int r, int s) {
                    const double wa = parts - r - s, n = parts;
                    return TPoint{(wa * a.X + r * b.X + s * c.X) / n, (wa * a.Y + r * b.Y + s * c.Y) / n,
                                  (wa * a.Z + r * b.Z + s * c.Z) / n};
                };
                // Rows from A towards B, columns towards C; both kinds of
                // small triangle keep the winding of the whole.
                for (int r = 0; r < parts; ++r)
                    for (int s = 0; r + s < parts; ++s) {
                        Add(buoy, triangle, at(r, s), at(r + 1, s), at(r, s + 1));
                        if (r + s + 1 < parts) Add(buoy, triangle, at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
                    }
                buoy.remove_child(triangle);
            }
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "seaway-boatbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        Folder = pattern;
        FileName = (Folder / "Boat.phys").string();
        if (!document.save_file(FileName.c_str())) throw std::runtime_error("cannot write " + FileName);
    }
    ~TFinerHullFile() { std::filesystem::remove_all(Folder); }
    TFinerHullFile(const TFinerHullFile&) = delete;
    TFinerHullFile& operator=(const TFinerHullFile&) = delete;

    std::string FileName;

private:
    static void Add(pugi::xml_node buoy, const pugi::xml_node& before, const TPoint& a, const TPoint& b,
                    const TPoint& c)
    {
        pugi::xml_node triangle = buoy.insert_child_before("Triangle", before);
        WriteVertex(triangle, "VertexA", a);
        WriteVertex(triangle, "VertexB", b);
        WriteVertex(triangle, "VertexC", c);
    }

    std::filesystem::path Folder;
};

// range(0): boats; range(1): parts per hull triangle edge (1: the demo hull).
void BM_BoatStepsOnWaves(benchmark::State& state)
{
    const int boatCount = static_cast<int>(state.range(0));
    const int parts = static_cast<int>(state.range(1));
    TFinerHullFile finer(parts);
    const std::string bodyFile = parts == 1 ? DemoPhysicsFile("Boat.phys") : finer.FileName;

    TPhysicsSolver solver;
    TPhysicalEnvironment environment(nullptr);
    TWaterSurface& water = *environment.WaterSurface;
    water.WaveLength = 8;
    water.WaveHalfHeight = 0.15f;
    water.AnimSpeed = 1.2f;
    TScene scene("bench");

    std::vector<TPowerBoat*> boats;
    int triangles = 0;
    for (int i = 0; i < boatCount; ++i) {
        auto* node = new TSceneNode(&scene, "boat " + std::to_string(i));
        node->SetLocalPosition(TVec3{static_cast<float>(i % 8) * 40, static_cast<float>(i / 8) * 40, 0});
        node->UpdateWorld(true);
        auto* boat = dynamic_cast<TPowerBoat*>(CreatePhysicalObject(node, bodyFile));
        BuildCollisionApprox(node, 0, boat, DemoPhysicsFile("Boat.coll"));
        boat->Calm();
        boat->StartEngines();
        boat->SetThrottle(0.6f);
        for (int b = 0; b < boat->GetBuoyCount(); ++b) triangles += boat->GetBuoy(b)->GetTriangleCount();
        boats.push_back(boat);
    }

    // Floating still: the same on both hulls when the finer one is the same
    // shape.
    solver.Step(StepTime);
    const float restingVolume = boats.front()->GetSubmergedVolume();

    long step = 0;
    const auto oneStep = [&]() {
        if (step++ % 2 == 0) water.Animate(0, UpdateTime);
        for (TPowerBoat* boat : boats) boat->SetRudder(0.2f);
        solver.Step(StepTime);
    };
    for (int i = 0; i < 160; ++i) oneStep();  // under way

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneStep();
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();

    const double steps = static_cast<double>(state.iterations());
    state.counters["us_per_boat_step"] = microseconds / (steps * boatCount);
    state.counters["hull_triangles_per_us"] = steps * triangles / microseconds;
    state.counters["hull_triangles_per_boat"] = static_cast<double>(triangles) / boatCount;
    state.counters["resting_submerged_m3"] = restingVolume;
}
BENCHMARK(BM_BoatStepsOnWaves)->ArgNames({"boats", "parts"})->ArgsProduct({{1, 8, 32}, {1, 3}});

}  // namespace
