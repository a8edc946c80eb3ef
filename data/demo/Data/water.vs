// The sea surface over the ground's tiles: every tile vertex is laid flat on
// the water (the modelview already lifts it there) and moved by the offing
// copy's dislocation; the depth of the floor under it goes to the fragments.
// Texture unit 0's current coordinate carries (repeats, ground world size).
uniform float waterHeight;
uniform vec2 groundDislocation;

varying vec4 ClipPosition;
varying vec3 WorldPosition;
varying vec2 NormalCoord;
varying float Depth;

void main()
{
    vec2 xy = gl_Vertex.xy + groundDislocation;
    vec4 flat = vec4(xy, 0.0, 1.0);
    WorldPosition = vec3(xy, waterHeight);
    Depth = waterHeight - gl_Vertex.z;
    NormalCoord = xy / gl_MultiTexCoord0.y * gl_MultiTexCoord0.x;
    ClipPosition = gl_ModelViewProjectionMatrix * flat;
    gl_ClipVertex = gl_ModelViewMatrix * flat;
    gl_Position = ClipPosition;
}
