// The buoy swash's planes cut against a boat's clip box: as
// wtrail_noclip.vs, and the world position goes on to the fragments for the
// box test.
varying vec2 FoamCoord;
varying vec2 MaskCoord;
varying float Fade;
varying vec3 WorldPosition;

void main()
{
    Fade = gl_MultiTexCoord1.z;
    FoamCoord = gl_MultiTexCoord0.xy;
    MaskCoord = gl_MultiTexCoord1.xy;
    WorldPosition = gl_Vertex.xyz;
    if (Fade < 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_ClipVertex = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = ftransform();
}
