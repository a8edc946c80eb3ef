#include "gui/GuiFramework.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

TGuiFramework* CurrentFramework = nullptr;
// Every framework alive, so that a control being freed can leave them all.
std::vector<TGuiFramework*> LiveFrameworks;

float Snap(float value, double pixelsPerUnit)
{
    if (!(pixelsPerUnit > 0)) return value;
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * pixelsPerUnit) / pixelsPerUnit);
}

}  // namespace

TGuiFramework::TGuiFramework(float width, float height) : Width(width), Height(height)
{
    Frames.push_back(std::make_unique<TGuiFrame>(""));
    ActiveFrameIndex = 0;
    CreateQuadList();
    if (CurrentFramework == nullptr) CurrentFramework = this;
    ReadViewport();
    LiveFrameworks.push_back(this);
}

std::unique_ptr<TGuiFramework> TGuiFramework::CreateDefault() { return std::make_unique<TGuiFramework>(1.0f, 1.0f); }

TGuiFramework::~TGuiFramework()
{
    FocusedControl = nullptr;
    HoverControl = nullptr;
    Frames.clear();
    if (QuadList != 0) glDeleteLists(QuadList, 1);
    if (CurrentFramework == this) CurrentFramework = nullptr;
    LiveFrameworks.erase(std::find(LiveFrameworks.begin(), LiveFrameworks.end(), this));
}

void TGuiFramework::ForgetControl(const TGuiControl* control)
{
    for (TGuiFramework* framework : LiveFrameworks) {
        if (framework->FocusedControl == control) framework->FocusedControl = nullptr;
        if (framework->HoverControl == control) framework->HoverControl = nullptr;
    }
}

void TGuiFramework::CreateQuadList()
{
    QuadList = glGenLists(1);
    if (QuadList == 0) return;  // no context
    glNewList(QuadList, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glEnd();
    glEndList();
}

void TGuiFramework::ReadViewport()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    ViewportWidth = viewport[2];
    ViewportHeight = viewport[3];
    UpdatePixelsPerUnit();
}

void TGuiFramework::UpdatePixelsPerUnit()
{
    PixelsPerUnitX = static_cast<double>(ViewportWidth) / static_cast<double>(Width);
    PixelsPerUnitY = static_cast<double>(ViewportHeight) / static_cast<double>(Height);
}

float TGuiFramework::SnapX(float x) const { return Snap(x, PixelsPerUnitX); }

float TGuiFramework::SnapY(float y) const { return Snap(y, PixelsPerUnitY); }

void TGuiFramework::Clear()
{
    SetFocusedControl(nullptr);
    SetHoverControl(nullptr, 0, 0, 0);
    ActiveFrameIndex = -1;
    Frames.clear();
}

TGuiFrame* TGuiFramework::AddFrame(const std::string& name, bool activate)
{
    Frames.push_back(std::make_unique<TGuiFrame>(name));
    if (activate) ActiveFrameIndex = GetFrameCount() - 1;
    return Frames.back().get();
}

TGuiFrame* TGuiFramework::GetActiveFrame() const
{
    if (ActiveFrameIndex < 0 || ActiveFrameIndex >= GetFrameCount()) return nullptr;
    return Frames[static_cast<size_t>(ActiveFrameIndex)].get();
}

void TGuiFramework::SetActiveFrame(const std::string& name)
{
    for (int i = 0; i < GetFrameCount(); ++i)
        if (Frames[static_cast<size_t>(i)]->Name == name) {
            ActiveFrameIndex = i;
            SetFocusedControl(nullptr);
            SetHoverControl(nullptr, 0, 0, 0);
            return;
        }
    ActiveFrameIndex = -1;
}

void TGuiFramework::SetFocusedControl(TGuiControl* control)
{
    if (control == FocusedControl) return;
    TGuiControl* old = FocusedControl;
    FocusedControl = control;
    if (old != nullptr) old->SetFocused(false);
    if (control != nullptr) control->SetFocused(true);
}

void TGuiFramework::SetHoverControl(TGuiControl* control, TShiftState shift, int x, int y)
{
    if (control == HoverControl) return;
    TGuiControl* old = HoverControl;
    HoverControl = control;
    if (old != nullptr) old->MouseLeave(shift, x, y);
    if (control != nullptr) control->MouseEnter(shift, x, y);
}

void TGuiFramework::BeginOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, Width, Height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ReadViewport();
}

void TGuiFramework::EndOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void TGuiFramework::Render()
{
    TGuiFrame* frame = GetActiveFrame();
    if (frame == nullptr) return;
    BeginOrtho();
    // The colour-buffer group too: the alpha and blend functions set here
    // must not leak into the next frame's 3-D passes.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    frame->Render(false);
    glClear(GL_STENCIL_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    if (OnAfterRender) OnAfterRender(this);
    EndOrtho();
}

void SetGuiFramework(TGuiFramework* framework) { CurrentFramework = framework; }

TGuiFramework* GetGuiFramework() { return CurrentFramework; }

float SnapX(float x) { return CurrentFramework != nullptr ? CurrentFramework->SnapX(x) : x; }

float SnapY(float y) { return CurrentFramework != nullptr ? CurrentFramework->SnapY(y) : y; }
