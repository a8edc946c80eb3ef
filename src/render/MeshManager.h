// The cache of meshes: each model file is loaded once and shared while
// anybody holds it (or while the manager is locked).
//
// One instance, owned by the engine and reached through MeshManager. Meshes
// are registered under their full file path and free themselves when the
// last reference goes (see TManagedObject); a mesh handed out by GetMesh or
// CreateMesh comes with one reference that the caller's TRenderableMeshRef
// holds. Main thread, with the rendering context current.
#pragma once

#include "core/Manager.h"
#include "render/ModelFile.h"
#include "render/RenderableMesh.h"

#include <string>

class TIniFile;

class TMeshManager : public TManager {
public:
    // A second instance raises EEngineError. Reads [ObjectRenderer]
    // UseDisplayLists of the engine's Engine.ini when one is given.
    explicit TMeshManager(const TIniFile* engineIni = nullptr);
    // Frees the meshes nobody references any more (those the lock kept).
    ~TMeshManager() override;

    // The name is looked up on the search paths. A registered mesh is
    // returned as is, or, with copy, as a new unregistered mesh over its
    // data; a file not yet loaded is loaded and registered whatever copy says.
    TRenderableMeshRef GetMesh(const std::string& fileName, bool copy = false);
    // A new, unregistered mesh over the data.
    TRenderableMeshRef CreateMesh(const IVectorFileData& data);

    // Logged as "Locked" / "UnLocked".
    void Lock() override;
    void Unlock() override;
};

extern TMeshManager* MeshManager;
