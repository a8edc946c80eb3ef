// A transformable GUI component that takes focus and input: key and mouse
// operations that call the assigned handlers with the control as sender.
//
// Nothing in the program feeds mouse input to the GUI; the operations exist
// for callers that do. A control that is freed while a framework holds it as
// focused or hover control is dropped from that framework (whichever one it
// is, current or not), so no framework keeps a dangling pointer.
#pragma once

#include "gui/TransformableGuiComponent.h"

#include <cstdint>
#include <functional>

// The window toolkit's shift-state set.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

class TGuiControl;

using TGuiKeyPressEvent = std::function<void(TGuiControl* sender, char key)>;
using TGuiKeyEvent = std::function<void(TGuiControl* sender, uint16_t key, TShiftState shift)>;
using TGuiMouseEvent = std::function<void(TGuiControl* sender, int button, TShiftState shift, int x, int y)>;
using TGuiMouseMoveEvent = std::function<void(TGuiControl* sender, TShiftState shift, int x, int y)>;

class TGuiControl : public TTransformableGuiComponent {
public:
    static const TGuiComponentClass ClassInfo;

    TGuiControl(const std::string& name, TGuiComponent* parent);
    ~TGuiControl() override;
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;

    virtual void SetFocused(bool value);
    bool GetFocused() const { return Focused; }
    virtual void KeyDown(uint16_t key, TShiftState shift);
    virtual void KeyUp(uint16_t key, TShiftState shift);
    virtual void KeyPress(char key);
    virtual void MouseDown(int button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter(TShiftState shift, int x, int y);
    virtual void MouseLeave(TShiftState shift, int x, int y);
    virtual void MouseUp(int button, TShiftState shift, int x, int y);

    TGuiKeyPressEvent OnKeyPress;
    TGuiKeyEvent OnKeyDown;
    TGuiKeyEvent OnKeyUp;
    TGuiMouseEvent OnMouseUp;
    TGuiMouseEvent OnMouseDown;
    TGuiMouseMoveEvent OnMouseEnter;
    TGuiMouseMoveEvent OnMouseLeave;
    TGuiMouseMoveEvent OnMouseMove;

private:
    bool Focused = false;
};
