// The ground lightmaps' shadow pass: a static object seen from the sun, with
// its first texture's coordinates for the cut-outs of its alpha.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
