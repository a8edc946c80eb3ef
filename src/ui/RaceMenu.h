// The race menu (window kind 8, "RaceSelection") at a race location of the
// free ride: the career races of the scene's map one at a time, with the
// course's picture, laps, racers, best time and score, the three cups with
// their prizes, and sparkles twinkling over the cups already won. "Go"
// starts the race with its opponents; "Exit" closes.
//
// TSparkle is one twinkle over a cup: after a random delay it fades in and
// out along half a sine wave, then waits again. The random source is
// injected (uniform in [0, 1)). The race menu owns its sparkles; their
// sprites belong to the window sprite. Made and owned by the window
// manager. Main thread only.
#pragma once

#include "ui/LocationMenu.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TFrameSprite;
class TTextSprite;

class TSparkle {
public:
    using TRandom = std::function<double()>;

    // A sprite is required ("Assertion failure" without).
    TSparkle(TSprite* sprite, int cup, TRandom random);

    // Shows or hides the sprite and starts again with the first delay.
    void SetVisible(bool on);
    // Phase and alpha 0; the delay is random x 2.5 the first time, else
    // random x 5 within 1.5 .. 5 s.
    void Reset(bool first);
    // Every frame while visible: the delay runs out, then the phase grows by
    // 7 per second with alpha (sin(phase - 1.57) + 1) / 2, and past 6.28 the
    // sparkle resets.
    void Animate(float dt);

    TSprite* GetSprite() const { return Sprite; }
    bool IsVisible() const { return Visible; }
    float GetPhase() const { return Phase; }
    float GetDelay() const { return Delay; }
    const int Cup;

private:
    TSprite* Sprite;
    TRandom Random;
    bool Visible = false;
    float Phase = 0;
    float Delay = 0;
};

class TRaceMenu final : public TLocationMenu {
public:
    static constexpr int CupCount = 3;

    // Fails "RaceMenu: Track sprite is missing" without the course picture.
    explicit TRaceMenu(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void Animate(int timerId, float dt) override;

    // The selected race's texts, picture, prizes, cups and sparkles.
    void Fill();
    int RaceCount() const;
    int GetSelectedRace() const { return SelectedRace; }

    const std::vector<std::unique_ptr<TSparkle>>& GetSparkles() const { return Sparkles; }
    // Replaces the sparkles' random source (uniform in [0, 1)).
    void SetRandom(const TSparkle::TRandom& random);

private:
    void SetHint();

    TSprite* Track;
    std::array<TFrameSprite*, CupCount> Cups{};
    std::array<int, CupCount> CupBaseFrames{};
    std::vector<std::unique_ptr<TSparkle>> Sparkles;
    TSparkle::TRandom Random;
    int SelectedRace = 0;
};
