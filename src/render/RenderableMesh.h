// The drawable form of one model file.
//
// TRenderableMesh copies an IVectorFileData at construction (the data itself
// is not kept) into one of three forms, chosen once per mesh from the
// process-wide settings: display lists when UseDisplayLists is set, else
// buffer objects when GL_ARB_vertex_buffer_object is available (the
// renderer's capability check clears the flag when Engine.ini does not allow
// it), else client arrays. It owns its sub-meshes (one draw range each, LOD by
// LOD) and its model description. Drawing: BeginRender, Draw on any number of
// its sub-meshes, EndRender; the pairs do not nest.
//
// A mesh is a managed object: its count is the interface's, it is freed by
// the Release that brings the count to 0 (unless its manager is locked), and
// holders keep it through TRenderableMeshRef. GL work (construction, drawing,
// GetData, destruction) needs the rendering context current.
#pragma once

#include "core/ManagedObject.h"
#include "core/VectorMath.h"
#include "render/ModelFile.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Read once from Engine.ini [ObjectRenderer] UseDisplayLists when the mesh
// manager is created.
extern bool UseDisplayLists;

class TRenderableMesh;

// The sub-mesh description that graphic objects read.
class TSubModelInfo {
public:
    // i below the texture count.
    const std::string& GetTextureFilename(int32_t i) const;

    bool CastShadow = false;
    std::string NodeName;
    std::string MaterialName;
    int32_t Lod = 0;  // the LOD whose object list the sub-mesh came from
    int32_t TextureCount = 0;
    std::vector<std::string> TextureFilenames;
};

// One draw range of a mesh.
class TRenderableSubMesh {
public:
    TRenderableSubMesh(TRenderableMesh* mesh, std::string name, int32_t firstIndex, int32_t endIndex);
    ~TRenderableSubMesh();
    TRenderableSubMesh(const TRenderableSubMesh&) = delete;
    TRenderableSubMesh& operator=(const TRenderableSubMesh&) = delete;

    // Between the mesh's BeginRender and EndRender; one draw call.
    void Draw() const;
    // Display-list mode: records the range into a new list.
    void CompileList();

    const std::string& GetName() const { return Name; }
    TSubModelInfo* GetSubModelInfo() const { return SubModelInfo.get(); }
    TRenderableMesh* GetMesh() const { return Mesh; }
    int32_t GetFirstIndex() const { return FirstIndex; }
    int32_t GetEndIndex() const { return EndIndex; }

private:
    friend class TRenderableMesh;

    std::string Name;
    std::unique_ptr<TSubModelInfo> SubModelInfo;
    TRenderableMesh* Mesh;  // the owner
    int32_t FirstIndex;
    int32_t EndIndex;  // exclusive
    GLuint DisplayList = 0;
};

// The model as a whole, as graphic objects read it.
class TModelInfo {
public:
    void GetNode(int32_t i, TMeshNodeInfo& node) const;

    TVec3 Centre;
    TVec3 Size;  // maximum minus minimum corner
    float SphereRadius = 0;
    TMeshTopNodeInfo TopNode;
    std::vector<TMeshNodeInfo> Nodes;
    int32_t NodeCount = 0;
    int32_t LodCount = 0;
};

class IRenderableMesh {
public:
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void BeginRender() = 0;
    virtual void EndRender() = 0;
    // New data holding copies of the vertices, indices, nodes and objects.
    virtual TVectorFileDataRef GetData() = 0;
    virtual int32_t GetSubMeshCount() const = 0;
    virtual TRenderableSubMesh* GetSubMesh(int32_t i) const = 0;
    virtual TModelInfo* GetModelInfo() const = 0;

protected:
    ~IRenderableMesh() = default;
};

// A counted reference to a mesh: holding one keeps the mesh alive.
class TRenderableMeshRef {
public:
    TRenderableMeshRef() = default;
    // Takes a new reference.
    explicit TRenderableMeshRef(IRenderableMesh* mesh) : Mesh(mesh)
    {
        if (Mesh) Mesh->AddRef();
    }
    TRenderableMeshRef(const TRenderableMeshRef& other) : TRenderableMeshRef(other.Mesh) {}
    TRenderableMeshRef(TRenderableMeshRef&& other) noexcept : Mesh(std::exchange(other.Mesh, nullptr)) {}
    TRenderableMeshRef& operator=(TRenderableMeshRef other) noexcept
    {
        std::swap(Mesh, other.Mesh);
        return *this;
    }
    ~TRenderableMeshRef() { Reset(); }

    void Reset()
    {
        if (IRenderableMesh* mesh = std::exchange(Mesh, nullptr)) mesh->Release();
    }
    IRenderableMesh* Get() const { return Mesh; }
    IRenderableMesh* operator->() const { return Mesh; }
    explicit operator bool() const { return Mesh != nullptr; }
    bool operator==(const TRenderableMeshRef& other) const { return Mesh == other.Mesh; }

private:
    IRenderableMesh* Mesh = nullptr;
};

class TRenderableMesh : public TManagedObject, public IRenderableMesh {
public:
    enum class TDrawMode : uint8_t { DisplayLists, BufferObjects, ClientArrays };

    // Raises EEngineError "Unknown vertex type! " for a vertex type outside
    // 0-5, and "TRenderableMesh.Create: ..." for data that is not safe to
    // draw (see CheckVectorFileData). The count starts at 0.
    explicit TRenderableMesh(const IVectorFileData& data);
    ~TRenderableMesh() override;

    int32_t AddRef() override { return TManagedObject::AddRef(); }
    int32_t Release() override { return TManagedObject::Release(); }

    void BeginRender() override;
    void EndRender() override;
    TVectorFileDataRef GetData() override;
    int32_t GetSubMeshCount() const override { return SubMeshCount; }
    TRenderableSubMesh* GetSubMesh(int32_t i) const override;
    TModelInfo* GetModelInfo() const override { return ModelInfo.get(); }

    // Sub-mesh ranges; the whole range is one draw call.
    void DrawRange(int32_t first, int32_t end) const;

    TDrawMode GetDrawMode() const { return DrawMode; }
    uint8_t GetVertexType() const { return VertexType; }
    uint8_t GetPrimitiveType() const { return PrimitiveType; }
    int32_t GetVertexCount() const { return VertexCount; }
    int32_t GetIndexCount() const { return IndexCount; }
    bool VertexBufferStillMapped() const { return VertexBufferMapped; }
    bool IndexBufferStillMapped() const { return IndexBufferMapped; }

private:
    friend class TRenderableSubMesh;
    using TArraySetup = void (TRenderableMesh::*)(const uint8_t* base) const;

    void Init(const IVectorFileData& data);
    void UploadData(const IVectorFileData& data);
    void CreateSubMeshes(const IVectorFileData& data);
    void CreateModelInfo(const IVectorFileData& data);
    void FreeGLObjects() noexcept;
    // Copies a buffer object's bytes into the block.
    void ReadBuffer(GLenum target, GLuint buffer, void* block, size_t size, bool& stillMapped, const char* assertion,
                    const char* logText);
    // Display-list mode: one vertex in immediate mode.
    void EmitVertex(uint32_t v) const;

    void SetupT2N3V3(const uint8_t* base) const;
    void SetupT2T2N3V3(const uint8_t* base) const;
    void SetupT2C3V3(const uint8_t* base) const;
    void SetupV3(const uint8_t* base) const;
    void SetupT2V3(const uint8_t* base) const;
    void SetupT2T2V3(const uint8_t* base) const;

    bool VertexBufferMapped = false;
    bool IndexBufferMapped = false;
    float SavedColor[4] = {1, 1, 1, 1};
    int32_t SubMeshCount = 0;
    std::vector<std::unique_ptr<TRenderableSubMesh>> SubMeshes;
    std::unique_ptr<TModelInfo> ModelInfo;
    GLenum PrimitiveMode = GL_TRIANGLES;
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    std::vector<uint8_t> VertexCopy;  // client-array and display-list modes
    std::vector<uint32_t> IndexCopy;  // client-array and display-list modes
    uint8_t VertexType = 0;
    uint8_t PrimitiveType = 0;
    int32_t IndexCount = 0;
    int32_t VertexCount = 0;
    TArraySetup ArraySetup = nullptr;
    TDrawMode DrawMode = TDrawMode::ClientArrays;
};
