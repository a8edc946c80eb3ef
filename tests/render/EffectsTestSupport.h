// Shared by the render-target, screen-effect and shadow tests: one shared GL
// context of its own (larger than the material tests' one) for the whole test
// program, pixel readers, and a way to save the frame for a look (set
// SEAWAY_SAVE_IMAGES to a folder).
#pragma once

#include "platform/GLExtensions.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace EffectsTest {

constexpr int WindowWidth = 160;
constexpr int WindowHeight = 120;

// Restores the extension flags a test changes.
class TFlagsGuard {
public:
    TFlagsGuard() : Saved(GLExt) {}
    ~TFlagsGuard() { GLExt = Saved; }

private:
    TGLExtensionFlags Saved;
};

// On the effects context, the viewport over the whole window and GL errors
// cleared before and checked after each test.
class TEffectsGLTest : public TGLContextTest {
protected:
    TEffectsGLTest() : TGLContextTest("EffectsTest", WindowWidth, WindowHeight) {}
};

struct TRGB {
    int R = 0, G = 0, B = 0;
};

inline TRGB ReadRGB(int x, int y)
{
    uint8_t pixel[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return TRGB{pixel[0], pixel[1], pixel[2]};
}

// Each channel within tolerance.
inline bool Near(const TRGB& a, const TRGB& b, int tolerance = 2)
{
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

inline std::string ToString(const TRGB& c)
{
    return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
}

// The largest stencil value over the window.
inline int MaxStencil()
{
    std::vector<uint8_t> stencil(static_cast<size_t>(WindowWidth * WindowHeight));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WindowWidth, WindowHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    int maximum = 0;
    for (uint8_t value : stencil) maximum = std::max(maximum, int(value));
    return maximum;
}

// The back buffer as a PPM file in $SEAWAY_SAVE_IMAGES, when that is set.
inline void SaveFrame(const std::string& name)
{
    const std::string fileName = PictureFileName(name + ".ppm");
    if (fileName.empty()) return;
    std::vector<uint8_t> rgb(static_cast<size_t>(WindowWidth * WindowHeight * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::ofstream out(fileName, std::ios::binary);
    out << "P6\n" << WindowWidth << " " << WindowHeight << "\n255\n";
    for (int y = WindowHeight - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y * WindowWidth * 3)]), WindowWidth * 3);
}

}  // namespace EffectsTest
