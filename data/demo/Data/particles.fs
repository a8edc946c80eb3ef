// The quad's texture times the particle's colour, faded out inside the clip
// box: fully visible on and outside its faces, gone deeper inside than the
// soft-clip distance. The box is given by the rows of its inverted axes,
// its position and its half size.
uniform sampler2D TextureMap;
uniform vec3 ClipBoxRight;
uniform vec3 ClipBoxDir;
uniform vec3 ClipBoxUp;
uniform vec3 ClipBoxPos;
uniform vec3 ClipBoxSize;
uniform vec3 SoftClipDist;

varying vec2 Corner;
varying vec3 WorldPosition;

void main()
{
    vec3 d = WorldPosition - ClipBoxPos;
    vec3 local = d.x * ClipBoxRight + d.y * ClipBoxDir + d.z * ClipBoxUp;
    vec3 outside = (abs(local) - ClipBoxSize) / SoftClipDist;
    float visible = clamp(max(outside.x, max(outside.y, outside.z)) + 1.0, 0.0, 1.0);
    // Without blending the fade alone would not hide it.
    if (visible <= 0.0) discard;
    vec4 colour = texture2D(TextureMap, Corner) * gl_Color;
    gl_FragColor = vec4(colour.rgb, colour.a * visible);
}
