// The sea's colour: the reflection and the refraction looked up where the
// fragment lies on the screen, both shifted by the animated normal map; the
// refraction fades into the reflection with the floor's depth (kMaxDepth),
// the mix follows the viewing angle, and the shallows turn transparent at the
// beach.
uniform sampler2D reflection;
uniform sampler2D refraction;
uniform sampler2D normalMap;
uniform vec4 lightPos;
uniform vec4 cameraPos;
uniform float kMaxDepth;
uniform float animOffset;
uniform vec2 animDirection;

varying vec4 ClipPosition;
varying vec3 WorldPosition;
varying vec2 NormalCoord;
varying float Depth;

void main()
{
    vec2 moved = animDirection * animOffset;
    vec3 n1 = texture2D(normalMap, NormalCoord + moved).xyz * 2.0 - 1.0;
    vec3 n2 = texture2D(normalMap, NormalCoord * 0.7 - moved.yx * 0.6).xyz * 2.0 - 1.0;
    vec3 normal = normalize(vec3((n1.xy + n2.xy) * 0.5, max(n1.z + n2.z, 0.5)));

    vec2 screen = ClipPosition.xy / ClipPosition.w * 0.5 + 0.5;
    vec2 shift = normal.xy * 0.03;
    vec3 mirrored = texture2D(reflection, clamp(screen + shift, 0.001, 0.999)).rgb;
    vec3 below = texture2D(refraction, clamp(screen + shift * 0.5, 0.001, 0.999)).rgb;

    vec3 toEye = normalize(cameraPos.xyz - WorldPosition);
    float fresnel = clamp(0.1 + 0.9 * pow(1.0 - max(dot(toEye, normal), 0.0), 3.0), 0.0, 1.0);
    float maxDepth = kMaxDepth > 0.0 ? kMaxDepth : 20.0;
    float deep = clamp(Depth / maxDepth, 0.0, 1.0);
    vec3 water = mix(below, mirrored, max(fresnel, deep * 0.8));

    vec3 toSun = normalize(lightPos.xyz - WorldPosition);
    float glint = pow(max(dot(reflect(-toSun, normal), toEye), 0.0), 64.0);
    gl_FragColor = vec4(water + vec3(glint * 0.6), clamp(Depth * 2.0, 0.0, 1.0));
}
