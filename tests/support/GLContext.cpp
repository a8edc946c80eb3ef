#include "support/GLContext.h"

#include "platform/GLExtensions.h"

#include <GL/gl.h>

#include <map>

namespace {

// Frees the shared contexts when the test program ends, while SDL is still
// up (static destruction would come after it).
class TSharedContexts : public testing::Environment {
public:
    void TearDown() override { Contexts.clear(); }

    static inline std::map<std::string, std::unique_ptr<TGLContext>> Contexts;
};

testing::Environment* const SharedContextsEnvironment = testing::AddGlobalTestEnvironment(new TSharedContexts);

}  // namespace

std::unique_ptr<TPlatformWindow> MakeTestWindow(const std::string& title, int width, int height)
{
    TPlatformWindowSettings settings;
    settings.Title = title;
    settings.Width = width;
    settings.Height = height;
    return std::make_unique<TPlatformWindow>(settings);
}

TGLContext::TGLContext(const std::string& title, int width, int height) : Owned(MakeTestWindow(title, width, height))
{
    Owned->CreateContext(0);
    MakeCurrent();
    LoadGLExtensions();
}

void TGLContext::MakeCurrent() const
{
    EXPECT_TRUE(Owned->MakeCurrent()) << Owned->Title() << ": the context cannot be made current";
}

TGLContext& SharedGLContext(const std::string& title, int width, int height)
{
    std::unique_ptr<TGLContext>& context = TSharedContexts::Contexts[title];
    if (!context) context = std::make_unique<TGLContext>(title, width, height);
    return *context;
}

void TGLContextTest::SetUp()
{
    const TGLContext& context = Context();
    context.MakeCurrent();
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, context.Width(), context.Height());
}

void TGLContextTest::TearDown() { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
