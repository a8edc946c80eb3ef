#include "physics/CollisionApproxFormat.h"

#include <cmath>

#include "core/VectorMath.h"
#include "physics/CollisionApprox.h"

namespace {

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;

// What a file describes, read in full before anything is made.
struct TDescription {
    float ReflectionFactor = 0;
    float FrictionFactor = 0;
    bool HasSoundMaterial = false;
    std::string SoundMaterial;
    struct TBox {
        TMat4 Matrix;
        TVec3 Size;
    };
    struct TSphere {
        TVec3 Centre;
        float Radius;
    };
    std::vector<TBox> Boxes;
    std::vector<TSphere> Spheres;
    std::vector<TCollisionHardpoint> Hardpoints;
    bool GroundCollision = false;
};

TDescription Describe(const TXMLCollisionApproximationType& root)
{
    TDescription description;
    description.ReflectionFactor = root.ReflectionFactor();
    description.FrictionFactor = root.FrictionFactor();
    description.HasSoundMaterial = root.HasSoundMaterial();
    if (description.HasSoundMaterial) description.SoundMaterial = root.SoundMaterial();

    for (const TXMLBoxType& element : root.Box()) {
        TDescription::TBox box;
        const TXMLRotationType rotation = element.Rotation();
        const TVec3 axis = Vec3FromXml(rotation);
        // The file turns the other way round than the maths routine; a zero
        // axis means no rotation whatever the angle.
        if (!Vec3IsZero(axis)) Mat4Rotation(axis, box.Matrix, -rotation.Angle() * DegreesToRadians);
        const TVec3 position = Vec3FromXml(element.Position());
        box.Matrix.m[3][0] = position.x;
        box.Matrix.m[3][1] = position.y;
        box.Matrix.m[3][2] = position.z;
        box.Matrix.m[3][3] = 1;
        const TVec3 dimensions = Vec3FromXml(element.Dimensions());
        box.Size = TVec3{std::fabs(dimensions.x), std::fabs(dimensions.y), std::fabs(dimensions.z)};
        description.Boxes.push_back(box);
    }
    for (const TXMLSphereType& element : root.Sphere())
        description.Spheres.push_back(TDescription::TSphere{Vec3FromXml(element.Position()), element.Radius()});
    for (const TXMLHardpointType& element : root.Hardpoint()) {
        TVec3 normal;
        Vec3Normalize(Vec3FromXml(element.Normal()), normal);
        description.Hardpoints.push_back(TCollisionHardpoint{Vec3FromXml(element.Point()), normal});
    }
    // Only read with hardpoints: without them there is nothing to test.
    description.GroundCollision = !description.Hardpoints.empty() && root.GroundCollision();
    return description;
}

}  // namespace

TCollisionApproximationDocument LoadCollisionApproximation(const std::string& fileName)
{
    TCollisionApproximationDocument result;
    result.Document = TXmlDocument::LoadFile(fileName);
    result.Root = result.Document->RootAs<TXMLCollisionApproximationType>("CollisionApproximation");
    return result;
}

TCollisionApprox* BuildCollisionApprox(TSceneNode* node, int layerId, TRigidBody* body, const std::string& fileName)
{
    TDescription description;
    {
        const TCollisionApproximationDocument document = LoadCollisionApproximation(fileName);
        description = Describe(document.Root);
    }

    // Freed again should anything below fail, so no half-built
    // approximation stays in its layer.
    auto approx = std::make_unique<TCollisionApprox>(node, body, layerId);
    approx->ReflectionFactor = description.ReflectionFactor;
    approx->FrictionFactor = description.FrictionFactor;
    if (description.HasSoundMaterial) approx->SetParameter("SoundMaterial", description.SoundMaterial);
    // Boxes first, then spheres, whatever their order in the file.
    for (const TDescription::TBox& box : description.Boxes) approx->AddBox(box.Matrix, box.Size);
    for (const TDescription::TSphere& sphere : description.Spheres) approx->AddSphere(sphere.Centre, sphere.Radius);
    for (const TCollisionHardpoint& hardpoint : description.Hardpoints)
        approx->AddHardpoint(hardpoint.Point, hardpoint.Normal);
    approx->ComputeBounds();
    approx->SetGroundCollision(description.GroundCollision);
    return approx.release();
}
