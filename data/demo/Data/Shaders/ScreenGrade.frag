// The sea's look: the frame tinted warm, a little more contrast, and darker
// towards the screen's corners.
uniform sampler2D ScreenMap;
uniform vec2 TextureDivViewport; // effect texture size / client size
uniform vec3 Tint;
uniform float Contrast;
uniform float Vignette;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 colour = texture2D(ScreenMap, uv).rgb;
    colour = (colour - 0.5) * Contrast + 0.5;
    colour *= Tint;
    vec2 screen = uv * TextureDivViewport - 0.5; // -0.5 .. 0.5 over the screen
    float fade = 1.0 - Vignette * dot(screen, screen) * 2.0;
    gl_FragColor = vec4(clamp(colour * fade, 0.0, 1.0), 1.0);
}
