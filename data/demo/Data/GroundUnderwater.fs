// The floor darkens towards kDeep the deeper it lies.
uniform sampler2D TextureMap;
uniform sampler2D DetailMap;
uniform vec4 kAmbient;
uniform vec4 kDeep;
uniform float kDensity;

varying vec2 TextureCoord;
varying vec2 DetailCoord;
varying float Depth;

void main()
{
    vec4 floorColour = texture2D(TextureMap, TextureCoord) * texture2D(DetailMap, DetailCoord) * 2.0 * kAmbient;
    float clear = exp(-kDensity * Depth * 0.05);
    gl_FragColor = vec4(mix(kDeep.rgb, floorColour.rgb, clear), 1.0);
}
