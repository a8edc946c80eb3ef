#include "ui/GeneralWindow.h"

#include "core/EngineError.h"
#include "engine/Engine.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundEnvironment.h"
#include "ui/WindowManager.h"

namespace {

constexpr const char* GlowImage = "glow.tga";
constexpr float GlowScale = 1.7f;       // the inner glow's side per button width
constexpr float OuterGlowScale = 1.5f;  // the outer glow's side per inner side
constexpr float InnerGlowTurn = 7.0f;   // degrees per second, clockwise
constexpr float OuterGlowTurn = -8.0f;

TTimeManager* Timers() { return Engine != nullptr ? Engine->GetTimeManager() : nullptr; }

TSprite* MakeGlow(TSprite* windowSprite, float alpha)
{
    TSprite* glow = MakeChild<TSprite>(windowSprite, "", GlowImage);
    glow->Visible = false;
    glow->AlphaTest = true;
    glow->Blending = true;
    glow->BlendMode = BlendAdditive;
    glow->SetAlpha(alpha);
    return glow;
}

template <class T>
T* Find(const TSprite& windowSprite, const std::string& name)
{
    return dynamic_cast<T*>(windowSprite.FindComponent(name));
}

}  // namespace

TGeneralWindow::TGeneralWindow(const std::string& frameName, bool duplicate, const std::string& parentFrame)
{
    TGuiComponent* found = nullptr;
    if (duplicate) {
        const TGuiFramework* templates = WindowManager != nullptr ? WindowManager->GetTemplateFramework() : nullptr;
        const TGuiFrame* templateFrame = templates != nullptr ? templates->GetActiveFrame() : nullptr;
        const TGuiComponent* source = templateFrame != nullptr ? templateFrame->FindComponent(frameName) : nullptr;
        // The copy itself: looking it up by name would find an older window
        // of the same template first and bind two windows to one sprite.
        found = TWindowManager::DuplicateComponent(source, parentFrame, nullptr);
    } else if (TGuiFramework* framework = GetGuiFramework()) {
        if (!parentFrame.empty()) {
            for (int i = 0; i < framework->GetFrameCount(); ++i)
                if (framework->GetFrame(i)->Name == parentFrame)
                    found = framework->GetFrame(i)->FindComponent(frameName);
        } else if (TGuiFrame* active = framework->GetActiveFrame()) {
            found = active->FindComponent(frameName);
        }
    }
    WindowSprite = dynamic_cast<TSprite*>(found);
    if (WindowSprite == nullptr) {
        if (duplicate) delete found;
        AssertionFailed("GeneralWindow: Window " + frameName + " not found", __FILE__, __LINE__);
    }
    WindowSprite->ApplyScreenAlign();
    try {
        Glow1 = MakeGlow(WindowSprite, 0.75f);
        Glow2 = MakeGlow(WindowSprite, 0.6f);
    } catch (...) {
        delete WindowSprite;
        throw;
    }
}

TGeneralWindow::~TGeneralWindow()
{
    if (Reserved != nullptr)
        if (TTimeManager* timers = Timers()) timers->UnregisterAnim(this);
    Controls.clear();
    delete WindowSprite;  // leaves its frame, the glows with it
}

void TGeneralWindow::SetState(uint8_t state)
{
    State = state;
    TTimeManager* timers = Timers();
    if (state == WindowShown) {
        WindowSprite->Visible = true;
        if (timers != nullptr && !timers->IsRegistered(this)) timers->RegisterAnim(this, 0);
    } else if (state == WindowHidden) {
        WindowSprite->Visible = false;
        if (timers != nullptr && timers->IsRegistered(this)) timers->UnregisterAnim(this);
    }
}

void TGeneralWindow::MoveFocus(int from, int to)
{
    Controls[static_cast<size_t>(from)]->SetFocused(false);
    FocusedIndex = to;
    Controls[static_cast<size_t>(to)]->SetFocused(true);
    if (SoundEnvironment != nullptr) SoundEnvironment->PlayInterfaceSound("interface1");
}

void TGeneralWindow::HandleInput(const TInputReader& reader, uint8_t /*event*/)
{
    if (Controls.empty() || FocusedIndex == -1) return;
    const int count = ControlCount();
    if (reader.Index == CodePrevious && FocusedIndex > 0) {
        int i = FocusedIndex - 1;
        while (i > 0 && !GetControl(i)->IsEnabled()) --i;
        if (GetControl(i)->IsEnabled()) MoveFocus(FocusedIndex, i);
    } else if (reader.Index == CodeNext && FocusedIndex < count - 1) {
        int i = FocusedIndex + 1;
        while (i < count - 1 && !GetControl(i)->IsEnabled()) ++i;
        if (GetControl(i)->IsEnabled()) MoveFocus(FocusedIndex, i);
    }
}

void TGeneralWindow::PlaceGlow(TSprite* glow, const TGuiButton& button, float side, float degrees) const
{
    if (glow->GetParent() != button.GetParent()) glow->SetParent(button.GetParent());
    glow->Visible = true;
    glow->SetSize({side, side});
    glow->SetPivot({side / 2, side / 2});
    glow->SetPosition(button.GetPosition());
    // Just before the button, so that it is drawn behind it.
    int index = button.GetIndex();
    if (glow->GetIndex() < index) --index;
    glow->SetIndex(index);
    glow->SetRotation(glow->GetRotation() + degrees);
}

void TGeneralWindow::Animate(int timerId, float /*dt*/)
{
    if (timerId != -1) return;
    const TButtonControl* glowing = nullptr;
    const TWindowControl* focused = FocusedControl();
    if (const auto* button = dynamic_cast<const TButtonControl*>(focused))
        glowing = button;
    else if (const auto* scroll = dynamic_cast<const TScrollControl*>(focused))
        glowing = scroll->ActionButton.get();
    if (glowing == nullptr || glowing->Button == nullptr || !glowing->Glow) {
        Glow1->Visible = false;
        Glow2->Visible = false;
        return;
    }
    const float frameTime = Engine != nullptr ? static_cast<float>(Engine->FrameTime) : 0.0f;
    const float side = glowing->Button->GetSize().x * GlowScale;
    PlaceGlow(Glow1, *glowing->Button, side, InnerGlowTurn * frameTime);
    PlaceGlow(Glow2, *glowing->Button, side * OuterGlowScale, OuterGlowTurn * frameTime);
}

// Controls ---------------------------------------------------------------------

std::unique_ptr<TWindowControl> TGeneralWindow::MakeControl(const std::string& name, uint8_t kind) const
{
    const auto missing = [&](const std::string& what) {
        AssertionFailed("GeneralWindow: Control " + what + " not found", __FILE__, __LINE__);
    };
    switch (kind) {
    case ControlLabel: {
        auto* text = Find<TTextSprite>(*WindowSprite, name);
        if (text == nullptr) missing(name);
        return std::make_unique<TLabelControl>(name, text);
    }
    case ControlButton: {
        auto* button = Find<TGuiButton>(*WindowSprite, name);
        if (button == nullptr) missing(name);
        auto control = std::make_unique<TButtonControl>(name);
        control->AttachButton(button);
        control->Caption = Find<TTextSprite>(*WindowSprite, name + "Capt");
        control->Background = Find<TSprite>(*WindowSprite, name + "BG");
        return control;
    }
    case ControlScroll: {
        auto* left = Find<TGuiButton>(*WindowSprite, name + "_Left");
        if (left == nullptr) missing(name + "_Left");
        auto* right = Find<TGuiButton>(*WindowSprite, name + "_Right");
        if (right == nullptr) missing(name + "_Right");
        return std::make_unique<TScrollControl>(name, left, right);
    }
    case ControlVolume:
    case ControlScrollBar: {
        auto* bar = dynamic_cast<TFrameSprite*>(FindSprite(name + "_bar"));
        if (bar == nullptr) missing(name + "_bar");
        if (kind == ControlVolume) return std::make_unique<TVolumeControl>(name, bar);
        return std::make_unique<TScrollBarControl>(name, bar);
    }
    default: AssertionFailed(Format("GeneralWindow: Unknown control kind %d", kind), __FILE__, __LINE__);
    }
}

TWindowControl* TGeneralWindow::AddControl(const std::string& name, uint8_t kind)
{
    Controls.push_back(MakeControl(name, kind));
    return Controls.back().get();
}

TGuiComponent* TGeneralWindow::FindSprite(const std::string& name) const
{
    TGuiComponent* component = WindowSprite->FindComponent(name);
    if (component == nullptr)
        AssertionFailed("Component " + name + " not found in " + WindowSprite->Name, __FILE__, __LINE__);
    return component;
}

TWindowControl* TGeneralWindow::FindControl(const std::string& name) const
{
    for (const auto& control : Controls)
        if (control->Name == name) return control.get();
    return nullptr;
}

TWindowControl* TGeneralWindow::FocusedControl() const
{
    if (FocusedIndex < 0 || FocusedIndex >= ControlCount()) return nullptr;
    return GetControl(FocusedIndex);
}

void TGeneralWindow::SetFocusedControl(TWindowControl* control)
{
    if (control == nullptr) {
        if (TWindowControl* focused = FocusedControl()) focused->SetFocused(false);
        FocusedIndex = -1;
        return;
    }
    control->SetFocused(true);
    for (int i = 0; i < ControlCount(); ++i) {
        TWindowControl* other = GetControl(i);
        if (other == control)
            FocusedIndex = i;
        else if (other->IsFocused())
            other->SetFocused(false);
    }
}

void TGeneralWindow::FocusFirstEnabled()
{
    const int start = FocusedIndex == -1 ? 0 : FocusedIndex;
    for (int i = start; i < ControlCount(); ++i)
        if (GetControl(i)->IsEnabled()) return SetFocusedControl(GetControl(i));
    for (int i = 0; i < start && i < ControlCount(); ++i)
        if (GetControl(i)->IsEnabled()) return SetFocusedControl(GetControl(i));
    AssertionFailed("GeneralWindow: No enabled control found", __FILE__, __LINE__);
}

TWindowControl* TGeneralWindow::FirstEnabledControl() const
{
    for (const auto& control : Controls)
        if (control->IsEnabled()) return control.get();
    return nullptr;
}

TWindowControl* TGeneralWindow::LastEnabledControl() const
{
    for (auto it = Controls.rbegin(); it != Controls.rend(); ++it)
        if ((*it)->IsEnabled()) return it->get();
    return nullptr;
}

void TGeneralWindow::EnableAllControls()
{
    for (const auto& control : Controls) control->SetEnabled(true);
}

void TGeneralWindow::ClearControls()
{
    Controls.clear();
    FocusedIndex = -1;
}

void TGeneralWindow::ResetButtonEffects()
{
    const auto reset = [](TButtonControl* button) {
        if (button == nullptr) return;
        button->Glow = false;
        button->Grow = false;
    };
    for (const auto& control : Controls) {
        if (auto* button = dynamic_cast<TButtonControl*>(control.get())) reset(button);
        if (auto* scroll = dynamic_cast<TScrollControl*>(control.get())) reset(scroll->ActionButton.get());
        if (auto* volume = dynamic_cast<TVolumeControl*>(control.get())) reset(volume->Button.get());
    }
}

void TGeneralWindow::CenterOnScreen()
{
    const TGuiFramework* framework = GetGuiFramework();
    if (framework == nullptr) return;
    WindowSprite->SetPosition({framework->Width / 2, framework->Height / 2});
}
