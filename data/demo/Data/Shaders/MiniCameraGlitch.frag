// On-board mini camera: while "err1" and "err2" fade after a jolt, bands of
// the frame slide sideways and the colour channels part; "noiseTime" moves
// the grain and the bands.
uniform sampler2D ScreenMap;
uniform vec2 TextureDivViewport; // effect texture size / client size
uniform float err1;
uniform float err2;
uniform float noiseTime;

float Noise(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + noiseTime * 43.17) * 43758.5453); }

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    // The frame fills only part of the effect texture: never read past it.
    vec2 last = 1.0 / TextureDivViewport - vec2(0.002);
    float band = step(1.0 - err1 * 0.5, Noise(vec2(floor(uv.y * 40.0), 1.0)));
    float shift = band * (err2 - err1 * 0.5) * 0.1;
    vec3 colour;
    colour.r = texture2D(ScreenMap, clamp(uv + vec2(shift + err2 * 0.01, 0.0), vec2(0.0), last)).r;
    colour.g = texture2D(ScreenMap, clamp(uv + vec2(shift, 0.0), vec2(0.0), last)).g;
    colour.b = texture2D(ScreenMap, clamp(uv - vec2(err2 * 0.01 - shift, 0.0), vec2(0.0), last)).b;
    colour += (Noise(uv * 512.0) - 0.5) * (0.06 + 0.3 * err1);
    gl_FragColor = vec4(colour, 1.0);
}
