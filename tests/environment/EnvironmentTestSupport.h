// A fixed host for the graphic environment's tests and a texture that counts
// its references without any GL object.
#pragma once

#include "environment/EnvironmentHost.h"
#include "render/Texture.h"

namespace environment_test {

class TFixedEnvironmentHost : public IEnvironmentHost {
public:
    TCamera* Camera = nullptr;
    double FrameTime = 0;
    int32_t DisablePvs = 0;
    TPhysicalEnvironment* Physics = nullptr;
    float WaterHeight = 0;

    bool GetCamera(TVec3&, float&) const override { return false; }
    float GetWaterLevelHeight() const override { return WaterHeight; }
    bool UseVertexBuffers() const override { return false; }
    bool UseCompiledVertexArrays() const override { return false; }
    int BeginMemoryRender(int) override { return 0; }
    void EndMemoryRender(int) override {}
    TCamera* GetViewCamera() const override { return Camera; }
    double GetFrameTime() const override { return FrameTime; }
    int32_t GetDisablePvs() const override { return DisablePvs; }
    float GetGroundLodDistance() const override { return 150.0f; }
    TPhysicalEnvironment* GetPhysicalEnvironment() const override { return Physics; }
};

class TCountedTexture : public ITexture {
public:
    int32_t References = 0;
    int32_t AddRef() override { return ++References; }
    int32_t Release() override { return --References; }
    void Bind() override {}
    void Unbind() override {}
    int32_t GetWidth() const override { return 64; }
    int32_t GetHeight() const override { return 32; }
};

}  // namespace environment_test
