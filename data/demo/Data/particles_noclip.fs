// The quad's texture times the particle's colour.
uniform sampler2D TextureMap;

varying vec2 Corner;

void main()
{
    gl_FragColor = texture2D(TextureMap, Corner) * gl_Color;
}
