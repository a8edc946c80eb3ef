// The drawing half of TParticles: the box test, the shared GLSL programs
// that expand the stored vertices into quads, and the fixed-function path.
#include "environment/Particles.h"

#include "core/Frustum.h"
#include "core/SceneNode.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/RenderHost.h"
#include "render/ShaderProgram.h"

#include <cmath>
#include <memory>

// One of the two programs every emitter of its kind shares, with its use
// count and uniform locations. It lives while an emitter uses it.
class TParticleProgram {
public:
    TParticleProgram(const char* vertexFile, const char* fragmentFile, bool clipBox)
        : VertexFile(vertexFile), FragmentFile(fragmentFile), HasClipBox(clipBox)
    {
    }

    void Acquire()
    {
        if (Program == nullptr) Build();
        ++UseCount;
    }
    void Release()
    {
        if (--UseCount >= 1) return;
        UseCount = 0;
        Program.reset();
        if (WhiteTexture != 0) glDeleteTextures(1, &WhiteTexture);
        WhiteTexture = 0;
    }

    const char* VertexFile;
    const char* FragmentFile;
    bool HasClipBox;
    std::unique_ptr<TShaderProgramObject> Program;
    int UseCount = 0;
    // Sampled in place of a missing texture, so untextured quads keep their
    // colour as on the fixed-function path.
    GLuint WhiteTexture = 0;
    int Right = -1, Up = -1, TextureMap = -1;
    int ClipBoxRight = -1, ClipBoxDir = -1, ClipBoxUp = -1, ClipBoxPos = -1, ClipBoxSize = -1, SoftClipDist = -1;

private:
    void Build()
    {
        const std::string folder = RenderHost != nullptr ? RenderHost->GetMaterialPath() : std::string();
        auto program = std::make_unique<TShaderProgramObject>(folder + VertexFile, folder + FragmentFile, true);
        program->Use();
        Right = program->GetUniformLocation("Right");
        Up = program->GetUniformLocation("Up");
        TextureMap = program->GetUniformLocation("TextureMap");
        if (HasClipBox) {
            ClipBoxRight = program->GetUniformLocation("ClipBoxRight");
            ClipBoxDir = program->GetUniformLocation("ClipBoxDir");
            ClipBoxUp = program->GetUniformLocation("ClipBoxUp");
            ClipBoxPos = program->GetUniformLocation("ClipBoxPos");
            ClipBoxSize = program->GetUniformLocation("ClipBoxSize");
            SoftClipDist = program->GetUniformLocation("SoftClipDist");
        }
        program->Unuse();
        Program = std::move(program);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGenTextures(1, &WhiteTexture);
        glBindTexture(GL_TEXTURE_2D, WhiteTexture);
        const GLubyte white[4] = {255, 255, 255, 255};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
};

namespace {

TParticleProgram ClipProgram{"particles.vs", "particles.fs", true};
TParticleProgram NoClipProgram{"particles_noclip.vs", "particles_noclip.fs", false};

}  // namespace

int ParticleProgramUseCount(bool clipBox) { return (clipBox ? ClipProgram : NoClipProgram).UseCount; }

bool ParticleProgramExists(bool clipBox) { return (clipBox ? ClipProgram : NoClipProgram).Program != nullptr; }

void TParticles::SetupShader()
{
    TParticleProgram& program = ClipBox ? ClipProgram : NoClipProgram;
    program.Acquire();
    Program = &program;
}

void TParticles::DropShader()
{
    if (Program == nullptr) return;
    Program->Release();
    Program = nullptr;
}

bool TParticles::Render(const TFrustum& frustum)
{
    if (MaxCount < 1 || GetLiveCount() < 1 || !frustum.IsBoxVisible(BoxCentre, BoxHalf)) return false;

    const TCamera* camera = RenderHost != nullptr ? RenderHost->GetCamera() : nullptr;
    TVec3 right = ScreenAligned && camera != nullptr ? camera->GetWorldXAxis() : AlignRightVector;
    TVec3 up = ScreenAligned && camera != nullptr ? camera->GetWorldZAxis() : AlignUpVector;
    Vec3ScaleInPlace(right, RightScale);
    Vec3ScaleInPlace(up, UpScale);

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    if (Texture)
        Texture->Bind();
    else
        glDisable(GL_TEXTURE_2D);
    if (AlphaTest) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, AlphaRef);
    }
    if (Blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, BlendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    if (BufferPath) {
        if (!Texture) glBindTexture(GL_TEXTURE_2D, Program->WhiteTexture);
        BindArrays(false);
        Program->Program->Use();
        SetShaderUniforms(right, up);
        glDrawArrays(GL_QUADS, 4 * LowestSlot, 4 * (HighestSlot - LowestSlot + 1));
        Program->Program->Unuse();
        UnbindArrays();
    } else {
        RenderImmediate(right, up);
    }
    glPopAttrib();
    return true;
}

void TParticles::SetShaderUniforms(const TVec3& right, const TVec3& up)
{
    TShaderProgramObject& program = *Program->Program;
    if (ClipBox) {
        const TSceneNode* node = GetNode();
        TVec3 axes[3] = {XAxis, YAxis, ZAxis};
        if (ClipBox->Rotated) {
            for (int r = 0; r < 3; ++r) {
                const TVec3 row{ClipBox->Rotation.m[r][0], ClipBox->Rotation.m[r][1], ClipBox->Rotation.m[r][2]};
                axes[r] = node != nullptr ? node->LocalToParentDirection(row) : row;
            }
        } else if (node != nullptr) {
            axes[0] = node->GetWorldXAxis();
            axes[1] = node->GetWorldYAxis();
            axes[2] = node->GetWorldZAxis();
        }
        TMat3 inverse;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) inverse.m[r][c] = axes[r][c];
        Mat3InvertInPlace(inverse);
        const auto row = [&](int r) { return TVec3{inverse.m[r][0], inverse.m[r][1], inverse.m[r][2]}; };
        program.SetUniformVec3(Program->ClipBoxRight, row(0));
        program.SetUniformVec3(Program->ClipBoxDir, row(1));
        program.SetUniformVec3(Program->ClipBoxUp, row(2));
        const TVec3 position = node != nullptr ? node->LocalToParentPoint(ClipBox->Position) : ClipBox->Position;
        program.SetUniformVec3(Program->ClipBoxPos, position);
        program.SetUniformVec3(Program->ClipBoxSize, ClipBox->HalfSize);
        program.SetUniformVec3(Program->SoftClipDist, ClipBox->SoftClip);
    }
    program.SetUniform(Program->TextureMap, 0);
    program.SetUniformVec3(Program->Right, right);
    program.SetUniformVec3(Program->Up, up);
}

void TParticles::RenderImmediate(const TVec3& right, const TVec3& up)
{
    const auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    glBegin(GL_QUADS);
    for (int32_t i = 4 * LowestSlot; i <= 4 * HighestSlot + 3; ++i) {
        const TParticleVertex& v = Mapped[static_cast<size_t>(i)];
        if (!(v.Life > 0)) continue;
        const float fin = std::fabs(v.FinSize);
        const float size = (std::fabs(v.InitSize) - fin) * v.Life + fin;
        const float cx = sign(v.InitSize), cy = sign(v.FinSize);
        TVec4 colour;
        Vec4Lerp(v.FinColor, v.InitColor, colour, v.Life);
        glColor4fv(&colour.x);
        glTexCoord2f((cx + 1) / 2, (cy + 1) / 2);
        TVec3 p = v.Position;
        Vec3AddScaled(p, right, cx * size);
        Vec3AddScaled(p, up, cy * size);
        glVertex3fv(&p.x);
    }
    glEnd();
}
