// Screen-effect passes: the quad covers the screen, its texture coordinate
// addresses the part of the effect texture that holds the frame.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
