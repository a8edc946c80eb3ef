// The engine's side of an environment build: what the builder writes besides
// the graphic environment, taken from the engine while it lives.
#pragma once

#include "environment/EnvironmentBuilder.h"

// Engine.ini, the texture manager, the physical environment and the
// screen-effect slot of the engine (which must exist). The developer
// settings and the fatal-error path are the game's to add.
TEnvironmentBuildHost EngineEnvironmentBuildHost();
