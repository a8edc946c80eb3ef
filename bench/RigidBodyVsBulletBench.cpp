// Our rigid-body solver against Bullet (Debian's libbullet, the reference
// every physics engine is held against) on the same scenes, both stepped at
// 0.0125 s for 10 s of simulated time: 200 and 1000 unit boxes dropped onto a
// static ground box, and 40 stacks of five boxes.
//
// Counters, per engine (ours_, bullet_): us_per_body_step (the thread's CPU
// time of the 800 steps over bodies x steps: both step on this thread only,
// and CPU time holds still on a busy machine), resting (boxes at rest on the
// ground at the end: lying on a face, unmoved over the last second),
// standing (stacks whose five boxes are still upright on each other where
// they were put), top_height (of the stacks' top boxes: 4.52 m as built,
// 4.5 m once the gaps close), sleeping (bodies asleep at the end);
// ours_vs_bullet, the ratio of the two costs, and agree, 1 when resting,
// standing and sleeping match.
//
// Both sides get the same friction and restitution for a box on the ground:
// ours averages the two partners' factors, Bullet multiplies them, so
// Bullet's bodies carry the square roots.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalGround.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBodyBox.h"

namespace {

constexpr float StepTime = 0.0125f;
constexpr int StepCount = 800;  // 10 s
constexpr int StepsPerSecond = 80;
constexpr float BoxMass = 1;
constexpr float Friction = 0.5f;
constexpr float Restitution = 0.1f;
constexpr float MapSide = 256;  // ours clusters over the terrain square
constexpr float CentreX = MapSide / 2, CentreY = MapSide / 2;
constexpr float GroundTop = 0;
constexpr float GroundHalfSide = 48;
constexpr int StackHeight = 5;
constexpr float StackGap = 0.005f;  // between boxes of a stack, so none starts inside another

// Seconds of CPU time this thread has used.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Where a box starts: centre and a turn about X then Z.
struct TBoxStart {
    TVec3 Position;
    float TurnX = 0;
    float TurnZ = 0;
};

struct TScenePlan {
    std::vector<TBoxStart> Boxes;
    int Stacks = 0;  // 0: a drop; else the boxes are Stacks runs of StackHeight, bottom first
};

// count boxes on a grid 2.5 m apart, 1.5-3.5 m above the ground, each
// turned by up to 0.4 rad about X and any angle about Z, so most land on an
// edge and have to tip over.
TScenePlan DropPlan(int count)
{
    TScenePlan plan;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(1.5f, 3.5f), tilt(-0.4f, 0.4f), heading(0, 3.14159265f);
    const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float spacing = 2.5f, origin = -0.5f * spacing * static_cast<float>(across - 1);
    for (int i = 0; i < count; ++i) {
        TBoxStart box;
        box.Position = {CentreX + origin + spacing * static_cast<float>(i % across),
                        CentreY + origin + spacing * static_cast<float>(i / across), GroundTop + height(random)};
        box.TurnX = tilt(random);
        box.TurnZ = heading(random);
        plan.Boxes.push_back(box);
    }
    return plan;
}

// Stacks of five on an 8 x 5 grid 3 m apart, every box straight.
TScenePlan StackPlan(int stacks)
{
    TScenePlan plan;
    plan.Stacks = stacks;
    constexpr int across = 8;
    const float spacing = 3.0f;
    for (int s = 0; s < stacks; ++s)
        for (int level = 0; level < StackHeight; ++level) {
            TBoxStart box;
            box.Position = {CentreX + spacing * (static_cast<float>(s % across) - 3.5f),
                            CentreY + spacing * (static_cast<float>(s / across) - 2),
                            GroundTop + 0.5f + static_cast<float>(level) * (1 + StackGap)};
            plan.Boxes.push_back(box);
        }
    return plan;
}

// The state of one box at the end, and how far it went in the last second.
struct TBoxEnd {
    TVec3 Position;
    TVec3 Up;  // the box's own Z axis, world space
    TVec3 SecondAgo;
    TVec3 UpSecondAgo;
    bool Asleep = false;
};

struct TOutcome {
    double MicrosecondsPerBodyStep = 0;
    int Resting = 0;
    int Standing = 0;
    int Sleeping = 0;
    float TopHeight = 0;  // mean height of the stacks' top boxes above the ground
};

// A box at rest on the ground lies on a face (centre half a metre up) and
// has neither moved nor turned in the last second. Motion is judged from the
// placements an onlooker sees, not from the engines' velocities, which each
// engine keeps in its own way at rest.
bool RestsOnGround(const TBoxEnd& box)
{
    return box.Position.z < GroundTop + 0.55f && box.Position.z > GroundTop + 0.4f &&
           Vec3Distance(box.Position, box.SecondAgo) < 0.01f && Vec3Distance(box.Up, box.UpSecondAgo) < 0.01f;
}

TOutcome Judge(const TScenePlan& plan, const std::vector<TBoxEnd>& ends, double seconds)
{
    TOutcome outcome;
    outcome.MicrosecondsPerBodyStep =
        seconds * 1e6 / (static_cast<double>(plan.Boxes.size()) * static_cast<double>(StepCount));
    for (const TBoxEnd& box : ends) {
        if (RestsOnGround(box)) ++outcome.Resting;
        if (box.Asleep) ++outcome.Sleeping;
    }
    // A stack stands while each box is upright, above the one below it and
    // where it was put, seen from above. How far the boxes sank into each
    // other shows in the top box's height.
    for (int s = 0; s < plan.Stacks; ++s) {
        bool stands = true;
        for (int level = 0; level < StackHeight; ++level) {
            const size_t i = static_cast<size_t>(s * StackHeight + level);
            const TVec3& start = plan.Boxes[i].Position;
            const TBoxEnd& end = ends[i];
            if (std::hypot(end.Position.x - start.x, end.Position.y - start.y) > 0.25f || end.Up.z < 0.95f ||
                (level > 0 && end.Position.z <= ends[i - 1].Position.z))
                stands = false;
        }
        if (stands) ++outcome.Standing;
        outcome.TopHeight += ends[static_cast<size_t>(s * StackHeight + StackHeight - 1)].Position.z - GroundTop;
    }
    if (plan.Stacks > 0) outcome.TopHeight /= static_cast<float>(plan.Stacks);
    return outcome;
}

// Ours ---------------------------------------------------------------------------------

// The terrain square the collision layer clusters over, far below the scene:
// the boxes do not test the terrain.
class TDeepFloor : public IPhysicalGround {
public:
    float GetSideLength() const override { return MapSide; }
    float GetHeight(bool, float, float) const override { return -1000; }
    float GetHeightIfBelow(const TVec3&) const override { return -1; }
    TVec3 GetNormal(float, float, float) const override { return ZAxis; }
};

TOutcome RunOurs(const TScenePlan& plan)
{
    TPhysicsSolver solver;
    TPhysicalEnvironment environment(nullptr);
    TDeepFloor floor;
    environment.Ground = &floor;
    std::vector<TRigidBodyBox*> bodies;
    std::vector<TBoxEnd> ends(plan.Boxes.size());
    double seconds = 0;
    {
        TScene scene("bench");
        auto* groundNode = new TSceneNode(&scene, "ground");
        groundNode->SetLocalPosition({CentreX, CentreY, GroundTop - 0.5f});
        groundNode->UpdateWorld(true);
        auto* ground = new TCollisionApprox(groundNode, nullptr, 0);
        ground->AddBox(TMat4{}, {2 * GroundHalfSide, 2 * GroundHalfSide, 1});
        ground->ComputeBounds();
        ground->FrictionFactor = Friction;
        ground->ReflectionFactor = Restitution;
        for (const TBoxStart& start : plan.Boxes) {
            auto* node = new TSceneNode(&scene, "box");
            node->SetLocalPosition(start.Position);
            node->RotateLocalX(start.TurnX);
            node->RotateLocalZ(start.TurnZ);
            node->UpdateWorld(true);
            auto* body = new TRigidBodyBox(node, {1, 1, 1}, BoxMass);
            auto* approx = new TCollisionApprox(node, body, 0);
            approx->AddBox(TMat4{}, {1, 1, 1});
            approx->ComputeBounds();
            approx->FrictionFactor = Friction;
            approx->ReflectionFactor = Restitution;
            bodies.push_back(body);
        }

        const auto run = [&](int steps) {
            const double begin = ThreadSeconds();
            for (int i = 0; i < steps; ++i) solver.Step(StepTime);
            seconds += ThreadSeconds() - begin;
        };
        run(StepCount - StepsPerSecond);
        for (size_t i = 0; i < bodies.size(); ++i) {
            ends[i].SecondAgo = bodies[i]->GetNode()->GetLocalPosition();
            ends[i].UpSecondAgo = bodies[i]->GetNode()->GetLocalZAxis();
        }
        run(StepsPerSecond);
        for (size_t i = 0; i < bodies.size(); ++i) {
            ends[i].Position = bodies[i]->GetNode()->GetLocalPosition();
            ends[i].Up = bodies[i]->GetNode()->GetLocalZAxis();
            ends[i].Asleep = bodies[i]->Asleep;
        }
    }
    environment.Ground = nullptr;
    return Judge(plan, ends, seconds);
}

// Bullet -------------------------------------------------------------------------------

// The usual world of Bullet's own demos: default collision configuration,
// dynamic AABB tree broad phase, sequential impulse solver.
struct TBulletWorld {
    TBulletWorld() { World.setGravity(btVector3(0, 0, -Gravity)); }
    ~TBulletWorld()
    {
        for (auto& body : Bodies) World.removeRigidBody(body.get());
    }

    btRigidBody* Add(btCollisionShape* shape, float mass, const btTransform& placement)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        States.push_back(std::make_unique<btDefaultMotionState>(placement));
        btRigidBody::btRigidBodyConstructionInfo info(mass, States.back().get(), shape, inertia);
        info.m_friction = std::sqrt(Friction);
        info.m_restitution = std::sqrt(Restitution);
        Bodies.push_back(std::make_unique<btRigidBody>(info));
        World.addRigidBody(Bodies.back().get());
        return Bodies.back().get();
    }

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};
    std::vector<std::unique_ptr<btDefaultMotionState>> States;
    std::vector<std::unique_ptr<btRigidBody>> Bodies;  // removed from the world before they die
};

// The same turn as the scene node's: our matrix rows are the body axes in
// world space, Bullet's basis has them as columns.
btMatrix3x3 BulletBasis(const TBoxStart& start)
{
    TSceneNode node("turn");
    node.RotateLocalX(start.TurnX);
    node.RotateLocalZ(start.TurnZ);
    const TMat4& m = node.LocalMatrix();
    return btMatrix3x3(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2], m.m[1][2],
                       m.m[2][2]);
}

TOutcome RunBullet(const TScenePlan& plan)
{
    btBoxShape groundShape(btVector3(GroundHalfSide, GroundHalfSide, 0.5f));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btRigidBody*> bodies;
    std::vector<TBoxEnd> ends(plan.Boxes.size());
    double seconds = 0;
    {
        TBulletWorld world;
        world.Add(&groundShape, 0,
                  btTransform(btMatrix3x3::getIdentity(), btVector3(CentreX, CentreY, GroundTop - 0.5f)));
        for (const TBoxStart& start : plan.Boxes) {
            const btVector3 origin(start.Position.x, start.Position.y, start.Position.z);
            bodies.push_back(world.Add(&boxShape, BoxMass, btTransform(BulletBasis(start), origin)));
        }

        const auto run = [&](int steps) {
            const double begin = ThreadSeconds();
            for (int i = 0; i < steps; ++i) world.World.stepSimulation(StepTime, 1, StepTime);
            seconds += ThreadSeconds() - begin;
        };
        const auto position = [](const btRigidBody& body) {
            const btVector3& p = body.getWorldTransform().getOrigin();
            return TVec3{p.x(), p.y(), p.z()};
        };
        const auto up = [](const btRigidBody& body) {
            const btVector3 z = body.getWorldTransform().getBasis().getColumn(2);
            return TVec3{z.x(), z.y(), z.z()};
        };
        run(StepCount - StepsPerSecond);
        for (size_t i = 0; i < bodies.size(); ++i) {
            ends[i].SecondAgo = position(*bodies[i]);
            ends[i].UpSecondAgo = up(*bodies[i]);
        }
        run(StepsPerSecond);
        for (size_t i = 0; i < bodies.size(); ++i) {
            ends[i].Position = position(*bodies[i]);
            ends[i].Up = up(*bodies[i]);
            ends[i].Asleep = bodies[i]->getActivationState() == ISLAND_SLEEPING;
        }
    }
    return Judge(plan, ends, seconds);
}

// The benchmarks -----------------------------------------------------------------------

void Compare(benchmark::State& state, const TScenePlan& plan)
{
    TOutcome ours, bullet;
    for (auto _ : state) {
        ours = RunOurs(plan);
        bullet = RunBullet(plan);
    }
    state.counters["bodies"] = static_cast<double>(plan.Boxes.size());
    state.counters["ours_us_per_body_step"] = ours.MicrosecondsPerBodyStep;
    state.counters["bullet_us_per_body_step"] = bullet.MicrosecondsPerBodyStep;
    state.counters["ours_vs_bullet"] = ours.MicrosecondsPerBodyStep / bullet.MicrosecondsPerBodyStep;
    state.counters["ours_resting"] = ours.Resting;
    state.counters["bullet_resting"] = bullet.Resting;
    state.counters["ours_sleeping"] = ours.Sleeping;
    state.counters["bullet_sleeping"] = bullet.Sleeping;
    if (plan.Stacks > 0) {
        state.counters["stacks"] = plan.Stacks;
        state.counters["ours_standing"] = ours.Standing;
        state.counters["bullet_standing"] = bullet.Standing;
        state.counters["ours_top_height"] = ours.TopHeight;
        state.counters["bullet_top_height"] = bullet.TopHeight;
    }
    state.counters["agree"] =
        ours.Resting == bullet.Resting && ours.Standing == bullet.Standing && ours.Sleeping == bullet.Sleeping;
}

void BM_DropBoxes(benchmark::State& state) { Compare(state, DropPlan(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_DropBoxes)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stacks(benchmark::State& state) { Compare(state, StackPlan(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_Stacks)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
