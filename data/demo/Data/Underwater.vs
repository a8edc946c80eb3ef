// Objects under the water for the refraction: the world height of each
// vertex, from its eye position and the camera matrix's rows (right, up,
// backward, position).
uniform vec4 cmr;
uniform vec4 cmd;
uniform vec4 cmu;
uniform vec4 cmp;

varying vec2 TextureCoord;
varying float WorldZ;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    WorldZ = cmp.z + eye.x * cmr.z + eye.y * cmd.z + eye.z * cmu.z;
    TextureCoord = gl_MultiTexCoord0.xy;
    gl_FrontColor = gl_Color;
    gl_ClipVertex = eye;
    gl_Position = ftransform();
}
