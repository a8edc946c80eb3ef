#include "gui/GuiControl.h"

#include "core/EngineError.h"
#include "gui/GuiFramework.h"

const TGuiComponentClass TGuiControl::ClassInfo{"TGuiControl",
                                                [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                    return MakeChild<TGuiControl>(parent, name);
                                                }};

TGuiControl::TGuiControl(const std::string& name, TGuiComponent* parent) : TTransformableGuiComponent(name, parent) {}

TGuiControl::~TGuiControl()
{
    // Every framework that holds this control forgets it, not only the
    // current one: a HUD control may die while the menu's framework is current.
    TGuiFramework::ForgetControl(this);
}

void TGuiControl::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TGuiControl*>(&source);
    if (other == nullptr) throw EEngineError("TGuiControl.Assign: Source must be TGuiControl");
    TTransformableGuiComponent::Assign(source);
    OnKeyPress = other->OnKeyPress;
    OnKeyDown = other->OnKeyDown;
    OnKeyUp = other->OnKeyUp;
    OnMouseUp = other->OnMouseUp;
    OnMouseDown = other->OnMouseDown;
    OnMouseEnter = other->OnMouseEnter;
    OnMouseLeave = other->OnMouseLeave;
    OnMouseMove = other->OnMouseMove;
}

void TGuiControl::SetFocused(bool value) { Focused = value; }

void TGuiControl::KeyDown(uint16_t key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TGuiControl::KeyUp(uint16_t key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TGuiControl::KeyPress(char key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TGuiControl::MouseDown(int button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TGuiControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TGuiControl::MouseEnter(TShiftState shift, int x, int y)
{
    if (OnMouseEnter) OnMouseEnter(this, shift, x, y);
}

void TGuiControl::MouseLeave(TShiftState shift, int x, int y)
{
    if (OnMouseLeave) OnMouseLeave(this, shift, x, y);
}

void TGuiControl::MouseUp(int button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
