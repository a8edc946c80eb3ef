// Shared by the GUI tests: the class registry, an engine on a hidden window
// (its texture manager makes the sprites' and fonts' textures), the font
// manager and a framework of its own that is current, plus pixel readback.
#pragma once

#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "gui/FontManager.h"
#include "gui/GuiClassRegistry.h"
#include "gui/GuiFramework.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace GuiTest {

struct TRgb {
    uint8_t R = 0, G = 0, B = 0;
};

// A picture of width x height pixels (format 4) filled by a function of x and y
// (y from the top), saved as TGA.
template <class TFill>
void WritePicture(const std::string& fileName, int width, int height, TFill fill)
{
    TImageFileData image;
    image.Format = ImageFormatBGRA;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t rgba = fill(x, y);
            uint8_t* pixel = &image.Pixels[(size_t(height - 1 - y) * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(rgba >> 8);   // B
            pixel[1] = static_cast<uint8_t>(rgba >> 16);  // G
            pixel[2] = static_cast<uint8_t>(rgba >> 24);  // R
            pixel[3] = static_cast<uint8_t>(rgba);        // A
        }
    image.SaveTGA(fileName);
}

class TGuiRig {
public:
    // A window of width x height pixels; the framework's virtual screen is
    // guiWidth x guiHeight units (640 x 480 by default: one unit per pixel).
    explicit TGuiRig(int width = 640, int height = 480, float guiWidth = 640, float guiHeight = 480)
    {
        RegisterGuiClasses();
        Window = MakeTestWindow("GuiTest", width, height);
        Fonts = std::make_unique<TFontManager>();
        Instance = std::make_unique<TEngine>("");
        Instance->Initialize(Window.get());
        Instance->SetViewport(0, 0, width, height);
        Framework = std::make_unique<TGuiFramework>(guiWidth, guiHeight);
        Instance->SetGuiFramework(Framework.get());
    }

    ~TGuiRig()
    {
        // The engine's slot only borrows the framework.
        if (Instance->GuiFramework == Framework.get()) Instance->GuiFramework = nullptr;
        Framework.reset();
        Instance.reset();
        Fonts.reset();
    }

    TGuiFramework& F() { return *Framework; }

    void ClearScreen()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // The back buffer as a bottom-up BGR image.
    std::unique_ptr<TImageFileData> Grab() const
    {
        auto image = std::make_unique<TImageFileData>();
        image->Format = ImageFormatBGR;
        image->Width = Window->ClientWidth();
        image->Height = Window->ClientHeight();
        image->Pixels.resize(size_t(image->Width) * image->Height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, image->Width, image->Height, GL_BGR, GL_UNSIGNED_BYTE, image->Pixels.data());
        return image;
    }

    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TFontManager> Fonts;
    std::unique_ptr<TEngine> Instance;
    std::unique_ptr<TGuiFramework> Framework;
};

// The pixel at (x, y) counted from the top left.
inline TRgb PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - y) * image.Width + x) * 3];
    return TRgb{p[2], p[1], p[0]};
}

inline bool IsBlack(const TRgb& c) { return c.R < 8 && c.G < 8 && c.B < 8; }

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) is not black.
inline bool AnyInk(const TImageFileData& image, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!IsBlack(PixelAt(image, x, y))) return true;
    return false;
}

// The rightmost column with ink in the rows [y0, y1), or -1.
inline int RightmostInk(const TImageFileData& image, int y0, int y1)
{
    for (int x = image.Width - 1; x >= 0; --x)
        if (AnyInk(image, x, y0, x + 1, y1)) return x;
    return -1;
}

inline int LeftmostInk(const TImageFileData& image, int y0, int y1)
{
    for (int x = 0; x < image.Width; ++x)
        if (AnyInk(image, x, y0, x + 1, y1)) return x;
    return -1;
}

}  // namespace GuiTest
