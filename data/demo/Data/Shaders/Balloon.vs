// The item balloon: lit by the sun from above, its colour from the model.
varying float Light;

void main()
{
    vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
    Light = 0.5 + 0.5 * max(dot(normal, normalize(gl_LightSource[0].position.xyz)), 0.0);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
