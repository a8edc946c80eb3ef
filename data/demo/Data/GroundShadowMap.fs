// Red marks where an object stands between the sun and the terrain; the
// alpha test drops the transparent parts of its texture. An object without
// a texture samples nothing bound and keeps alpha 1.
uniform sampler2D Texture;

void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, texture2D(Texture, gl_TexCoord[0].xy).a);
}
