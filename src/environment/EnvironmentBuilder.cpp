#include "environment/EnvironmentBuilder.h"

#include "core/EngineError.h"

namespace {

TEnvironmentMapNameHook MapNameHook;
TEnvironmentProgressHook ProgressHook;

}  // namespace

void SetEnvironmentMapNameHook(TEnvironmentMapNameHook hook) { MapNameHook = std::move(hook); }

void SetEnvironmentProgressHook(TEnvironmentProgressHook hook) { ProgressHook = std::move(hook); }

std::string EnvironmentMapName() { return MapNameHook ? MapNameHook() : std::string(); }

void ReportEnvironmentProgress(const std::string& step)
{
    if (ProgressHook) ProgressHook(step);
}

std::string PrecomputedFileName(const std::string& rootFolder, const std::string& mapName, const std::string& suffix)
{
    std::string base = mapName;
    const size_t dot = base.find_last_of('.');
    const size_t slash = base.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    return rootFolder + "Precomputed\\" + base + suffix;
}

TEnvironmentBuilder::TEnvironmentBuilder(TEnvironmentBuildHost host) : Host(std::move(host)) {}

void TEnvironmentBuilder::BuildEnvironment(const std::string&, TEnvironment*)
{
    throw EEngineError("TEnvironmentBuilder.BuildEnvironment: not built yet");
}

void TEnvironmentBuilder::ParseGround(const XMLEnvironment::TXMLGroundType&) {}
void TEnvironmentBuilder::ParseWaterLevel(const XMLEnvironment::TXMLWaterLevelType&) {}
void TEnvironmentBuilder::ParsePhysicalEnvironment(const XMLEnvironment::TXMLPhysicalEnvironmentType&, float) {}
void TEnvironmentBuilder::ParseLensEffect(const XMLEnvironment::TXMLLensEffectType&) {}
void TEnvironmentBuilder::ApplyScreenEffect() {}
void TEnvironmentBuilder::RunDeveloperSwitches(float) {}
