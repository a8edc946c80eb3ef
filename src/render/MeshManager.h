// Stands in for the mesh manager until the mesh work replaces it: the
// registry of meshes by file path, with no loading yet.
//
// One instance, owned by the engine and reached through MeshManager; the
// meshes free themselves (see TManagedObject).
#pragma once

#include "core/Manager.h"

class TMeshManager : public TManager {
public:
    // A second instance raises EEngineError.
    TMeshManager();
    ~TMeshManager() override;
};

extern TMeshManager* MeshManager;
