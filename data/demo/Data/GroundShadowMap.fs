// The nearest object towards the sun: red and green hold its depth in the
// light box (high and low byte), blue marks that an object is there at all
// (the target is cleared to 0). The alpha test drops the transparent parts
// of its texture; an object without a texture samples nothing bound and
// keeps alpha 1.
uniform sampler2D Texture;

void main()
{
    float depth = gl_FragCoord.z;
    float high = floor(depth * 255.0) / 255.0;
    float low = fract(depth * 255.0);
    gl_FragColor = vec4(high, low, 1.0, texture2D(Texture, gl_TexCoord[0].xy).a);
}
