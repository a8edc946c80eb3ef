// The environment builder: one environment file becomes the state of the
// graphic environment (sun, sky, ground, water level, fog, cube map, lens
// flare), of the physical environment and its sea, and, when Engine.ini asks
// for it, of the engine's screen effect.
//
// One builder serves one call. It owns nothing: the environment, the host's
// objects and the screen-effect slot are borrowed from the engine, and what
// the build sets stays there until the scene is cleared. The parsed file
// lives only inside BuildEnvironment. Nothing is caught: a failure leaves as
// an exception and whatever was set before it stays set (the texture
// manager's pixel-transfer mode excepted, which is always 0 afterwards).
//
// The environment sits below the game, so the game installs two hooks here:
// the map name the precomputed files are named after, and the loading-screen
// report of each step ("Ground", "Water", "Lens effect"). Without a hook the
// map name is empty and nothing is reported. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "environment/EnvironmentFormat.h"

class TEnvironment;
class TIniFile;
class TPhysicalEnvironment;
class TPostProductionEffect;
class TTextureManager;

// The game scene's current map name, such as "Island" or "Island.xml".
using TEnvironmentMapNameHook = std::function<std::string()>;
// One loading step starts; the game manager shows it and renders a frame.
using TEnvironmentProgressHook = std::function<void(const std::string& step)>;

// Installs a hook (an empty function removes it). Both stay until replaced.
void SetEnvironmentMapNameHook(TEnvironmentMapNameHook hook);
void SetEnvironmentProgressHook(TEnvironmentProgressHook hook);
// Through the installed hooks: "" without a map-name hook; nothing happens
// without a progress hook. The scene builder reports its own steps here too.
std::string EnvironmentMapName();
void ReportEnvironmentProgress(const std::string& step);

// What a build writes besides the graphic environment, borrowed from the
// engine (EngineEnvironmentBuildHost in src/engine fills it).
struct TEnvironmentBuildHost {
    const TIniFile* EngineIni = nullptr;                  // [Ground], [Environment]; nullptr: defaults
    const TIniFile* DeveloperSettings = nullptr;          // the root's second settings; nullptr: defaults
    TTextureManager* TextureManager = nullptr;            // required
    TPhysicalEnvironment* PhysicalEnvironment = nullptr;  // required, with its water surface
    std::unique_ptr<TPostProductionEffect>* PostEffect =
        nullptr;                                              // the screen-effect slot; required for PostProcessing
    std::function<void(const std::string& text)> FatalError;  // ends the program; empty: raises EEngineError
};

// "Precomputed\<map>" with the map's extension replaced by the suffix
// (appended when it has none), under the root folder given.
std::string PrecomputedFileName(const std::string& rootFolder, const std::string& mapName, const std::string& suffix);

class TEnvironmentBuilder {
public:
    explicit TEnvironmentBuilder(TEnvironmentBuildHost host);

    // The whole build from a file name already resolved through the file
    // search, into the environment (borrowed).
    void BuildEnvironment(const std::string& fileName, TEnvironment* environment);

    // The build's steps, on the environment of the current build.
    void ParseGround(const XMLEnvironment::TXMLGroundType& ground);
    void ParseWaterLevel(const XMLEnvironment::TXMLWaterLevelType& waterLevel);
    void ParsePhysicalEnvironment(const XMLEnvironment::TXMLPhysicalEnvironmentType& physical, float waterHeight);
    void ParseLensEffect(const XMLEnvironment::TXMLLensEffectType& lensEffect);

    TEnvironment* Environment = nullptr;  // borrowed, set by BuildEnvironment

private:
    void ApplyScreenEffect();
    void RunDeveloperSwitches(float waterHeight);

    TEnvironmentBuildHost Host;
};
