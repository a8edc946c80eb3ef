// What a game session asks of its head-up display.
//
// The display itself (THUD, with its quick menu) stands on the interface
// floor above the game flow, so the session sees it only through
// ISessionHud, made by MakeSessionHud: SessionHudMaker when the interface
// floor has installed it and the file services can find its layout, else a
// stand-in that draws nothing (a blank framework of its own) and only
// keeps what it is asked. The session owns what MakeSessionHud gives and
// frees it in its destructor; the engine only borrows its framework while
// the session runs. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TGuiFramework;

class ISessionHud {
public:
    virtual ~ISessionHud() = default;

    virtual TGuiFramework* GetGuiFramework() const = 0;
    // At the session's start (and a network race's restart).
    virtual void Activate() = 0;
    virtual void SetHudMode(uint8_t mode) = 0;
    virtual uint8_t GetHudMode() const = 0;
    // Once per session update step of that length.
    virtual void UpdateInstruments(float step) = 0;
    // The score pop-up of a race.
    virtual void AddRaceScore(int points) = 0;
    virtual void ShowIncome(int amount) = 0;
    virtual void ShowPopularityChange(int points) = 0;
    virtual void ShowKeyboardHint(const std::string& text, float duration) = 0;
    virtual void HideKeyboardHint() = 0;
    virtual bool IsItemHintVisible() const = 0;
    // The paused panel of the game frame and its caption.
    virtual void ShowPaused(bool visible, const std::string& caption) = 0;
    // The photo frame's hint line (with its background) and its third line.
    virtual void ShowHint() = 0;
    virtual void HideHint() = 0;
    virtual void SetHint3Text(const std::string& text) = 0;
    virtual void SetRotatingMinimap(bool on) = 0;
    // The navigation arrow in its taxi skin while a passenger rides.
    virtual void SetTaxiArrow(bool on) = 0;

    // Opens the quick menu, or closes it telling the session (801); the new
    // open state.
    virtual bool ToggleQuickMenu() = 0;
    // Closes it without telling the session.
    virtual void CloseQuickMenu() = 0;
    virtual bool IsQuickMenuOpen() const = 0;
    // The running challenge's panel: its subject written when it starts,
    // hidden when it ends.
    virtual void UpdateChallengeInfo() {}
    virtual void HideChallengeInfo() {}
};

// The interface floor's display; nullptr until installed.
// kind: the session's kind, 0 free ride, 1 race.
using TSessionHudMaker = std::function<std::unique_ptr<ISessionHud>(int kind)>;
extern TSessionHudMaker SessionHudMaker;

// SessionHudMaker's display when it is installed and file services exist,
// else a TStandInHud.
std::unique_ptr<ISessionHud> MakeSessionHud(int kind);

// The display of a session without the interface floor: a 640 x 480
// framework with one blank frame "HUD_game", the mode, the open flag of a
// quick menu that is never drawn, and counts for tests of the session.
class TStandInHud final : public ISessionHud {
public:
    TStandInHud();
    ~TStandInHud() override;

    TGuiFramework* GetGuiFramework() const override { return Framework.get(); }
    void Activate() override { Active = true; }
    void SetHudMode(uint8_t mode) override { Mode = mode; }
    uint8_t GetHudMode() const override { return Mode; }
    void UpdateInstruments(float /*step*/) override { ++InstrumentUpdates; }
    void AddRaceScore(int points) override { LastScorePopup = points; }
    void ShowIncome(int /*amount*/) override {}
    void ShowPopularityChange(int /*points*/) override {}
    void ShowKeyboardHint(const std::string& text, float duration) override
    {
        KeyboardHint = text;
        KeyboardHintSeconds = duration;
    }
    void HideKeyboardHint() override { KeyboardHintSeconds = 0; }
    bool IsItemHintVisible() const override { return false; }
    void ShowPaused(bool visible, const std::string& caption) override
    {
        PausedVisible = visible;
        PausedCaption = caption;
    }
    void ShowHint() override { PhotoHintShown = true; }
    void HideHint() override { PhotoHintShown = false; }
    void SetHint3Text(const std::string& text) override { Hint3Text = text; }
    void SetRotatingMinimap(bool /*on*/) override {}
    void SetTaxiArrow(bool on) override { TaxiArrow = on; }
    bool ToggleQuickMenu() override
    {
        QuickMenuOpen = !QuickMenuOpen;
        return QuickMenuOpen;
    }
    void CloseQuickMenu() override { QuickMenuOpen = false; }
    bool IsQuickMenuOpen() const override { return QuickMenuOpen; }

    bool Active = false;
    bool QuickMenuOpen = false;
    uint8_t Mode = 0;
    int InstrumentUpdates = 0;
    int LastScorePopup = 0;
    std::string KeyboardHint;
    float KeyboardHintSeconds = 0;
    bool PausedVisible = false;
    std::string PausedCaption;
    bool PhotoHintShown = false;
    std::string Hint3Text;
    bool TaxiArrow = false;

private:
    std::unique_ptr<TGuiFramework> Framework;
};
