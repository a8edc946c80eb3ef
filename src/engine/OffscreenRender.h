// Rendering into a square offscreen image instead of the window, for
// tool-like steps (the ground's water mask).
//
// BeginMemoryRender makes a framebuffer object of the engine's context the
// target of all drawing until EndMemoryRender, which frees it and makes the
// window the target again; the caller draws and reads the pixels back in
// between. Always pair them, ending in a way that runs also when the drawing
// fails: EndMemoryRender restores the window target even when it raises.
// Records are addressed by a 1-based index; only the last one needs ending.
// Main thread only, with the engine's context current.
#pragma once

// options: bit 0 asks for double buffering (an offscreen target has one
// buffer, so it changes nothing). Colour depths up to 32 bits, depth and
// stencil bits as asked; accumulation, auxiliary buffers and the layer are
// not offered by framebuffer objects and are ignored. Returns the index of
// the new record, the new length of the list; the viewport covers the
// target until EndMemoryRender.
int BeginMemoryRender(int width, unsigned options, int colorBits, int depthBits, int stencilBits, int accumBits,
                      int auxBuffers, int layer);
void EndMemoryRender(int index);
// The number of records in the list.
int MemoryRenderCount();
