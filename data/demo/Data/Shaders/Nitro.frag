// Nitro boost: the frame smeared towards the screen's centre, stronger at the
// edges, with a cold tint.
uniform sampler2D ScreenMap;
uniform vec2 TextureDivViewport; // effect texture size / client size
uniform float Strength;
uniform vec3 Tint;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 centre = 0.5 / TextureDivViewport;
    vec2 towards = (centre - uv) * Strength;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture2D(ScreenMap, uv + towards * (float(i) / 8.0)).rgb;
    gl_FragColor = vec4(sum / 8.0 * Tint, 1.0);
}
