// The sea floor for the refraction: the terrain's textures from its world
// position, and how deep under the water it lies.
uniform vec3 TextureSizeAndHeight;  // ground world size, detail size, water height

varying vec2 TextureCoord;
varying vec2 DetailCoord;
varying float Depth;

void main()
{
    TextureCoord = gl_Vertex.xy / TextureSizeAndHeight.x;
    DetailCoord = gl_Vertex.xy / TextureSizeAndHeight.y;
    Depth = max(TextureSizeAndHeight.z - gl_Vertex.z, 0.0);
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = ftransform();
}
