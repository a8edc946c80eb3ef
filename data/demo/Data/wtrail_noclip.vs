// The buoy swash's planes: unit 0 carries the turned foam coordinates, unit
// 1 the mask coordinates and the plane's fade, which is -1 on a free slot.
// Such vertices are dropped outside the view.
varying vec2 FoamCoord;
varying vec2 MaskCoord;
varying float Fade;

void main()
{
    Fade = gl_MultiTexCoord1.z;
    FoamCoord = gl_MultiTexCoord0.xy;
    MaskCoord = gl_MultiTexCoord1.xy;
    if (Fade < 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_ClipVertex = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = ftransform();
}
