#include "gui/GuiFramework.h"

namespace {
TGuiFramework* CurrentFramework = nullptr;
}

TGuiFramework::TGuiFramework(float width, float height) : Width(width), Height(height)
{
    if (CurrentFramework == nullptr) CurrentFramework = this;
}

std::unique_ptr<TGuiFramework> TGuiFramework::CreateDefault()
{
    return std::make_unique<TGuiFramework>(1.0f, 1.0f);
}

TGuiFramework::~TGuiFramework()
{
    if (CurrentFramework == this) CurrentFramework = nullptr;
}

void TGuiFramework::Render() {}

void TGuiFramework::Clear()
{
    FrameCount = 0;
    ActiveFrameIndex = -1;
}

void SetGuiFramework(TGuiFramework* framework)
{
    CurrentFramework = framework;
}

TGuiFramework* GetGuiFramework()
{
    return CurrentFramework;
}
