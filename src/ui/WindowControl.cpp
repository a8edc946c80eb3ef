#include "ui/WindowControl.h"

#include "app/InputManager.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GrowFactor = 1.1f;
// The "decrease" and "increase" input codes, and the volume's speed in
// percent per second of frame time while one is held.
constexpr int CodeDecrease = 3;
constexpr int CodeIncrease = 4;
constexpr float VolumeSpeed = 50.0f;

TTimeManager* Timers() { return Engine != nullptr ? Engine->GetTimeManager() : nullptr; }

}  // namespace

void TLabelControl::SetEnabled(bool /*on*/) { Enabled = false; }

// Buttons ----------------------------------------------------------------------

void TButtonControl::AttachButton(TGuiButton* button)
{
    Button = button;
    BaseSize = button->GetSize();
    if (button->GetChildCount() > 0) Caption = dynamic_cast<TTextSprite*>(button->FindComponent(button->Name + "Capt"));
}

void TButtonControl::SetFocused(bool on)
{
    if (Button != nullptr) {
        Button->SetActiveFrame(on ? Button->FocusedFrame : Button->NormalFrame);
        if (Grow) {
            const TVec2 size = on ? TVec2{BaseSize.x * GrowFactor, BaseSize.y * GrowFactor} : BaseSize;
            Button->SetSize(size);
            Button->SetPivot({size.x / 2, size.y / 2});
        }
    }
    if (Caption != nullptr) Caption->Color = on ? CaptionFocusedColor : CaptionUnfocusedColor;
    if (Background != nullptr) Background->BlendMode = on ? BlendAdditive : BlendTransparency;
    Focused = on;
}

void TButtonControl::SetEnabled(bool on)
{
    Enabled = on;
    if (on) {
        SetFocused(Focused);
        return;
    }
    if (!KeepLookWhenDisabled) SetFocused(false);
    if (Button != nullptr) Button->SetActiveFrame(Focused ? Button->PressedFrame + 1 : Button->PressedFrame);
}

// Scroll controls --------------------------------------------------------------

void TScrollControl::SetFocused(bool on)
{
    for (TGuiButton* arrow : {LeftArrow, RightArrow})
        arrow->SetActiveFrame(on ? arrow->FocusedFrame : arrow->NormalFrame);
    if (ActionButton) ActionButton->SetFocused(on);
    if (ValueText != nullptr) ValueText->Color = on ? FocusedColor : NormalColor;
    Focused = on;
}

void TScrollControl::SetEnabled(bool on)
{
    if (ActionButton) ActionButton->SetEnabled(on);
    if (!on && ValueText != nullptr) ValueText->Color = NormalColor;
    Enabled = on;
}

// Volume controls --------------------------------------------------------------

TVolumeControl::~TVolumeControl()
{
    if (Reserved != nullptr)
        if (TTimeManager* timers = Timers()) timers->UnregisterAnim(this);
}

void TVolumeControl::SetFocused(bool on)
{
    Focused = on;
    Bar->Color = on ? BarFocusedColor : BarUnfocusedColor;
    if (Button) Button->SetFocused(on);
}

void TVolumeControl::SetEnabled(bool on)
{
    Enabled = on;
    if (Button) Button->SetEnabled(on);
    SetFocused(Focused);
    TTimeManager* timers = Timers();
    if (timers == nullptr) return;
    if (on && !timers->IsRegistered(this)) timers->RegisterAnim(this, 1);
    if (!on && timers->IsRegistered(this)) timers->UnregisterAnim(this);
}

void TVolumeControl::Animate(int timerId, float /*dt*/)
{
    if (timerId != -1 || !Focused || InputManager == nullptr || Engine == nullptr) return;
    const float step = VolumeSpeed * static_cast<float>(Engine->FrameTime);
    const float before = Value;
    if (InputManager->IsPressed(CodeDecrease)) SetValue(Value - step);
    if (InputManager->IsPressed(CodeIncrease)) SetValue(Value + step);
    if (Value != before && OnChange) OnChange(this);
}

void TVolumeControl::SetValue(float value)
{
    Value = std::clamp(value, 0.0f, 100.0f);
    Redraw();
}

void TVolumeControl::Redraw()
{
    if (ValueText != nullptr) ValueText->SetText(Format("%d %%", static_cast<int>(std::lround(Value))));
    Bar->SetSizeCoord(0, BarMinimum + (BarMaximum - BarMinimum) * Value / 100.0f);
}

// Scroll bars ------------------------------------------------------------------

void TScrollBarControl::SetFocused(bool on)
{
    Focused = on;
    Bar->Color = on ? BarFocusedColor : BarUnfocusedColor;
}

void TScrollBarControl::SetEnabled(bool on)
{
    Enabled = on;
    SetFocused(Focused);
}

void TScrollBarControl::SetPosition(int position)
{
    Position = position;
    const float width = Bar->GetSize().x;
    // Without entries there is nothing to divide the range by.
    const float share = Count > 0 ? static_cast<float>(position) / static_cast<float>(Count) : 0.0f;
    Bar->SetPositionCoord(0, width / 2 + RangeMinimum + (RangeMaximum - RangeMinimum - width / 2) * share);
}

void TScrollBarControl::SetCount(int count)
{
    Count = count;
    const float range = RangeMaximum - RangeMinimum;
    const float width = count > 0 ? range / static_cast<float>(count) : range;
    Bar->SetSizeCoord(0, std::clamp(width, 1.0f, std::max(range, 1.0f)));
}
