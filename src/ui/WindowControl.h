// The controls of a keyboard-driven window: thin adapters that bind a control
// name to GUI components found by naming rules inside the window sprite and
// show focus and enabled state on them.
//
// Ownership: a window owns its controls (TGeneralWindow keeps them); a scroll
// control owns its action button and a volume control its button. The GUI
// components are borrowed: they belong to the window sprite's tree, which
// outlives the controls (the window frees its controls before its sprite).
// A newly made control is neither focused nor enabled.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFrameSprite;
class TGuiButton;
class TSprite;
class TTextSprite;

// TWindowControl::Kind.
constexpr uint8_t ControlLabel = 0;
constexpr uint8_t ControlButton = 1;
constexpr uint8_t ControlScroll = 2;
constexpr uint8_t ControlVolume = 3;
constexpr uint8_t ControlScrollBar = 4;

// The looks of focus, RGBA.
constexpr TVec4 CaptionFocusedColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr TVec4 CaptionUnfocusedColor{1.0f, 0.98f, 0.68f, 1.0f};
constexpr TVec4 BarFocusedColor{0.75f, 0.75f, 0.75f, 1.0f};
constexpr TVec4 BarUnfocusedColor{1.0f, 0.5f, 0.0f, 1.0f};

class TWindowControl : public TNonRefInterfacedObject {
public:
    TWindowControl(const std::string& name, uint8_t kind) : Name(name), Kind(kind) {}
    TWindowControl(const TWindowControl&) = delete;
    TWindowControl& operator=(const TWindowControl&) = delete;

    // The base versions only store the flag.
    virtual void SetFocused(bool on) { Focused = on; }
    virtual void SetEnabled(bool on) { Enabled = on; }
    bool IsFocused() const { return Focused; }
    bool IsEnabled() const { return Enabled; }

    const std::string Name;
    const uint8_t Kind;

protected:
    bool Focused = false;
    bool Enabled = false;
};

class TLabelControl final : public TWindowControl {
public:
    TLabelControl(const std::string& name, TTextSprite* text) : TWindowControl(name, ControlLabel), Text(text) {}

    // Labels never take the focus: the flag stays off.
    void SetEnabled(bool on) override;

    TTextSprite* const Text;
};

class TButtonControl final : public TWindowControl {
public:
    explicit TButtonControl(const std::string& name) : TWindowControl(name, ControlButton) {}

    // The button's frame, size (grow flag), caption colour and background
    // blending follow the flag.
    void SetFocused(bool on) override;
    // Off drops the focused look unless KeepLookWhenDisabled, and shows the
    // pressed frame (the one after it while the control still shows focus).
    void SetEnabled(bool on) override;

    // Stores the button and its size as the base size; a button with
    // children takes its child "<button name>Capt" as caption.
    void AttachButton(TGuiButton* button);

    TGuiButton* Button = nullptr;
    TTextSprite* Caption = nullptr;  // may be nullptr
    TSprite* Background = nullptr;   // may be nullptr
    TVec2 BaseSize{0, 0};
    bool Glow = true;
    bool Grow = true;
    bool KeepLookWhenDisabled = false;
};

class TScrollControl final : public TWindowControl {
public:
    TScrollControl(const std::string& name, TGuiButton* left, TGuiButton* right)
        : TWindowControl(name, ControlScroll), LeftArrow(left), RightArrow(right)
    {
    }

    void SetFocused(bool on) override;
    void SetEnabled(bool on) override;

    TGuiButton* const LeftArrow;
    TGuiButton* const RightArrow;
    std::unique_ptr<TButtonControl> ActionButton;  // assigned by the owner, may be empty
    TTextSprite* ValueText = nullptr;              // assigned by the owner, may be nullptr
    TVec4 FocusedColor = CaptionFocusedColor;
    TVec4 NormalColor = CaptionUnfocusedColor;
};

// A value of 0 to 100 shown as a bar and a percentage; while it is focused
// and enabled, held "decrease" and "increase" keys move it every update step
// (registered in time zone 1 while enabled).
class TVolumeControl final : public TWindowControl, public IAnimable {
public:
    using TChangeEvent = std::function<void(TVolumeControl* sender)>;

    TVolumeControl(const std::string& name, TFrameSprite* bar) : TWindowControl(name, ControlVolume), Bar(bar) {}
    ~TVolumeControl() override;

    void SetFocused(bool on) override;
    void SetEnabled(bool on) override;
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    // Clamped to 0..100, then Redraw.
    void SetValue(float value);
    float GetValue() const { return Value; }
    // "<value> %" and the bar's width.
    void Redraw();

    // The bar's width at 0 and at 100 (GUI units).
    float BarMinimum = 2.0f;
    float BarMaximum = 110.0f;
    TFrameSprite* const Bar;
    TTextSprite* ValueText = nullptr;        // may be nullptr
    std::unique_ptr<TButtonControl> Button;  // may be empty
    TChangeEvent OnChange;

private:
    float Value = 0;
    TAnimableReserved* Reserved = nullptr;
};

// A position among Count entries shown as a bar moving between RangeMinimum
// and RangeMaximum (GUI units, set by the owner).
class TScrollBarControl final : public TWindowControl {
public:
    TScrollBarControl(const std::string& name, TFrameSprite* bar) : TWindowControl(name, ControlScrollBar), Bar(bar) {}

    void SetFocused(bool on) override;
    void SetEnabled(bool on) override;
    // Moves the bar; with no entries (Count 0) it stands at its first place.
    void SetPosition(int position);
    // The bar's width: the range's share of one entry, at least 1.
    void SetCount(int count);
    int GetPosition() const { return Position; }
    int GetCount() const { return Count; }

    TFrameSprite* const Bar;
    float RangeMinimum = 0;
    float RangeMaximum = 0;

private:
    int Position = 0;
    int Count = 0;
};
