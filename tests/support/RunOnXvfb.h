// The built Run on a virtual X server of the test's own, played as a player
// plays it: keys sent with xdotool to its window, its log read while it
// runs, screenshots of the display (ImageMagick's import) or the game's own
// (F12), and an end by a signal, a key or its exit code.
//
//   TTestDisplay display("1280x720x24");
//   if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
//   TDemoWorldCopy world("my-e2e", /*withProgram*/ true);
//   TRunOnXvfb game(world, display.Display);
//   game.Start();
//   ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
//   game.Keys("space");
//   ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
//
// TTestDisplay owns its servers and ends them when it goes; TRunOnXvfb owns
// the game process it started (killed when the object goes while it still
// runs) and borrows the world copy, which must outlive it. Both end only
// the processes they started themselves.
#pragma once

#include "core/ImageFileData.h"
#include "support/DemoWorldCopy.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a shell command line writes on its standard output.
std::string ShellOutput(const std::string& command);
// Polls the condition every 50 ms; false when the time ran out first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60));
void SleepSeconds(double seconds);
int Occurrences(const std::string& text, const std::string& part);

// A virtual X server that answers with the screen's size. A server started
// at the same moment by a parallel test may take the same number and then
// answer for the other one (or nobody): such a server stays up until the
// display goes, so that the next attempt gets another number; the attempts
// spread out over about ten seconds.
class TTestDisplay {
public:
    // screen as Xvfb takes it: "<width>x<height>x<depth>".
    explicit TTestDisplay(const std::string& screen = "1280x720x24");

    // Why a test cannot run here ("no xdotool or ImageMagick here", "no
    // Xvfb of 1280 x 720 here"), or empty.
    std::string Missing() const { return Reason; }

    std::string Display;  // ":<n>", or empty

private:
    std::vector<std::unique_ptr<TXvfb>> Servers;
    std::string Reason;
};

// A pixel of a bottom-up BGR picture, y counted from the top.
struct TScreenRgb {
    int R, G, B;
};
TScreenRgb ScreenPixel(const TImageFileData& image, int x, int y);
// The share of pixels that differ clearly between two shots of one size, in
// the rectangle from (x0, y0) up to (x1, y1), y from the top, or in all of it.
double ShareChanged(const TImageFileData& a, const TImageFileData& b, int x0, int y0, int x1, int y1);
double ShareChanged(const TImageFileData& a, const TImageFileData& b);

// The windows over a session on the 1280 x 720 display: the game menu by its
// focused first button ("Resume", "Return"), the quick menu by the white of
// its focused "Resume" on its dark panel.
bool GameMenuShown(const TImageFileData& shot);
bool QuickMenuShown(const TImageFileData& shot);

class TRunOnXvfb {
public:
    // environment adds to (or replaces) what the game gets: the test's own
    // variables without SDL_VIDEODRIVER, SDL_AUDIODRIVER, ALSOFT_DRIVERS and
    // DISPLAY, then SDL_VIDEODRIVER=x11, SDL_AUDIODRIVER=dummy,
    // ALSOFT_DRIVERS=null and DISPLAY=<display>.
    TRunOnXvfb(TDemoWorldCopy& world, const std::string& display, std::vector<std::string> environment = {});
    ~TRunOnXvfb();
    TRunOnXvfb(const TRunOnXvfb&) = delete;
    TRunOnXvfb& operator=(const TRunOnXvfb&) = delete;

    // Spawns the world's Run in the world's root folder; false when it
    // could not start.
    bool Start();
    // Whether the game has ended (reaped once, its status kept).
    bool Ended();
    // The exit code (128 + the signal for a signal), or -1 when it did not
    // end in time.
    int WaitForExit(std::chrono::seconds limit = std::chrono::seconds(60));
    void Signal(int signal) const;

    // Without a window manager the game's window can lose the focus (as it
    // does while a session loads): every key goes to it after a focus.
    void Focus() const;
    void Xdotool(const std::string& command) const;  // after a focus
    // xdotool key names, 120 ms apart, then 0.3 s for the game to take them.
    void Keys(const std::string& keys) const;
    void KeyDown(const std::string& key) const;
    void KeyUp(const std::string& key) const;
    void Hold(const std::string& key, double seconds) const;
    void Type(const std::string& text) const;

    std::string Log() const;
    // Whether the log holds the line count times within the time; false at
    // once when the game has ended.
    bool WaitForLog(const std::string& line, int count = 1, std::chrono::seconds limit = std::chrono::seconds(60));
    // The menu has switched to that screen count times.
    bool WaitForScreen(int screen, int count = 1, std::chrono::seconds limit = std::chrono::seconds(60));

    // The steps below say what they waited for in vain when they fail.
    // From the start past the intro to the profile screen: a key skips the
    // intro, which gives way by itself when the key was lost.
    testing::AssertionResult PastTheIntro();
    // Past the intro: a new profile from the template (its name box's name
    // and character), "Single" and its quick race chosen.
    testing::AssertionResult NewProfilesQuickRace();
    // Past the intro: a new profile from the template (the character after
    // the template's with otherCharacter), "Single", "Continue" and the
    // career's start, until its session starts (minutes under the
    // sanitizers).
    testing::AssertionResult NewProfilesCareer(bool otherCharacter = false);
    // Out of the home menu that every career's free ride opens at: its
    // first-time note acknowledged when it shows, the garage's boat taken
    // ("Ride"), until the menu has left the screen. Seen on a 1280 x 720
    // display.
    testing::AssertionResult RideFromTheHomeMenu();

    // The display now; kept as <name>.png where SEAWAY_SAVE_IMAGES says.
    std::unique_ptr<TImageFileData> DisplayScreenshot(const std::string& name) const;
    // The game's screenshot key (F12) and its picture once written; kept as
    // <name>.jpg where SEAWAY_SAVE_IMAGES says.
    std::unique_ptr<TImageFileData> GameScreenshot(const std::string& name);
    // Shots of the display (or the game's own), again and again until one
    // shows what the condition looks for: that shot, or nullptr when the
    // time ran out or the game ended first.
    using TShotTest = std::function<bool(const TImageFileData&)>;
    std::unique_ptr<TImageFileData> WaitForDisplay(const std::string& name, const TShotTest& condition,
                                                   std::chrono::seconds limit = std::chrono::seconds(60));
    std::unique_ptr<TImageFileData> WaitForGameScreenshot(const std::string& name, const TShotTest& condition,
                                                          std::chrono::seconds limit = std::chrono::seconds(60));

    TDemoWorldCopy& World;
    const std::string Display;

private:
    std::vector<std::string> Environment;
    pid_t Pid = 0;
    int Status = -1;  // the exit code once reaped
    int Shots = 0;    // the game numbers its screenshots from 0
};
