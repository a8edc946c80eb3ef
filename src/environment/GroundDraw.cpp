// Drawing of TGround: the GPU buffers, one tile's strips and the visible
// list, with or without the tiles' lightmaps, and the generated texture
// coordinates from world x and y.
#include <algorithm>

#include "environment/Ground.h"
#include "platform/GLExtensions.h"

// ---------------------------------------------------------------------------
// Buffers

void TGroundTile::CreateVertexBuffer()
{
    GL.GenBuffersARB(1, &VertexBuffer);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, VertexBuffer);
    GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(Vertices.size() * sizeof(TVec3)), Vertices.data(),
                     GL_STATIC_DRAW_ARB);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void TGround::CreateGroundBuffers()
{
    FreeGroundBuffers();
    static_assert(sizeof(TVec3) == 12, "tile vertices are uploaded as three singles");
    for (const auto& tile : Tiles) tile->CreateVertexBuffer();
    // Tables for L ascending and, within L, k ascending.
    std::vector<TGroundInteger> block;
    for (auto& entry : IndexTables)
        for (TTileIndices& table : entry) {
            table.BufferOffset = int32_t(block.size() * sizeof(TGroundInteger));
            block.insert(block.end(), table.Indices.begin(), table.Indices.end());
        }
    GL.GenBuffersARB(1, &IndexBuffer);
    GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, IndexBuffer);
    GL.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(block.size() * sizeof(TGroundInteger)), block.data(),
                     GL_STATIC_DRAW_ARB);
    GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    UsesVertexBuffers = true;
}

void TGround::FreeGroundBuffers()
{
    if (!UsesVertexBuffers) return;
    for (const auto& tile : Tiles)
        if (tile->VertexBuffer != 0) {
            GL.DeleteBuffersARB(1, &tile->VertexBuffer);
            tile->VertexBuffer = 0;
        }
    if (IndexBuffer != 0) GL.DeleteBuffersARB(1, &IndexBuffer);
    IndexBuffer = 0;
    UsesVertexBuffers = false;
}

// ---------------------------------------------------------------------------
// One tile

void TGround::BeginDraw()
{
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (UsesVertexBuffers) GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, IndexBuffer);
    Drawing = true;
}

void TGround::EndDraw()
{
    Drawing = false;
    if (UsesVertexBuffers) {
        GL.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    glPopClientAttrib();
}

void TGround::DrawStrip(const TTileStrip& strip) const
{
    if (!Drawing || strip.Count <= 0) return;
    const TTileIndices& table = IndexTables[size_t(strip.Level)][size_t(strip.Neighbour)];
    const void* indices = UsesVertexBuffers
                              ? reinterpret_cast<const void*>(intptr_t(table.BufferOffset) +
                                                              intptr_t(strip.First) * intptr_t(sizeof(TGroundInteger)))
                              : static_cast<const void*>(&table.Indices[size_t(strip.First)]);
    glDrawElements(GL_TRIANGLE_STRIP, strip.Count, GL_UNSIGNED_SHORT, indices);
}

void TGround::DrawPiece(int32_t level, int32_t neighbourLevel, int32_t piece) const
{
    const TTileIndices::TPiece& range = IndexTables[size_t(level)][size_t(neighbourLevel)].Pieces[size_t(piece)];
    DrawStrip(TTileStrip{level, neighbourLevel, range.First, range.Last - range.First});
}

std::array<int32_t, 4> TGroundTile::FinerNeighbourLevels() const
{
    std::array<int32_t, 4> levels{};
    for (size_t side = 0; side < 4; ++side) {
        const TGroundTile* neighbour = Neighbours[side];
        levels[side] = neighbour && neighbour->Visible && neighbour->Level < Level ? neighbour->Level : -1;
    }
    return levels;
}

void TGroundTile::Draw() const
{
    const bool locked = Ground->Host && Ground->Host->UseCompiledVertexArrays() && GLExt.EXT_compiled_vertex_array;
    if (Ground->UsesVertexBuffers) {
        GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, VertexBuffer);
        glVertexPointer(3, GL_FLOAT, sizeof(TVec3), nullptr);
    } else {
        glVertexPointer(3, GL_FLOAT, sizeof(TVec3), Vertices.data());
    }
    if (locked) GL.LockArraysEXT(0, VertexCount);
    const TTilePieces pieces = ChooseTilePieces(Ground->IndexTables, Level, Ground->MaxLevel, FinerNeighbourLevels());
    for (int32_t n = 0; n < pieces.StripCount; ++n) Ground->DrawStrip(pieces.Strips[size_t(n)]);
    if (locked) GL.UnlockArraysEXT();
}

// ---------------------------------------------------------------------------
// The visible list

void TGround::DrawVisibleTilesOnUnit(bool withLightmaps, int32_t unit)
{
    if (VisibleList.empty()) return;
    std::sort(VisibleList.begin(), VisibleList.end(),
              [](const TGroundTile* a, const TGroundTile* b) { return a->CameraDistance < b->CameraDistance; });
    BeginDraw();
    if (!withLightmaps) {
        for (const TGroundTile* tile : VisibleList)
            if (tile->Visible) tile->Draw();
    } else {
        glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
        if (GLExt.ARB_multitexture) GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        for (const TGroundTile* tile : VisibleList) {
            if (!tile->Visible) continue;
            if (tile->Lightmap) {
                glEnable(GL_TEXTURE_2D);
                tile->Lightmap->Bind();
                SetupTexGen(tile->Centre.x - tile->Size / 2, tile->Centre.y - tile->Size / 2, 0, TileWorldSize);
                tile->Draw();
                RestoreTexGen();
            } else {
                glDisable(GL_TEXTURE_2D);
                tile->Draw();
            }
        }
        // The texture group holds the active unit too.
        glPopAttrib();
    }
    EndDraw();
}

void TGround::SetupTexGen(float originX, float originY, float angle, float size) const
{
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1 / size, 1 / size, 1 / size);
    glTranslatef(-originX, -originY, 0);
    glRotatef(angle, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    // The default object planes: s and t start from world x and y.
    static const GLfloat planeS[4] = {1, 0, 0, 0};
    static const GLfloat planeT[4] = {0, 1, 0, 0};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void TGround::RestoreTexGen() const
{
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}
