// Submerged surfaces darken towards kDeep with their depth under Height.
uniform sampler2D TextureMap;
uniform float Height;
uniform vec4 kAmbient;
uniform vec4 kDeep;
uniform float kDensity;

varying vec2 TextureCoord;
varying float WorldZ;

void main()
{
    vec4 colour = texture2D(TextureMap, TextureCoord) * kAmbient;
    float clear = exp(-kDensity * max(Height - WorldZ, 0.0) * 0.05);
    gl_FragColor = vec4(mix(kDeep.rgb, colour.rgb, clear), colour.a);
}
