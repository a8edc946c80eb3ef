// The foam texture under the plane's mask, its opacity scaled by the fade,
// and faded out inside the clip box: fully visible on and outside its faces,
// gone deeper inside than the soft-clip distance. The box is given by the
// rows of its inverted axes, its position and its half size.
uniform sampler2D TextureMap0;
uniform sampler2D TextureMap1;
uniform vec3 ClipBoxRight;
uniform vec3 ClipBoxDir;
uniform vec3 ClipBoxUp;
uniform vec3 ClipBoxPos;
uniform vec3 ClipBoxSize;
uniform vec3 SoftClipDist;

varying vec2 FoamCoord;
varying vec2 MaskCoord;
varying float Fade;
varying vec3 WorldPosition;

void main()
{
    if (Fade <= 0.0) discard;
    vec3 d = WorldPosition - ClipBoxPos;
    vec3 local = d.x * ClipBoxRight + d.y * ClipBoxDir + d.z * ClipBoxUp;
    vec3 outside = (abs(local) - ClipBoxSize) / SoftClipDist;
    float visible = clamp(max(outside.x, max(outside.y, outside.z)) + 1.0, 0.0, 1.0);
    if (visible <= 0.0) discard;
    vec4 foam = texture2D(TextureMap0, FoamCoord);
    float mask = texture2D(TextureMap1, MaskCoord).a;
    gl_FragColor = vec4(foam.rgb, foam.a * mask * Fade * visible);
}
