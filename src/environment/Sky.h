// The sky: a textured mesh centred on the camera and scaled to the far plane,
// drawn behind everything else with depth writes off.
//
// Owned by the graphic environment. It holds one reference to its mesh
// (shared through the mesh manager) and one per sub-mesh texture, all let go
// by Clear. With KeepHorizont the mesh is tilted with the camera's height so
// that its horizon stays at the visual horizon of the sea. Main thread, with
// the rendering context current.
#pragma once

#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "render/RenderableMesh.h"
#include "render/Texture.h"

class TCamera;

// The tilt that keeps the sky's horizon at the sea's: the angle (degrees)
// arctan(camera height / far plane) about (0, 0, 1) x the camera's forward
// axis, or about its X axis when it looks straight up or down. cameraWorld
// is the camera node's world matrix (rows X right, Y forward, Z up,
// position).
struct TSkyTilt {
    TVec3 Axis;
    float Degrees = 0;
};
TSkyTilt ComputeSkyTilt(const TMat4& cameraWorld, float farClip);

// farClip over the model's bounding radius.
float SkyScale(float farClip, float radius);

class TSky {
public:
    TSky() = default;
    ~TSky();
    TSky(const TSky&) = delete;
    TSky& operator=(const TSky&) = delete;

    // The mesh of the file (shared) and the first texture of each sub-mesh;
    // a sub-mesh without a texture fails an assertion.
    void Load(const std::string& meshFileName);
    // Lets go of the mesh and every texture.
    void Clear();
    // Draws around the camera (borrowed; its far plane and height count).
    // Without a mesh raises "TSkybox.Render: mesh not assigned".
    void Render(const TCamera& camera);
    bool HasMesh() const { return Mesh.Get() != nullptr; }

    TVec4 Color{1, 1, 1, 1};  // RGB is the current colour while drawn; screen effects write it
    TRenderableMeshRef Mesh;
    std::vector<TTextureRef> Textures;  // one per sub-mesh
    bool KeepHorizont = false;          // tilt with the camera height
};
