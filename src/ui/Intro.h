// The start-up logo sequence before the main menu, from "start.xml": two
// logos zooming in and out, then the third logo and the title sliding in
// from both sides with a star flash that whitens the screen. Any key ends
// the whole sequence at the next update.
//
// Made by the game manager (through GameIntroMaker) when it enters its intro
// state, which then calls Start once and Update every update step; one
// instance at a time, reached through the global Intro. The intro owns its
// framework while it runs and gives the engine its previous one back when
// it finishes (or is freed before that); the game manager frees the intro
// after it has returned to the menu. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "flow/GameMenu.h"

#include <array>
#include <memory>

class TAbstractSprite;
class TFrameSprite;
class TGuiFramework;
class TSprite;
class TTextSprite;

class TIntro final : public IGameIntro {
public:
    static constexpr int PhaseCount = 3;
    static constexpr float PhaseDurations[PhaseCount] = {5.0f, 5.0f, 4.5f};

    TIntro();
    ~TIntro() override;
    TIntro(const TIntro&) = delete;
    TIntro& operator=(const TIntro&) = delete;

    // "start.xml" fitted to the window becomes the engine's GUI; a missing
    // "Logo<n>" fails "Intro: Logo<n> not found".
    void Start() override;
    void Update(double dt) override;

    int GetPhase() const { return Phase; }
    float GetPhaseTime() const { return PhaseTime; }
    bool IsFinished() const { return Framework == nullptr; }
    TAbstractSprite* GetLogo(int index) const { return Logos[static_cast<size_t>(index)]; }
    TFrameSprite* GetTitle() const { return Title; }
    TFrameSprite* GetStar() const { return Star; }
    TSprite* GetBlank() const { return Blank; }
    TTextSprite* GetCopyright() const { return Copyright; }
    const TVec2& GetSlideTarget() const { return SlideTarget; }
    const TVec2& GetTitleTarget() const { return TitleTarget; }

private:
    void NextPhase();
    void PrepareSlide();
    void Finish();

    std::unique_ptr<TGuiFramework> Framework;
    TGuiFramework* PreviousFramework = nullptr;
    TSprite* Blank = nullptr;
    TTextSprite* Copyright = nullptr;
    std::array<TAbstractSprite*, PhaseCount> Logos{};
    TFrameSprite* Title = nullptr;  // "Vessik"
    TFrameSprite* Star = nullptr;
    int Phase = 0;
    float PhaseTime = 0;
    float StarStart = 0;
    TVec2 SlideStart, SlideTarget, TitleStart, TitleTarget;
};

extern TIntro* Intro;
