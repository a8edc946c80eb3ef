// The foam texture under the plane's mask, its opacity scaled by the fade.
uniform sampler2D TextureMap0;
uniform sampler2D TextureMap1;

varying vec2 FoamCoord;
varying vec2 MaskCoord;
varying float Fade;

void main()
{
    if (Fade <= 0.0) discard;
    vec4 foam = texture2D(TextureMap0, FoamCoord);
    float mask = texture2D(TextureMap1, MaskCoord).a;
    gl_FragColor = vec4(foam.rgb, foam.a * mask * Fade);
}
