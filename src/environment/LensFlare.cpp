#include "environment/LensFlare.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "render/Camera.h"
#include "render/RenderHost.h"
#include "render/TextureManager.h"

TFlareFrame FlareFrame(int32_t index, int32_t perRow)
{
    if (perRow <= 0) return TFlareFrame{};
    return TFlareFrame{index / perRow, index % perRow};
}

bool FlareOnScreen(double wx, double wy, const int viewport[4])
{
    return viewport[0] < wx && wx <= viewport[0] + viewport[2] && viewport[1] < wy && wy <= viewport[1] + viewport[3];
}

void FlareDepthSample(double wx, double wy, const int viewport[4], int& px, int& py)
{
    // A sun near the left or top edge would otherwise be sampled outside the
    // viewport, where the depth read says nothing about the sun.
    const int right = viewport[0] + std::max(viewport[2], 1) - 1;
    const int top = viewport[1] + std::max(viewport[3], 1) - 1;
    px = std::clamp(int(std::lround(wx)) - 10, viewport[0], right);
    py = std::clamp(int(std::lround(wy)), viewport[1], top);
}

TLensFlare::~TLensFlare() { Clear(); }

void TLensFlare::LoadTexture(const std::string& fileName, int32_t frameWidth, int32_t frameHeight,
                             bool disableCompression)
{
    TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    ENGINE_ASSERT(textures != nullptr, "TLensFlare.LoadTexture: no texture manager");
    ENGINE_ASSERT(frameWidth > 0 && frameHeight > 0, "TLensFlare.LoadTexture: frame size must be positive");
    TTextureRef texture = textures->GetTexture(fileName, true, disableCompression, 0, false);
    const int32_t width = texture->GetWidth();
    const int32_t height = texture->GetHeight();
    ENGINE_ASSERT(width > 0 && height > 0, "TLensFlare.LoadTexture: empty texture");
    Texture = std::move(texture);
    FramesPerRow = width / frameWidth;
    FrameWidth = float(frameWidth) / float(width);
    FrameHeight = float(frameHeight) / float(height);
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    QuadList = glGenLists(1);
    glNewList(QuadList, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1 - FrameHeight);
    glVertex2f(-1, -1);
    glTexCoord2f(FrameWidth, 1 - FrameHeight);
    glVertex2f(1, -1);
    glTexCoord2f(FrameWidth, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEndList();
    Disabled = false;
}

void TLensFlare::AddElement(float lengthScale, float sizeScale)
{
    Elements.push_back(TElement{lengthScale, sizeScale});
}

void TLensFlare::SetSunPosition(const TVec3& position)
{
    SunPosition = position;
    SunDirection = position;
    if (Vec3LengthSquared(position) > 0) Vec3NormalizeInPlace(SunDirection);
}

void TLensFlare::Clear()
{
    Disabled = true;
    Texture.Reset();
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    QuadList = 0;
    Elements.clear();
}

void TLensFlare::Render(const TCamera& camera, float frameTime, bool keepHorizont)
{
    if (Disabled || !Texture) return;
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    const TMat4& world = camera.WorldMatrix();
    const TVec3 forward{world.m[1][0], world.m[1][1], world.m[1][2]};
    if (Vec3Dot(forward, SunPosition) < 0) return;
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    TVec3 sun = SunPosition;
    if (keepHorizont) {
        TVec3 axis{world.m[0][0], world.m[0][1], 0};
        if (Vec3LengthSquared(axis) == 0)
            axis = TVec3{world.m[2][0], world.m[2][1], world.m[2][2]};
        else
            Vec3NormalizeInPlace(axis);
        Vec3RotateAboutAxis(sun, axis, std::atan(world.m[3][2] / camera.GetFarClip()));
    }
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(sun.x, sun.y, sun.z, modelView, projection, viewport, &wx, &wy, &wz);

    bool visible = FlareOnScreen(wx, wy, viewport);
    if (visible) {
        int px = 0, py = 0;
        FlareDepthSample(wx, wy, viewport, px, py);
        GLfloat depth = 1;
        glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        if (depth < 0.999f) visible = false;
    }
    if (!visible) {
        if (Fade <= 0) return;
        Fade -= FadeSpeed * frameTime;
    } else if (Fade < 1) {
        Fade += FadeSpeed * frameTime;
    }

    const float aspect = camera.Aspect;
    const float sx = float(wx / double(viewport[0] + viewport[2])) * aspect;
    const float sy = float(wy / double(viewport[1] + viewport[3]));
    const float dx = sx - aspect / 2;
    const float dy = sy - 0.5f;

    Texture->Bind();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, aspect, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(sx, sy, 0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, Fade);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.001f);
    for (size_t i = 0; i < Elements.size(); ++i) {
        const TFlareFrame frame = FlareFrame(int32_t(i), FramesPerRow);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glTranslatef(float(frame.Column) * FrameWidth, -float(frame.Row) * FrameHeight, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(dx * Elements[i].LengthScale, dy * Elements[i].LengthScale, 0);
        glScalef(Elements[i].SizeScale, Elements[i].SizeScale, 1);
        if (QuadList != 0) glCallList(QuadList);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glPopMatrix();
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    Texture->Unbind();
}
