// Shared by the camera, texture, shader and material tests: one shared 64 x 64
// GL context for the whole test program, a console whose lines the test can
// read, and small GL helpers.
#pragma once

#include "core/Console.h"
#include "platform/GLExtensions.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MaterialTest {

// Collects the console's lines while it lives.
class TLogCapture : public IConsoleOutListener {
public:
    TLogCapture() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TLogCapture() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }

    std::vector<std::string> Lines;

private:
    std::unique_ptr<TConsole> Own;
};

// A fixture whose tests run on the shared context with GL errors cleared
// before and checked after.
class TGLTest : public TGLContextTest {
protected:
    TGLTest() : TGLContextTest("RenderTest", 64, 64) {}
};

// The back buffer's pixel at (x, y) from the bottom left, RGBA.
struct TPixel {
    uint8_t R = 0, G = 0, B = 0, A = 0;
};
inline TPixel ReadPixel(int x, int y)
{
    TPixel pixel;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

// A quad over the whole viewport at depth 0, counter-clockwise (front face).
inline void DrawFullQuad(bool clockwise = false)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    if (clockwise) {
        glVertex2f(-1, -1);
        glVertex2f(-1, 1);
        glVertex2f(1, 1);
        glVertex2f(1, -1);
    } else {
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
    }
    glEnd();
}

}  // namespace MaterialTest
