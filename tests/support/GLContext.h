// Hidden windows for the tests that draw: the offscreen video driver (see
// tests/CMakeLists.txt) gives them a GL context without a display.
//
// A context costs, so the GL tests of a program share one per title, made on
// first use and freed when the test program ends (SharedGLContext); a suite
// that needs a window of its own holds a TGLContext for as long as it runs.
// Tests that start the engine take a bare window (MakeTestWindow) and let the
// engine make the context, as the game does.
#pragma once

#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A hidden window of width x height pixels without a context.
std::unique_ptr<TPlatformWindow> MakeTestWindow(const std::string& title, int width, int height);

// A hidden window with its own context, current, and the GL entry table and
// extension flags loaded for it.
class TGLContext {
public:
    TGLContext(const std::string& title, int width, int height);

    // Makes the context current again (another window may have taken it);
    // a test failure when it cannot.
    void MakeCurrent() const;

    TPlatformWindow& Window() const { return *Owned; }
    int Width() const { return Owned->ClientWidth(); }
    int Height() const { return Owned->ClientHeight(); }

private:
    std::unique_ptr<TPlatformWindow> Owned;
};

// The test program's context of that title; width and height count only when
// it is made.
TGLContext& SharedGLContext(const std::string& title, int width, int height);

// Tests on a shared context: made current, the viewport over the whole window
// and GL errors cleared before each test, errors checked after it.
class TGLContextTest : public testing::Test {
protected:
    TGLContextTest(std::string title, int width, int height)
        : Title(std::move(title)), ContextWidth(width), ContextHeight(height)
    {
    }
    void SetUp() override;
    void TearDown() override;

    TGLContext& Context() const { return SharedGLContext(Title, ContextWidth, ContextHeight); }

private:
    std::string Title;
    int ContextWidth, ContextHeight;
};
