// Shared pieces of the physics tests: a fixture holding the solver, the
// physical environment and a scene, a body that falls under gravity, and a
// flat terrain.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalGround.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"
#include "support/AllocationCounter.h"

namespace physics_test {

constexpr float Gravity = 9.8f;
constexpr float StepTime = 0.0125f;

// Gravity along -Z when Falls is set; nothing else.
class TTestBody : public TRigidBody {
public:
    explicit TTestBody(TSceneNode* node, float mass = 1, float inertia = 1) : TRigidBody(node)
    {
        TMat3 tensor;
        for (int i = 0; i < 3; ++i) tensor.m[i][i] = inertia;
        SetMassAndInertia(tensor, mass);
    }

    void ApplyForces() override
    {
        ++ApplyCount;
        if (Falls) AddLocalForce(VectorToLocal(TVec3{0, 0, -Gravity * Mass}));
    }

    bool Falls = false;
    int ApplyCount = 0;
};

// Level terrain at Height over [0, Side]^2.
class TFlatGround : public IPhysicalGround {
public:
    float GetSideLength() const override { return Side; }
    float GetHeight(bool, float x, float y) const override { return Inside(x, y) ? Height : -1; }
    float GetHeightIfBelow(const TVec3& p) const override { return Inside(p.x, p.y) && p.z <= Height ? Height : -1; }
    TVec3 GetNormal(float, float, float) const override { return ZAxis; }

    float Side = 100;
    float Height = 2;

private:
    bool Inside(float x, float y) const { return x >= 0 && y >= 0 && x <= Side && y <= Side; }
};

class TPhysicsFixture : public testing::Test {
protected:
    // A top-level node at the position, world matrix up to date.
    TSceneNode* MakeNode(const TVec3& position, const std::string& name = "node")
    {
        auto* node = new TSceneNode(&Scene, name);
        node->SetLocalPosition(position);
        node->UpdateWorld(true);
        return node;
    }

    // A dynamic body with a cube of the given edge on its own node.
    TCollisionApprox* MakeBoxBody(const TVec3& position, float edge, float mass, TTestBody** body = nullptr)
    {
        TSceneNode* node = MakeNode(position, "box body");
        auto* rigid = new TTestBody(node, mass, mass * edge * edge / 6);
        auto* approx = new TCollisionApprox(node, rigid, 0);
        approx->AddBox(TMat4{}, TVec3{edge, edge, edge});
        approx->ComputeBounds();
        approx->UpdateWorldCentre();
        if (body) *body = rigid;
        return approx;
    }

    TCollisionApprox* MakeStaticBox(const TVec3& position, const TVec3& size)
    {
        TSceneNode* node = MakeNode(position, "static box");
        auto* approx = new TCollisionApprox(node, nullptr, 0);
        approx->AddBox(TMat4{}, size);
        approx->ComputeBounds();
        approx->UpdateWorldCentre();
        return approx;
    }

    void StepMany(int count)
    {
        for (int i = 0; i < count; ++i) Solver.Step(StepTime);
    }

    TPhysicsSolver Solver;
    TPhysicalEnvironment Environment;
    TScene Scene{"scene"};  // freed first: its nodes free their bodies and approximations
};

inline void ExpectVec(const TVec3& expected, const TVec3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

}  // namespace physics_test
