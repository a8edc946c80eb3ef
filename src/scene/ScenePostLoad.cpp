// The scene builder's post-load settings: sleep and wake-up tests, settling
// and mooring ropes of floating bodies, and the collision switches.
#include "scene/ScenePostLoad.h"

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "scene/SceneBuilder.h"

using namespace XMLScenes;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

TSleepTest SleepTestOf(const std::string& text, const TSceneNode& node)
{
    if (text == "none") return stNone;
    if (text == "slowMovement") return stSlowMovement;
    if (text == "cameraFar") return stCameraFar;
    throw EEngineError("TSceneBuilder.ParsePhysicalSettings: unknown SleepTest " + Quoted(text) +
                       ", ObjName=" + Quoted(node.GetName()) + ". ");
}

TWakeUpTest WakeUpTestOf(const std::string& text, const TSceneNode& node)
{
    if (text == "collisionOrCameraApproach") return wtCollisionOrCameraApproach;
    if (text == "collision") return wtCollision;
    throw EEngineError("TSceneBuilder.ParsePhysicalSettings: unknown WakeUpTest " + Quoted(text) +
                       ", ObjName=" + Quoted(node.GetName()) + ". ");
}

// The box of the model's first graphic object; an empty box for a model
// that has none, so a kind then names the body's origin.
void ModelBox(const TGraphicObjectAbstract& graphic, TVec3& centre, TVec3& size)
{
    const IRenderableMesh* mesh =
        graphic.GetGraphicObjectCount() > 0 ? graphic.GetGraphicObject(0)->Mesh.Get() : graphic.GetMesh();
    const TModelInfo* info = mesh != nullptr ? mesh->GetModelInfo() : nullptr;
    centre = info != nullptr ? info->Centre : TVec3{};
    size = info != nullptr ? info->Size : TVec3{};
}

float GroundHeightAt(float x, float y)
{
    const TEnvironment* environment = Engine != nullptr ? Engine->Environment.get() : nullptr;
    if (environment == nullptr || environment->Ground == nullptr) return -1.0f;
    return environment->Ground->GetHeight(false, x, y);
}

}  // namespace

TVec3 HullAnchoragePoint(const std::string& kind, const TVec3& centre, const TVec3& size)
{
    // "central" lies below the box's centre at the body's z = 0 like the
    // other kinds, not at the far corner that c + s would give.
    TVec3 factor;
    if (kind == "central")
        factor = TVec3{};
    else if (kind == "bow")
        factor = TVec3{0.5f, 0, 0};
    else if (kind == "stern")
        factor = TVec3{-0.5f, 0, 0};
    else if (kind == "port")
        factor = TVec3{0, 0.5f, 0};
    else if (kind == "starboard")
        factor = TVec3{0, -0.5f, 0};
    else
        throw EEngineError("TSceneBuilder.MoorObject: unknown anchorage type: " + kind);
    return TVec3{centre.x + size.x * factor.x, centre.y + size.y * factor.y, 0};
}

void TSceneBuilder::ApplyPostLoadSettings(const TXMLPostLoadSettingsType& settings, TSceneNode* node)
{
    if (CurrentPhysicalObject != nullptr && settings.HasPhysical()) ParsePhysicalSettings(settings.Physical(), node);
    if (!CurrentCollisionApproxes.empty() && settings.HasCollision()) ParseCollisionSettings(settings.Collision());
}

void TSceneBuilder::ParsePhysicalSettings(const TXMLPhysicalSettingsType& physical, TSceneNode* node)
{
    TRigidBody* body = CurrentPhysicalObject;
    if (auto* floating = dynamic_cast<TBuoyObject*>(body)) {
        if (physical.HasCalm() && physical.Calm()) floating->Calm();
        for (const TXMLAnchorType& anchor : physical.Anchor()) MoorObject(anchor, node, floating, CurrentGraphicObject);
    }
    if (physical.HasSleepTest()) body->SleepTestMode = SleepTestOf(physical.SleepTest(), *node);
    body->WakeUpTestMode = WakeUpTestOf(physical.WakeUpTest(), *node);
    body->SetSleeping(physical.InitiallySleep());
}

void TSceneBuilder::ParseCollisionSettings(const TXMLCollisionSettingsType& collision)
{
    for (TCollisionApprox* approx : CurrentCollisionApproxes) {
        if (collision.HasDisableGroundCollision()) approx->DisableGroundCollision = collision.DisableGroundCollision();
        if (collision.HasDisableObjectCollision())
            approx->SetDisableObjectCollision(collision.DisableObjectCollision());
    }
}

void TSceneBuilder::MoorObject(const TXMLAnchorType& anchor, TSceneNode* node, TBuoyObject* body,
                               TGraphicObjectAbstract* graphic)
{
    if (body == nullptr)
        throw EEngineError("TSceneBuilder.MoorObject: Physical object not assigned! ObjName=" +
                           Quoted(node->GetName()));
    if (graphic == nullptr)
        throw EEngineError("TSceneBuilder.MoorObject: Graphic object not assigned! ObjName=" + Quoted(node->GetName()));

    TVec3 hull;
    if (anchor.HasHullAnchoragePos()) {
        hull = anchor.HullAnchoragePos().Value();
    } else if (anchor.HasHullAnchorage()) {
        TVec3 centre, size;
        ModelBox(*graphic, centre, size);
        hull = HullAnchoragePoint(anchor.HullAnchorage(), centre, size);
    }

    // A hull point given by position finds its world point the same way as
    // one given by kind, so the rope holds the body where the file put it
    // rather than pulling it toward the world origin.
    const std::string mode = anchor.HasWorldAnchorage() ? anchor.WorldAnchorage() : "";
    const bool relative = mode == "relative" || mode == "relativeFitGround";
    const bool fitGround = mode == "fitGround" || mode == "relativeFitGround";
    TVec3 world;
    if (anchor.HasWorldAnchoragePos()) {
        world = anchor.WorldAnchoragePos().Value();
        if (relative) world = node->LocalToParentPoint(world);
    } else {
        world = node->LocalToParentPoint(hull);
    }
    if (fitGround) world.z = GroundHeightAt(world.x, world.y);

    body->AddAnchorage(hull, world, anchor.RopeClearance());
}
