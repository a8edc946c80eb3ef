// Painted hull: the base texture lit by light 0 and the ambient light, mixed
// with the environment cube map by Reflectivity.
uniform sampler2D BaseMap;
uniform samplerCube EnvMap;
uniform vec4 Tint;
uniform float Reflectivity;

varying vec3 Normal;
varying vec3 ReflectDir;

void main()
{
    vec3 light = normalize(gl_LightSource[0].position.xyz);
    float diffuse = max(dot(normalize(Normal), light), 0.0);
    vec4 base = texture2D(BaseMap, gl_TexCoord[0].st) * Tint;
    vec3 lit = base.rgb * (gl_LightModel.ambient.rgb + gl_LightSource[0].diffuse.rgb * diffuse);
    vec3 reflected = textureCube(EnvMap, ReflectDir).rgb;
    gl_FragColor = vec4(mix(lit, reflected, Reflectivity), base.a);
}
