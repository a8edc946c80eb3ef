#include "ui/Intro.h"

#include "app/MainWindow.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <algorithm>
#include <cmath>

TIntro* Intro = nullptr;

namespace {

constexpr float LayoutWidth = 640;
constexpr float LayoutHeight = 480;
// The zoom phases' sizes, start and end.
constexpr float ZoomSizes[2][2] = {{100, 200}, {200, 300}};
constexpr float CopyrightSpeed = 0.93f;
constexpr float StarSize = 3000;

TVec2 Lerp(const TVec2& from, const TVec2& to, float k)
{
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

template <class T>
T* FindIn(const TGuiFramework& framework, const std::string& name)
{
    for (int i = 0; i < framework.GetFrameCount(); ++i)
        if (auto* found = dynamic_cast<T*>(framework.GetFrame(i)->FindComponent(name))) return found;
    return nullptr;
}

}  // namespace

TIntro::TIntro()
{
    ENGINE_ASSERT(Intro == nullptr, "Only one instance of TIntro allowed");
    Intro = this;
}

TIntro::~TIntro()
{
    if (Framework != nullptr && Engine != nullptr && Engine->GuiFramework == Framework.get())
        Engine->SetGuiFramework(PreviousFramework);
    Framework.reset();
    if (Intro == this) Intro = nullptr;
}

void TIntro::Start()
{
    ENGINE_ASSERT(Engine != nullptr && FileServices != nullptr, "TIntro.Start: no engine");
    // 1.
    PreviousFramework = Engine->GuiFramework;
    Engine->RootNode = nullptr;
    Engine->SetPaused(false);
    Engine->GuiOnly = true;
    // 2.
    Framework = std::make_unique<TGuiFramework>(LayoutWidth, LayoutHeight);
    Engine->SetGuiFramework(Framework.get());
    if (MainWindow != nullptr) MainWindow->FitGuiToWindow();
    LoadGuiFile(*Framework, FileServices->FindFile("start.xml"), true);
    // 3.
    for (int n = 1; n <= PhaseCount; ++n) {
        TAbstractSprite* logo = FindIn<TAbstractSprite>(*Framework, "Logo" + std::to_string(n));
        if (logo == nullptr) AssertionFailed("Intro: Logo" + std::to_string(n) + " not found", __FILE__, __LINE__);
        logo->Visible = false;
        Logos[static_cast<size_t>(n - 1)] = logo;
    }
    Title = FindIn<TFrameSprite>(*Framework, "Vessik");
    Star = FindIn<TFrameSprite>(*Framework, "Star");
    Blank = FindIn<TSprite>(*Framework, "Blank");
    Copyright = FindIn<TTextSprite>(*Framework, "Copyright");
    ENGINE_ASSERT(Title != nullptr && Star != nullptr && Blank != nullptr && Copyright != nullptr,
                  "Intro: Vessik, Star, Blank or Copyright not found");
    Title->Visible = false;
    Star->Visible = false;
    Blank->SetSizeCoord(0, Framework->Width);
    // 4.
    Phase = 0;
    PhaseTime = 0;
    StarStart = 0;
    Logos[0]->Visible = true;
    Logos[0]->SetAlpha(0);
    Copyright->SetAlpha(0);
    if (MainWindow != nullptr) MainWindow->KeyPressed = false;
}

void TIntro::Update(double dt)
{
    if (Framework == nullptr) return;
    const float step = static_cast<float>(dt);
    PhaseTime += step;
    const float t = PhaseTime / PhaseDurations[Phase];
    if (Phase < 2) {
        TAbstractSprite* logo = Logos[static_cast<size_t>(Phase)];
        const float alpha =
            t < 0.85f ? std::clamp(t / 0.25f, 0.1f, 1.0f) : 1.0f - std::clamp((t - 0.85f) / 0.15f, 0.0f, 1.0f);
        logo->SetAlpha(alpha);
        const float start = ZoomSizes[Phase][0], end = ZoomSizes[Phase][1];
        const float size = start + (end - start) * std::sqrt(std::max(t, 0.0f));
        logo->SetSize({size, size});
        logo->SetPivot({size / 2, size / 2});
        logo->SetPosition({Framework->Width / 2, Framework->Height / 2});
    } else {
        const float u = std::min(2 * t, 1.0f);
        const float k = std::sin(1.7f * u * u * u * u);
        Logos[2]->SetPosition(Lerp(SlideStart, SlideTarget, k));
        Title->SetPosition(Lerp(TitleStart, TitleTarget, k));
        if (t > 0.9f) Star->Visible = true;
        if (Star->Visible) {
            if (StarStart < 0.01f) StarStart = t;
            const float d = (t - StarStart) / (1 - StarStart);
            Star->SetSize({StarSize * d, StarSize * d});
            Star->SetPivot({Star->GetSize().x / 2, Star->GetSize().y / 2});
            Blank->Visible = true;
            Blank->SetAlpha(d);
        }
    }
    if (Copyright->GetAlpha() < 1) Copyright->SetAlpha(Copyright->GetAlpha() + step * CopyrightSpeed);
    if (MainWindow != nullptr && MainWindow->KeyPressed)
        Finish();
    else if (PhaseTime > PhaseDurations[Phase])
        NextPhase();
}

void TIntro::NextPhase()
{
    Logos[static_cast<size_t>(Phase)]->Visible = false;
    PhaseTime = 0;
    if (Phase == PhaseCount - 1) return Finish();
    ++Phase;
    if (Phase == 2)
        PrepareSlide();
    else {
        Logos[static_cast<size_t>(Phase)]->Visible = true;
        Logos[static_cast<size_t>(Phase)]->SetAlpha(0);
    }
}

void TIntro::PrepareSlide()
{
    const float margin = (Framework->Width - LayoutWidth) * 0.5f;
    TAbstractSprite* logo = Logos[2];
    logo->Visible = true;
    SlideTarget = {logo->GetPosition().x + margin, logo->GetPosition().y};
    SlideStart = {-logo->GetSize().x, SlideTarget.y};
    Title->Visible = true;
    TitleTarget = {Title->GetPosition().x + margin, Title->GetPosition().y};
    TitleStart = {Framework->Width + Title->GetPivot().x, TitleTarget.y};
}

void TIntro::Finish()
{
    if (Engine != nullptr && Engine->GuiFramework == Framework.get()) Engine->SetGuiFramework(PreviousFramework);
    Framework.reset();
    if (GameManager != nullptr) GameManager->ReturnToMenu();
}
