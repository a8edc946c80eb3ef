// Hand-held camera: the frame smeared along "blurVec" (set every step by the
// hand camera, one axis per pass), so the picture shakes and softens; the
// second pass adds the grain of "noiseTime" and a washed video colour.
uniform sampler2D ScreenMap;
uniform vec2 TextureDivViewport; // effect texture size / client size
uniform vec2 blurVec;
uniform float noiseTime;
uniform float Grain;

float Noise(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + noiseTime * 43.17) * 43758.5453); }

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    // The frame fills only part of the effect texture: never read past it.
    vec2 last = 1.0 / TextureDivViewport - vec2(0.002);
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        sum += texture2D(ScreenMap, clamp(uv + blurVec * (float(i) * 3.0), vec2(0.0), last)).rgb;
    vec3 colour = sum / 9.0;
    float grey = dot(colour, vec3(0.3, 0.59, 0.11));
    colour = mix(colour, vec3(grey), 0.25 * Grain) + (Noise(uv * 512.0) - 0.5) * 0.12 * Grain;
    gl_FragColor = vec4(colour, 1.0);
}
