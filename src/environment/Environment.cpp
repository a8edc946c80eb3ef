#include "environment/Environment.h"

#include <GL/gl.h>

void TEnvironment::Initialize()
{
    FogColor = TVec4{1, 1, 1, 1};
    FogDensity = 0.0001f;
    glFogfv(GL_FOG_COLOR, &FogColor.x);
    glFogf(GL_FOG_DENSITY, FogDensity);
    glFogi(GL_FOG_MODE, GL_EXP2);
}

void TEnvironment::RenderGround() {}

void TEnvironment::ApplyLight(bool negate)
{
    TVec4 position = LightPosition;
    if (negate) Vec4ScaleInPlace(position, -1.0f);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, &position.x);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &LightDiffuse.x);
    glLightfv(GL_LIGHT0, GL_AMBIENT, &LightAmbient.x);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &LightSpecular.x);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

void TEnvironment::SetLightDirection(const TVec3& v)
{
    LightDirection = v;
    LightPosition = TVec4{v.x, v.y, v.z, 0};
}

void TEnvironment::EnableFog()
{
    if (FogEnabled) glEnable(GL_FOG);
}

void TEnvironment::DisableFog()
{
    if (FogEnabled) glDisable(GL_FOG);
}

void TEnvironment::RenderWater() {}

void TEnvironment::Clear() {}
