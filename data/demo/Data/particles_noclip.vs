// Particle quads without a clip box. Each vertex of a slot holds the same
// particle; the signs of its two sizes say which corner of the quad it is.
// gl_Color: initial colour; gl_MultiTexCoord1: final colour;
// gl_MultiTexCoord0: initial size, final size, initial rotation, final
// rotation; gl_Vertex: position and life (1 at birth, 0 at death, -1 free).
uniform vec3 Right;
uniform vec3 Up;

varying vec2 Corner;

void main()
{
    float life = gl_Vertex.w;
    vec2 corner = vec2(sign(gl_MultiTexCoord0.x), sign(gl_MultiTexCoord0.y));
    Corner = (corner + 1.0) * 0.5;
    gl_FrontColor = mix(gl_MultiTexCoord1, gl_Color, life);
    // A free slot collapses to one point outside the view.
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
    gl_ClipVertex = gl_ModelViewMatrix * world;
    gl_Position = gl_ModelViewProjectionMatrix * world;
}
