// The lightmap value of the terrain: 1 (255) fully lit, darker by Intensity
// where the shadow map holds an object towards the sun. The shadow fades out
// in the last metre above waterHeight, since the sea floor is lit by the
// water's own passes.
uniform sampler2D ShadowMap;
uniform float Intensity;
uniform float waterHeight;

varying vec3 LightBox;
varying float Height;

void main()
{
    float cover = texture2D(ShadowMap, LightBox.xy * 0.5 + 0.5).r;
    float aboveWater = clamp(Height - waterHeight, 0.0, 1.0);
    float light = 1.0 - Intensity * cover * aboveWater;
    gl_FragColor = vec4(light, light, light, 1.0);
}
