// Particle quads cut against a clip box (a boat's hull). As
// particles_noclip.vs, and the corner's world position goes on to the
// fragments for the box test.
uniform vec3 Right;
uniform vec3 Up;

varying vec2 Corner;
varying vec3 WorldPosition;

void main()
{
    float life = gl_Vertex.w;
    vec2 corner = vec2(sign(gl_MultiTexCoord0.x), sign(gl_MultiTexCoord0.y));
    Corner = (corner + 1.0) * 0.5;
    gl_FrontColor = mix(gl_MultiTexCoord1, gl_Color, life);
    WorldPosition = gl_Vertex.xyz;
    if (life <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_ClipVertex = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    float size = mix(abs(gl_MultiTexCoord0.y), abs(gl_MultiTexCoord0.x), life);
    float angle = mix(gl_MultiTexCoord0.w, gl_MultiTexCoord0.z, life);
    float c = cos(angle);
    float s = sin(angle);
    vec2 turned = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    vec4 world = vec4(gl_Vertex.xyz + (Right * turned.x + Up * turned.y) * size, 1.0);
    WorldPosition = world.xyz;
    gl_ClipVertex = gl_ModelViewMatrix * world;
    gl_Position = gl_ModelViewProjectionMatrix * world;
}
