// Painted hull: passes the texture coordinate and the eye-space normal and
// reflection direction on to Hull.frag.
varying vec3 Normal;
varying vec3 ReflectDir;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    Normal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 eye = normalize(vec3(gl_ModelViewMatrix * gl_Vertex));
    ReflectDir = reflect(eye, Normal);
}
