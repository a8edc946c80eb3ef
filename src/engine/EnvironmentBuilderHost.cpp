#include "engine/EnvironmentBuilderHost.h"

#include "engine/Engine.h"
#include "physics/PhysicalEnvironment.h"
#include "render/PostProductionEffect.h"
#include "render/TextureManager.h"

TEnvironmentBuildHost EngineEnvironmentBuildHost()
{
    TEnvironmentBuildHost host;
    host.EngineIni = Engine->EngineIni.get();
    host.TextureManager = Engine->TextureManager.get();
    host.PhysicalEnvironment = Engine->PhysicalEnvironment.get();
    host.PostEffect = &Engine->PostEffect;
    return host;
}
