// A soft bloom: what is brighter than the threshold (by its luminance, so
// that a clear blue sky does not glow) spreads into its surroundings,
// sampled on two rings around each pixel and added to it.
uniform sampler2D ScreenMap;
uniform float Threshold; // brightness (0 .. 1) above which a pixel glows
uniform float Strength;  // how much of the glow is added
uniform float Radius;    // the outer ring's radius in texture coordinates

vec3 Glow(vec2 uv)
{
    vec3 colour = texture2D(ScreenMap, uv).rgb;
    float luminance = dot(colour, vec3(0.3, 0.59, 0.11));
    return colour * (max(luminance - Threshold, 0.0) / (1.0 - Threshold));
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 colour = texture2D(ScreenMap, uv).rgb;
    vec3 glow = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.785398;
        vec2 ring = vec2(cos(angle), sin(angle)) * Radius;
        glow += Glow(uv + ring) + Glow(uv + 0.5 * ring) * 1.5;
    }
    gl_FragColor = vec4(clamp(colour + glow * (Strength / 20.0), 0.0, 1.0), 1.0);
}
