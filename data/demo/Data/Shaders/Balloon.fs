// The item balloon: its colour, lit.
varying float Light;

void main()
{
    gl_FragColor = vec4(gl_Color.rgb * Light, 0.85);
}
