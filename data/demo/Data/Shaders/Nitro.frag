// Nitro boost: the frame smeared towards the screen's centre, stronger at the
// edges, with a cold tint. The camera manager sets "blur" (0 to the pass's
// starting value, with the boost's strength) and "time" (the session clock),
// which makes the smear flicker.
uniform sampler2D ScreenMap;
uniform vec2 TextureDivViewport; // effect texture size / client size
uniform float blur;
uniform float time;
uniform vec3 Tint;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 centre = 0.5 / TextureDivViewport;
    float strength = blur * (0.9 + 0.1 * sin(time * 40.0));
    vec2 towards = (centre - uv) * strength;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture2D(ScreenMap, uv + towards * (float(i) / 8.0)).rgb;
    vec3 tint = mix(vec3(1.0), Tint, clamp(blur * 8.0, 0.0, 1.0));
    gl_FragColor = vec4(sum / 8.0 * tint, 1.0);
}
