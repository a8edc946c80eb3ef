// The lightmap value of the terrain: 1 (255) fully lit, darker by Intensity
// where an object stands between the point and the sun: one nearer to the
// sun in the shadow map than the point itself, by more than a metre or so,
// so that an object behind the point (a rock at the foot of a slope the sun
// grazes) casts nothing on it. The shadow fades out in the last metre above
// waterHeight, since the sea floor is lit by the water's own passes.
uniform sampler2D ShadowMap;
uniform float Intensity;
uniform float waterHeight;

varying vec3 LightBox;
varying float Height;

const float Bias = 0.002;  // of the light box's depth, which spans 2.8 tile sizes

void main()
{
    vec4 caster = texture2D(ShadowMap, LightBox.xy * 0.5 + 0.5);
    float casterDepth = caster.r + caster.g / 255.0;
    float depth = 0.5 - 0.5 * LightBox.z;
    float cover = caster.b > 0.5 && casterDepth < depth - Bias ? 1.0 : 0.0;
    float aboveWater = clamp(Height - waterHeight, 0.0, 1.0);
    float light = 1.0 - Intensity * cover * aboveWater;
    gl_FragColor = vec4(light, light, light, 1.0);
}
