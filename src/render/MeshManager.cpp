#include "render/MeshManager.h"

#include "core/EngineError.h"

TMeshManager* MeshManager = nullptr;

TMeshManager::TMeshManager()
{
    if (MeshManager != nullptr) throw EEngineError("TMeshManager.Create: multiple singleton creation. ");
    MeshManager = this;
}

TMeshManager::~TMeshManager()
{
    if (MeshManager == this) MeshManager = nullptr;
}
