// The ground lightmaps' light pass: one terrain tile seen from above. Unit
// 0's texture matrix takes a world point into the sun's light box (-1 .. 1).
varying vec3 LightBox;
varying float Height;

void main()
{
    LightBox = (gl_TextureMatrix[0] * gl_Vertex).xyz;
    Height = gl_Vertex.z;
    gl_Position = ftransform();
}
