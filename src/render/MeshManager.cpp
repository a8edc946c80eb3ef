#include "render/MeshManager.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"

#include <memory>

TMeshManager* MeshManager = nullptr;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("MeshManager", text);
}

}  // namespace

TMeshManager::TMeshManager(const TIniFile* engineIni)
{
    if (MeshManager != nullptr) throw EEngineError("TMeshManager.Create: multiple singleton creation. ");
    MeshManager = this;
    if (engineIni != nullptr)
        UseDisplayLists = engineIni->ReadBool("ObjectRenderer", "UseDisplayLists", UseDisplayLists);
}

TMeshManager::~TMeshManager()
{
    if (MeshManager == this) MeshManager = nullptr;
    // What the lock kept alive would otherwise outlive the registry unowned.
    int i = 0;
    while (i < GetCount()) {
        if (GetObject(i)->FreeIfUnused())
            i = 0;
        else
            ++i;
    }
}

TRenderableMeshRef TMeshManager::GetMesh(const std::string& fileName, bool copy)
{
    ENGINE_ASSERT(FileServices != nullptr, "TMeshManager.GetMesh: no file services");
    const std::string path = FileServices->FindFile(fileName);
    if (TManagedObject* found = Find(path)) {
        auto* mesh = static_cast<TRenderableMesh*>(found);
        if (!copy) return TRenderableMeshRef(mesh);
        const TVectorFileDataRef data = mesh->GetData();
        return TRenderableMeshRef(new TRenderableMesh(*data));
    }
    Log("Loading " + path);
    const TVectorFileDataRef data = LoadModelFile(path);
    auto mesh = NamingFileInErrors(path, [&] { return std::make_unique<TRenderableMesh>(*data); });
    Register(path, mesh.get());
    return TRenderableMeshRef(mesh.release());
}

TRenderableMeshRef TMeshManager::CreateMesh(const IVectorFileData& data)
{
    return TRenderableMeshRef(new TRenderableMesh(data));
}

void TMeshManager::Lock()
{
    TManager::Lock();
    Log("Locked");
}

void TMeshManager::Unlock()
{
    TManager::Unlock();
    Log("UnLocked");
}
