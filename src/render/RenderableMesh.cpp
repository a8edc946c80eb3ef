#include "render/RenderableMesh.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"

#include <cstring>

bool UseDisplayLists = false;

namespace {

// base + offset without pointer arithmetic on a null base: in buffer-object
// mode the "pointers" are offsets into the bound buffer.
const void* Offset(const void* base, uintptr_t offset)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}

void Log(const std::string& source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text);
}

// Pops the client attributes on every way out of GetData.
struct TClientAttribScope {
    TClientAttribScope() { glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); }
    ~TClientAttribScope() { glPopClientAttrib(); }
};

GLint CurrentBinding(GLenum query)
{
    GLint binding = 0;
    glGetIntegerv(query, &binding);
    return binding;
}

}  // namespace

// Sub-model info and model info --------------------------------------------------------

const std::string& TSubModelInfo::GetTextureFilename(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < static_cast<int32_t>(TextureFilenames.size()),
                  "TSubModelInfo.GetTextureFilename: index out of range");
    return TextureFilenames[static_cast<size_t>(i)];
}

void TModelInfo::GetNode(int32_t i, TMeshNodeInfo& node) const
{
    ENGINE_ASSERT(i >= 0 && i < static_cast<int32_t>(Nodes.size()), "TModelInfo.GetNode: index out of range");
    node = Nodes[static_cast<size_t>(i)];
}

// Sub-meshes --------------------------------------------------------------------------

TRenderableSubMesh::TRenderableSubMesh(TRenderableMesh* mesh, std::string name, int32_t firstIndex, int32_t endIndex)
    : Name(std::move(name)),
      SubModelInfo(std::make_unique<TSubModelInfo>()),
      Mesh(mesh),
      FirstIndex(firstIndex),
      EndIndex(endIndex)
{
}

TRenderableSubMesh::~TRenderableSubMesh()
{
    if (DisplayList != 0) glDeleteLists(DisplayList, 1);
}

void TRenderableSubMesh::Draw() const
{
    if (Mesh->DrawMode == TRenderableMesh::TDrawMode::DisplayLists)
        glCallList(DisplayList);
    else
        Mesh->DrawRange(FirstIndex, EndIndex);
}

void TRenderableSubMesh::CompileList()
{
    DisplayList = glGenLists(1);
    glNewList(DisplayList, GL_COMPILE);
    glBegin(Mesh->PrimitiveMode);
    const bool indexed = Mesh->IndexCount > 0;
    for (int32_t p = FirstIndex; p < EndIndex; ++p)
        Mesh->EmitVertex(indexed ? Mesh->IndexCopy[static_cast<size_t>(p)] : static_cast<uint32_t>(p));
    glEnd();
    glEndList();
}

// Mesh creation -----------------------------------------------------------------------

TRenderableMesh::TRenderableMesh(const IVectorFileData& data)
{
    DrawMode = UseDisplayLists                  ? TDrawMode::DisplayLists
               : GLExt.ARB_vertex_buffer_object ? TDrawMode::BufferObjects
                                                : TDrawMode::ClientArrays;
    Init(data);
    // Nothing outside the arrays may reach a draw call.
    CheckVectorFileData(data, "TRenderableMesh.Create");
    try {
        UploadData(data);
        PrimitiveMode = PrimitiveType == ptTriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
        CreateSubMeshes(data);
        CreateModelInfo(data);
    } catch (...) {
        FreeGLObjects();
        throw;
    }
}

TRenderableMesh::~TRenderableMesh()
{
    try {
        Log("TRenderableMesh", Format("Destroy (%s)", GetName().c_str()));
    } catch (...) {
    }
    FreeGLObjects();
    ModelInfo.reset();
}

void TRenderableMesh::Init(const IVectorFileData& data)
{
    static constexpr TArraySetup Setups[VertexTypeCount] = {
        &TRenderableMesh::SetupT2N3V3, &TRenderableMesh::SetupT2T2N3V3, &TRenderableMesh::SetupT2C3V3,
        &TRenderableMesh::SetupV3,     &TRenderableMesh::SetupT2V3,     &TRenderableMesh::SetupT2T2V3,
    };
    const int code = data.GetVertexType() & 0x7F;
    if (!IsVertexType(code)) throw EEngineError("Unknown vertex type! ");
    ArraySetup = Setups[code];
}

void TRenderableMesh::UploadData(const IVectorFileData& data)
{
    IndexCount = data.GetIndexCount();
    VertexCount = data.GetVertexCount();
    VertexType = static_cast<uint8_t>(data.GetVertexType() & 0x7F);
    PrimitiveType = data.GetPrimitiveType();
    const size_t vertexBytes = static_cast<size_t>(VertexCount) * static_cast<size_t>(VertexSize(VertexType));
    const size_t indexBytes = static_cast<size_t>(IndexCount) * sizeof(uint32_t);

    if (DrawMode == TDrawMode::BufferObjects) {
        // The bindings are put back afterwards, so client arrays drawn
        // elsewhere are not read from these buffers.
        const GLint arrayBinding = CurrentBinding(GL_ARRAY_BUFFER_BINDING_ARB);
        const GLint elementBinding = CurrentBinding(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB);
        GL.GenBuffersARB(1, &VertexBuffer);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, VertexBuffer);
        GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(vertexBytes), data.GetVertices(),
                         GL_STATIC_DRAW_ARB);
        if (IndexCount > 0) {
            GL.GenBuffersARB(1, &IndexBuffer);
            GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, IndexBuffer);
            GL.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(indexBytes), data.GetIndices(),
                             GL_STATIC_DRAW_ARB);
        }
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBinding));
        GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(elementBinding));
        return;
    }
    VertexCopy.resize(vertexBytes);
    if (vertexBytes > 0) std::memcpy(VertexCopy.data(), data.GetVertices(), vertexBytes);
    IndexCopy.resize(static_cast<size_t>(IndexCount));
    if (indexBytes > 0) std::memcpy(IndexCopy.data(), data.GetIndices(), indexBytes);
}

void TRenderableMesh::CreateSubMeshes(const IVectorFileData& data)
{
    const int32_t lodCount = data.GetLodCount();
    for (int32_t lod = 0; lod < lodCount; ++lod) {
        const int32_t objectCount = data.GetObjectCount(lod);
        for (int32_t j = 0; j < objectCount; ++j) {
            const IVectorFileObject* object = data.GetObject(lod, j);
            auto subMesh = std::make_unique<TRenderableSubMesh>(this, object->GetName(), object->GetFirstIndex(),
                                                                object->GetEndIndex());
            TSubModelInfo& info = *subMesh->SubModelInfo;
            info.NodeName = object->GetNodeName();
            info.TextureCount = object->GetTextureCount();
            for (int32_t t = 0; t < info.TextureCount; ++t)
                info.TextureFilenames.push_back(object->GetTextureFilename(t));
            info.MaterialName = object->GetMaterialName();
            info.Lod = lod;
            info.CastShadow = object->GetCastShadow();
            if (DrawMode == TDrawMode::DisplayLists) subMesh->CompileList();
            SubMeshes.push_back(std::move(subMesh));
        }
    }
    SubMeshCount = static_cast<int32_t>(SubMeshes.size());
}

void TRenderableMesh::CreateModelInfo(const IVectorFileData& data)
{
    auto info = std::make_unique<TModelInfo>();
    info->NodeCount = data.GetSubSceneNodeCount();
    // Formats without nodes are never asked for one.
    for (int32_t i = 0; i < info->NodeCount; ++i) info->Nodes.push_back(*data.GetSubSceneNode(i));
    info->LodCount = data.GetLodCount();
    info->TopNode = *data.GetTopNode();
    TBoundsRecord bounds;
    data.GetBounds(bounds);
    for (int k = 0; k < 3; ++k) {
        info->Size[k] = bounds.Maxs[k] - bounds.Mins[k];
        info->Centre[k] = bounds.Mins[k] + (bounds.Maxs[k] - bounds.Mins[k]) * 0.5f;
    }
    info->SphereRadius = bounds.SphereRadius;
    ModelInfo = std::move(info);
}

void TRenderableMesh::FreeGLObjects() noexcept
{
    if (DrawMode == TDrawMode::BufferObjects && GL.IsBufferARB != nullptr && GL.DeleteBuffersARB != nullptr) {
        if (VertexBuffer != 0 && GL.IsBufferARB(VertexBuffer)) GL.DeleteBuffersARB(1, &VertexBuffer);
        if (IndexBuffer != 0 && GL.IsBufferARB(IndexBuffer)) GL.DeleteBuffersARB(1, &IndexBuffer);
    }
    VertexBuffer = 0;
    IndexBuffer = 0;
    VertexCopy.clear();
    IndexCopy.clear();
    SubMeshes.clear();  // their display lists go with them
    SubMeshCount = 0;
}

// Drawing -----------------------------------------------------------------------------

TRenderableSubMesh* TRenderableMesh::GetSubMesh(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < SubMeshCount, "TRenderableMesh.GetSubMesh: index out of range");
    return SubMeshes[static_cast<size_t>(i)].get();
}

void TRenderableMesh::BeginRender()
{
    if (VertexType == vtT2C3V3) glGetFloatv(GL_CURRENT_COLOR, SavedColor);
    if (DrawMode == TDrawMode::DisplayLists) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const uint8_t* base = nullptr;
    if (DrawMode == TDrawMode::BufferObjects) {
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, VertexBuffer);
        if (VertexBufferMapped) VertexBufferMapped = !GL.UnmapBufferARB(GL_ARRAY_BUFFER_ARB);
        if (IndexCount > 0) {
            GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, IndexBuffer);
            if (IndexBufferMapped) IndexBufferMapped = !GL.UnmapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB);
        }
    } else {
        base = VertexCopy.empty() ? nullptr : VertexCopy.data();
    }
    (this->*ArraySetup)(base);
}

void TRenderableMesh::EndRender()
{
    if (DrawMode != TDrawMode::DisplayLists) glPopClientAttrib();
    if (VertexType == vtT2C3V3) glColor4fv(SavedColor);
}

void TRenderableMesh::DrawRange(int32_t first, int32_t end) const
{
    const GLsizei count = end - first;
    if (IndexCount < 1) {
        glDrawArrays(PrimitiveMode, first, count);
        return;
    }
    const void* indices = DrawMode == TDrawMode::BufferObjects
                              ? Offset(nullptr, static_cast<uintptr_t>(first) * sizeof(uint32_t))
                              : static_cast<const void*>(IndexCopy.data() + first);
    glDrawElements(PrimitiveMode, count, GL_UNSIGNED_INT, indices);
}

void TRenderableMesh::EmitVertex(uint32_t v) const
{
    const float* f =
        reinterpret_cast<const float*>(VertexCopy.data() + static_cast<size_t>(v) * VertexSize(VertexType));
    auto multiTexCoord = [](GLenum unit, const float* coordinate) {
        if (GL.MultiTexCoord2fvARB != nullptr)
            GL.MultiTexCoord2fvARB(unit, coordinate);
        else if (unit == GL_TEXTURE0_ARB)
            glTexCoord2fv(coordinate);
    };
    switch (VertexType) {
    case vtT2N3V3:
        glTexCoord2fv(f);
        glNormal3fv(f + 2);
        glVertex3fv(f + 5);
        break;
    case vtT2T2N3V3:
        multiTexCoord(GL_TEXTURE0_ARB, f);
        multiTexCoord(GL_TEXTURE1_ARB, f + 2);
        glNormal3fv(f + 4);
        glVertex3fv(f + 7);
        break;
    case vtT2C3V3:
        glTexCoord2fv(f);
        glColor3fv(f + 2);
        glVertex3fv(f + 5);
        break;
    case vtV3: glVertex3fv(f); break;
    case vtT2V3:
        glTexCoord2fv(f);
        glVertex3fv(f + 2);
        break;
    case vtT2T2V3:
        multiTexCoord(GL_TEXTURE0_ARB, f);
        multiTexCoord(GL_TEXTURE1_ARB, f + 2);
        glVertex3fv(f + 4);
        break;
    default: break;
    }
}

// Array setup by vertex type ----------------------------------------------------------

void TRenderableMesh::SetupT2N3V3(const uint8_t* base) const { glInterleavedArrays(GL_T2F_N3F_V3F, 0, base); }

void TRenderableMesh::SetupT2T2N3V3(const uint8_t* base) const
{
    if (GL.ClientActiveTextureARB != nullptr) GL.ClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 40, base);
    if (GL.ClientActiveTextureARB != nullptr) {
        GL.ClientActiveTextureARB(GL_TEXTURE1_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 40, Offset(base, 8));
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 40, Offset(base, 16));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 40, Offset(base, 28));
}

void TRenderableMesh::SetupT2C3V3(const uint8_t* base) const { glInterleavedArrays(GL_T2F_C3F_V3F, 0, base); }

void TRenderableMesh::SetupV3(const uint8_t* base) const { glInterleavedArrays(GL_V3F, 0, base); }

void TRenderableMesh::SetupT2V3(const uint8_t* base) const { glInterleavedArrays(GL_T2F_V3F, 0, base); }

void TRenderableMesh::SetupT2T2V3(const uint8_t* base) const
{
    if (GL.ClientActiveTextureARB != nullptr) GL.ClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 28, base);
    if (GL.ClientActiveTextureARB != nullptr) {
        GL.ClientActiveTextureARB(GL_TEXTURE1_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 28, Offset(base, 8));
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 28, Offset(base, 16));
}

// Reading back ------------------------------------------------------------------------

void TRenderableMesh::ReadBuffer(GLenum target, GLuint buffer, void* block, size_t size, bool& stillMapped,
                                 const char* assertion, const char* logText)
{
    GL.BindBufferARB(target, buffer);
    void* pointer = GL.MapBufferARB(target, GL_READ_ONLY_ARB);
    // A buffer left mapped still gives its pointer.
    if (pointer == nullptr) GL.GetBufferPointervARB(target, GL_BUFFER_MAP_POINTER_ARB, &pointer);
    ENGINE_ASSERT(pointer != nullptr, assertion);
    stillMapped = true;
    std::memcpy(block, pointer, size);
    stillMapped = !GL.UnmapBufferARB(target);
    if (stillMapped) Log("TRenderableMesh", logText);
}

TVectorFileDataRef TRenderableMesh::GetData()
{
    auto data = std::make_shared<TVectorFileData>();
    const size_t vertexBytes = static_cast<size_t>(VertexCount) * static_cast<size_t>(VertexSize(VertexType));
    data->Vertices.resize(VertexCount > 0 ? vertexBytes : 0);
    data->Indices.resize(IndexCount > 0 ? static_cast<size_t>(IndexCount) : 0);

    if (DrawMode != TDrawMode::BufferObjects) {
        if (!data->Vertices.empty()) std::memcpy(data->Vertices.data(), VertexCopy.data(), data->Vertices.size());
        if (!data->Indices.empty())
            std::memcpy(data->Indices.data(), IndexCopy.data(), data->Indices.size() * sizeof(uint32_t));
    } else {
        TClientAttribScope scope;
        if (VertexCount > 0)
            ReadBuffer(GL_ARRAY_BUFFER_ARB, VertexBuffer, data->Vertices.data(), data->Vertices.size(),
                       VertexBufferMapped, "Can't get vertex buffer MapBuffer Pointer!", "GetData: VBO stays mapped!");
        if (IndexCount > 0)
            ReadBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, IndexBuffer, data->Indices.data(),
                       data->Indices.size() * sizeof(uint32_t), IndexBufferMapped,
                       "Can't get index buffer MapBuffer Pointer!", "GetData: EBO stays mapped!");
    }

    data->NodeCount = ModelInfo->NodeCount;
    data->Nodes.resize(static_cast<size_t>(ModelInfo->NodeCount));
    for (int32_t i = 0; i < ModelInfo->NodeCount; ++i) ModelInfo->GetNode(i, data->Nodes[static_cast<size_t>(i)]);
    data->TopNode = ModelInfo->TopNode;
    data->PrimitiveType = PrimitiveType;
    data->VertexType = VertexType;
    data->LodCount = ModelInfo->LodCount;
    data->Objects.resize(static_cast<size_t>(ModelInfo->LodCount));
    data->ObjectCounts.assign(static_cast<size_t>(ModelInfo->LodCount), 0);
    for (const auto& subMesh : SubMeshes) {
        const TSubModelInfo& info = *subMesh->SubModelInfo;
        if (info.Lod < 0 || info.Lod >= ModelInfo->LodCount) continue;
        auto object = std::make_unique<TVectorFileObject>();
        object->MaterialName = info.MaterialName;
        object->TextureCount = info.TextureCount;
        object->TextureFilenames = info.TextureFilenames;
        object->Name = subMesh->Name;
        object->NodeName = info.NodeName;
        object->FirstIndex = subMesh->FirstIndex;
        object->EndIndex = subMesh->EndIndex;
        object->CastShadow = info.CastShadow;
        data->Objects[static_cast<size_t>(info.Lod)].push_back(std::move(object));
        ++data->ObjectCounts[static_cast<size_t>(info.Lod)];
    }
    data->VertexCount = VertexCount;
    data->IndexCount = IndexCount;
    for (int k = 0; k < 3; ++k) {
        data->Bounds.Mins[k] = ModelInfo->Centre[k] - ModelInfo->Size[k] * 0.5f;
        data->Bounds.Maxs[k] = ModelInfo->Centre[k] + ModelInfo->Size[k] * 0.5f;
    }
    data->Bounds.SphereRadius = ModelInfo->SphereRadius;
    return data;
}
