// Rigs for the particle emitter tests: a particle manager with a water
// height, a generator that plays back fixed values, the store path chosen
// for the test, and a capture of the log.
#pragma once

#include "core/Console.h"
#include "core/SceneNode.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"
#include "platform/GLExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace particles_test {

class TWaterHost : public IParticleHost {
public:
    float Height = 0;
    float GetWaterHeight() const override { return Height; }
};

// Plays the values in turn, then repeats them.
inline TParticleRandom Sequence(std::vector<int> values)
{
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(values), 0);
    return [state] {
        const int value = state->first[state->second % state->first.size()];
        ++state->second;
        return value;
    };
}

// A linear congruential walk over [0, 1000) from a seed.
inline TParticleRandom Seeded(unsigned seed)
{
    auto state = std::make_shared<unsigned>(seed);
    return [state] {
        *state = *state * 1103515245u + 12345u;
        return static_cast<int>((*state >> 16) % 1000u);
    };
}

// The buffer path while it lives, or the memory path; restores the flags.
class TStorePath {
public:
    explicit TStorePath(bool buffer) : Shaders(GLExt.ARB_shader_objects), Buffers(GLExt.ARB_vertex_buffer_object)
    {
        if (!buffer) GLExt.ARB_shader_objects = false;
    }
    ~TStorePath()
    {
        GLExt.ARB_shader_objects = Shaders;
        GLExt.ARB_vertex_buffer_object = Buffers;
    }

private:
    bool Shaders, Buffers;
};

class TLogCapture : public IConsoleOutListener {
public:
    TLogCapture() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TLogCapture() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }

    std::vector<std::string> Lines;

private:
    std::unique_ptr<TConsole> Own;
};

// A manager over a host, a root node and an emitter maker.
class TEmitterRig {
public:
    TWaterHost Host;
    TParticleManager Manager{&Host};
    std::unique_ptr<TSceneNode> Root = std::make_unique<TSceneNode>("root");

    // A node at position, its world matrix up to date.
    TSceneNode* Node(const TVec3& position)
    {
        auto* node = new TSceneNode(Root.get(), "emitter");
        node->OwnsAttached = false;
        node->SetLocalPosition(position);
        node->UpdateWorld(true);
        return node;
    }
};

// Every scatter off, so that a test draws only what it asks for.
inline void NoScatter(TParticles& p)
{
    p.LifeScatter = 0;
    p.WeightScatter = 0;
    p.ColorScatter = TVec4{};
    p.SizeScatter = 0;
    p.RotationScatter = 0;
    p.PositionScatter = TVec3{};
    p.VelocityScatter = TVec3{};
}

}  // namespace particles_test
