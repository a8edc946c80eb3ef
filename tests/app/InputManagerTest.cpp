#include "app/InputManager.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/NonRefInterfacedObject.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "support/ErrorOf.h"

#include <SDL_events.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

std::string Fixture(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/input/" + name; }

// One received event: which listener, the reader's code, the event.
using TReceived = std::tuple<std::string, int, int>;

class TRecorder : public TNonRefInterfacedObject, public IInputEventListener {
public:
    TRecorder(std::string name, std::vector<TReceived>& log) : Name(std::move(name)), Log(log) {}

    void OnInputEvent(const TInputReader& reader, std::uint8_t event) override
    {
        Log.emplace_back(Name, reader.Index, event);
        if (Action) Action(reader);
    }

    std::string Name;
    std::vector<TReceived>& Log;
    std::function<void(const TInputReader&)> Action;  // run after recording
};

class TLines : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// The definition of InputDefinition.xml: 1 MenuUp (down, repeat), 2
// MenuSelect (up), 3 MenuShout ("DOWN"), all in group 1; 4 CameraZoom (all),
// 5 CameraTurn (no event) in group 3.
class TInputManagerTest : public testing::Test {
protected:
    TInputManagerTest()
    {
        Console.SetOutputListener(&Output);
        Input.LoadDefinition(Fixture("InputDefinition.xml"));
    }
    ~TInputManagerTest() override { Console.SetOutputListener(nullptr); }

    void Apply(const std::string& scheme) { Input.ApplyScheme(Fixture("InputSchemes.xml"), scheme); }

    void Send(std::uint32_t message, int key, std::uint32_t time, bool previouslyDown)
    {
        TWindowMessage msg;
        msg.Message = message;
        msg.WParam = static_cast<std::uint32_t>(key);
        msg.LParam = 1u | (previouslyDown ? KeyPreviouslyDownBit : 0u) | (message == WM_KEYUP ? KeyTransitionBit : 0u);
        msg.Time = time;
        Input.HandleMessage(msg);
    }
    void Down(int key, std::uint32_t time = 0) { Send(WM_KEYDOWN, key, time, false); }
    void Repeat(int key, std::uint32_t time) { Send(WM_KEYDOWN, key, time, true); }
    void Up(int key, std::uint32_t time = 0) { Send(WM_KEYUP, key, time, true); }  // as Windows sends it

    const TKeyboardReader& Keyboard(int index)
    {
        const TInputReader* reader = Input.GetReader(index);
        EXPECT_TRUE(reader != nullptr && reader->IsKeyboard) << index;
        return static_cast<const TKeyboardReader&>(*reader);
    }

    TConsole Console{false};
    TLines Output;
    TInputManager Input;
    std::vector<TReceived> Log;
    TRecorder Menu{"menu", Log};
    TRecorder Camera{"camera", Log};
};

TEST_F(TInputManagerTest, NumbersReadersAcrossGroups)
{
    const struct {
        const char* Handle;
        int Group;
        int EventKind;
        bool AutoRepeat;
    } expected[] = {
        {"MenuUp", 1, InputEventDown, true},
        {"MenuSelect", 1, InputEventUp, false},
        {"MenuShout", 1, InputEventNone, false},  // "DOWN" is no event word
        {"CameraZoom", 3, InputEventAll, false},
        {"CameraTurn", 3, InputEventNone, false},  // Repeat without Event is not read
    };
    ASSERT_EQ(Input.GetReaderCount(), 5);
    for (int index = 1; index <= 5; ++index) {
        ASSERT_NE(Input.GetReader(index), nullptr) << index;
        const TInputReader& reader = *Input.GetReader(index);
        const auto& e = expected[index - 1];
        EXPECT_EQ(reader.Index, index);
        EXPECT_EQ(reader.Handle, e.Handle);
        EXPECT_EQ(reader.Group, e.Group) << e.Handle;
        EXPECT_EQ(reader.EventKind, e.EventKind) << e.Handle;
        EXPECT_EQ(reader.AutoRepeat, e.AutoRepeat) << e.Handle;
        EXPECT_EQ(reader.ReaderKind, ReaderKindDefinition);
        EXPECT_FALSE(reader.IsKeyboard);
    }
    // Outside the readers, up to the 31 the help screens ask for: no reader.
    for (int index : {0, 6, 31, -1}) {
        EXPECT_FALSE(Input.IsPressed(index));
        EXPECT_EQ(Input.GetReader(index), nullptr) << index;
    }
}

TEST_F(TInputManagerTest, EventWordsAreComparedExactly)
{
    Input.LoadDefinition(Fixture("EventWords.xml"));
    const int expected[] = {InputEventDown, InputEventUp,   InputEventAll,  InputEventMove, InputEventNone,
                            InputEventNone, InputEventNone, InputEventNone, InputEventNone, InputEventDown};
    ASSERT_EQ(Input.GetReaderCount(), 10);
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(Input.GetReader(index)->EventKind, expected[index - 1]) << Input.GetReader(index)->Handle;
    EXPECT_TRUE(Input.GetReader(8)->AutoRepeat);  // an unknown word still reads Repeat
}

TEST_F(TInputManagerTest, BrokenDefinitionKeepsTheReaders)
{
    EXPECT_THROW(Input.LoadDefinition(Fixture("BadRepeat.xml")), EEngineError);
    EXPECT_THROW(Input.LoadDefinition(Fixture("Malformed.xml")), EEngineError);
    EXPECT_THROW(Input.LoadDefinition(Fixture("Missing.xml")), std::runtime_error);
    ASSERT_EQ(Input.GetReaderCount(), 5);
    EXPECT_EQ(Input.GetReader(4)->Handle, "CameraZoom");
}

TEST_F(TInputManagerTest, SchemeGivesKeysByPosition)
{
    Input.BindListener(1, &Menu);
    Apply("default");  // the "Default" scheme before it must not be taken
    const struct {
        int KeyCode;
        const char* Caption;
    } expected[] = {{VK_UP, "Up"}, {VK_RETURN, "Enter"}, {VK_UP, "Up"}, {VK_UP, "Up"}, {VK_SPACE, "Space"}};
    for (int index = 1; index <= 5; ++index) {
        const TKeyboardReader& reader = Keyboard(index);
        EXPECT_EQ(reader.KeyCode, expected[index - 1].KeyCode) << index;
        EXPECT_EQ(reader.Caption, expected[index - 1].Caption) << index;
        EXPECT_EQ(reader.Index, index);
        EXPECT_EQ(reader.Listener, nullptr) << "the scheme does not carry listeners over";
    }
    EXPECT_EQ(Keyboard(4).Group, 3);
    EXPECT_EQ(Keyboard(4).EventKind, InputEventAll);
    EXPECT_TRUE(Keyboard(1).AutoRepeat);
    EXPECT_EQ(Keyboard(2).Handle, "MenuSelect");
    EXPECT_THAT(Output.Lines, IsEmpty());
}

TEST_F(TInputManagerTest, SchemeNamesAreCaseSensitive)
{
    for (const char* name : {"DEFAULT", "Swapped", "nonexistent"}) {
        Apply(name);
        for (int index = 1; index <= 5; ++index) EXPECT_FALSE(Input.GetReader(index)->IsKeyboard) << name;
    }
    EXPECT_THAT(Output.Lines, IsEmpty());
}

TEST_F(TInputManagerTest, SwappedSettingsSwapKeys)
{
    Apply("swapped");
    EXPECT_EQ(Keyboard(1).KeyCode, VK_RETURN);
    EXPECT_EQ(Keyboard(1).Caption, "Enter");
    EXPECT_EQ(Keyboard(2).KeyCode, VK_UP);
    EXPECT_EQ(Keyboard(2).Caption, "Up");
}

TEST_F(TInputManagerTest, MissingKeyCodeLogsOneAlertAndLaterSettingsApply)
{
    Apply("holes");
    EXPECT_THAT(Output.Lines, ElementsAre("@#! TInputManager: Missing KeyCode element in scheme holes"));
    EXPECT_EQ(Keyboard(2).KeyCode, 0);
    EXPECT_EQ(Keyboard(2).Caption, "");
    EXPECT_EQ(Keyboard(3).KeyCode, 65);
    EXPECT_EQ(Keyboard(3).Caption, "");
    // Readers no setting reached have no key.
    EXPECT_FALSE(Input.GetReader(4)->IsKeyboard);
    EXPECT_FALSE(Input.GetReader(5)->IsKeyboard);

    // A reader without a key is never pressed, whatever arrives.
    Down(0);
    Down(65);
    EXPECT_FALSE(Input.IsPressed(2));
    EXPECT_TRUE(Input.IsPressed(3));
    EXPECT_FALSE(Input.IsPressed(4));
    Input.ClearPressed();
    EXPECT_FALSE(Input.IsPressed(3));
}

TEST_F(TInputManagerTest, SurplusSettingsAreIgnoredAndLaterSchemesWin)
{
    Apply("surplus");
    EXPECT_EQ(Input.GetReaderCount(), 5);
    EXPECT_EQ(Keyboard(5).KeyCode, '5');
    EXPECT_THAT(Output.Lines, IsEmpty());  // the surplus setting without a key configures nothing

    Apply("twice");  // two schemes of that name: the second overrides position 1 only
    EXPECT_EQ(Keyboard(1).KeyCode, 'B');
    EXPECT_EQ(Keyboard(2).KeyCode, 'A');
    EXPECT_EQ(Keyboard(3).KeyCode, '3');
}

TEST_F(TInputManagerTest, BrokenSchemeChangesNothing)
{
    Apply("default");
    EXPECT_THROW(Input.ApplyScheme(Fixture("BadKeyCode.xml"), "default"), EEngineError);
    EXPECT_THROW(Input.ApplyScheme(Fixture("Truncated.xml"), "default"), EEngineError);
    EXPECT_EQ(Keyboard(1).KeyCode, VK_UP);  // BadKeyCode.xml's valid first setting did not get through
    EXPECT_EQ(Keyboard(2).KeyCode, VK_RETURN);
}

TEST_F(TInputManagerTest, OneKeyFiresEveryMatchingReaderInIndexOrder)
{
    Apply("default");
    Input.BindListener(1, &Menu);
    Input.BindListener(3, &Camera);

    Down(VK_UP, 10);
    // Reader 3 ("DOWN") shares the key but fires nothing; it is still pressed.
    EXPECT_THAT(Log, ElementsAre(TReceived{"menu", 1, InputEventDown}, TReceived{"camera", 4, InputEventDown}));
    for (int index : {1, 3, 4}) EXPECT_TRUE(Input.IsPressed(index)) << index;
    EXPECT_FALSE(Input.IsPressed(2));

    Log.clear();
    Up(VK_UP, 20);
    EXPECT_THAT(Log, ElementsAre(TReceived{"camera", 4, InputEventUp}));
    for (int index : {1, 3, 4}) EXPECT_FALSE(Input.IsPressed(index)) << index;

    Log.clear();
    Down(VK_RETURN, 30);
    EXPECT_THAT(Log, IsEmpty());
    EXPECT_TRUE(Input.IsPressed(2));
    Up(VK_RETURN, 40);
    EXPECT_THAT(Log, ElementsAre(TReceived{"menu", 2, InputEventUp}));

    // A polled reader without an event kind follows its key too.
    Down(VK_SPACE, 50);
    EXPECT_TRUE(Input.IsPressed(5));
}

TEST_F(TInputManagerTest, OnlyKeyMessagesCount)
{
    Apply("default");
    Input.BindListener(1, &Menu);
    TWindowMessage character;
    character.Message = 0x0102;  // WM_CHAR
    character.WParam = VK_UP;
    Input.HandleMessage(character);
    EXPECT_THAT(Log, IsEmpty());
    EXPECT_FALSE(Input.IsPressed(1));
}

TEST_F(TInputManagerTest, HeldKeyWithoutAutoRepeatFiresOneDownAndOneUp)
{
    Apply("default");
    Input.BindListener(3, &Camera);
    Down(VK_UP, 1000);
    for (std::uint32_t time = 1500; time <= 3000; time += 30) Repeat(VK_UP, time);
    Up(VK_UP, 3010);
    EXPECT_THAT(Log, ElementsAre(TReceived{"camera", 4, InputEventDown}, TReceived{"camera", 4, InputEventUp}));
}

// Reader 1 repeats. The times at which a held key's messages fire.
TEST_F(TInputManagerTest, AutoRepeatFiresAtMostOncePerHundredMilliseconds)
{
    Apply("default");
    Input.BindListener(1, &Menu);
    const auto firedTimes = [&](std::uint32_t start, std::uint32_t step, int repeats) {
        std::vector<std::uint32_t> fired;
        Log.clear();
        Down(VK_UP, start);
        if (!Log.empty()) fired.push_back(start);
        for (int i = 1; i <= repeats; ++i) {
            const std::uint32_t time = start + step * static_cast<std::uint32_t>(i);
            const size_t before = Log.size();
            Repeat(VK_UP, time);
            if (Log.size() > before) fired.push_back(time);
        }
        Up(VK_UP, start + step * static_cast<std::uint32_t>(repeats) + 5);
        return fired;
    };

    EXPECT_THAT(firedTimes(1000, 30, 9), ElementsAre(1000u, 1120u, 1240u));
    // Exactly 100 ms is still inside the window.
    EXPECT_THAT(firedTimes(5000, 50, 4), ElementsAre(5000u, 5150u));
    EXPECT_THAT(firedTimes(9000, 101, 2), ElementsAre(9000u, 9101u, 9202u));
    // Across the wrap of the 32-bit message clock the difference stays small.
    EXPECT_THAT(firedTimes(0xFFFFFFC0u, 40, 6), ElementsAre(0xFFFFFFC0u, 0x38u, 0xB0u));
    EXPECT_THAT(Log.back(), (TReceived{"menu", 1, InputEventDown}));  // the up is no event of reader 1
}

TEST_F(TInputManagerTest, AutoRepeatWindowRestartsOnEveryFiredEvent)
{
    // A fresh press is no repeat and fires at once; the next repeat counts
    // from it, not from the first press.
    Apply("default");
    Input.BindListener(1, &Menu);
    Down(VK_UP, 1000);
    Up(VK_UP, 1010);
    Down(VK_UP, 1020);
    Repeat(VK_UP, 1110);  // 90 ms after the last fired event
    Repeat(VK_UP, 1121);
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(TInputManagerTest, BindListenerReplacesAndUnbindClearsEveryGroup)
{
    Apply("default");
    Input.BindListener(1, &Menu);
    Input.BindListener(1, &Camera);
    Input.BindListener(3, &Camera);
    Down(VK_UP, 0);
    EXPECT_THAT(Log, ElementsAre(TReceived{"camera", 1, InputEventDown}, TReceived{"camera", 4, InputEventDown}));

    Input.UnbindListener(&Menu);  // bound nowhere any more: changes nothing
    EXPECT_EQ(Input.GetReader(1)->Listener, &Camera);
    Input.UnbindListener(&Camera);
    for (int index = 1; index <= 5; ++index) EXPECT_EQ(Input.GetReader(index)->Listener, nullptr) << index;
    Log.clear();
    Up(VK_UP, 10);
    Down(VK_UP, 20);
    EXPECT_THAT(Log, IsEmpty());
}

TEST_F(TInputManagerTest, ClearPressedReleasesKeysWhoseUpNeverArrived)
{
    Apply("default");
    Input.BindListener(3, &Camera);
    Down(VK_UP, 0);
    Down(VK_SPACE, 0);
    Input.ClearPressed();  // the window was reactivated after the keys went up elsewhere
    for (int index = 1; index <= 5; ++index) EXPECT_FALSE(Input.IsPressed(index)) << index;
    EXPECT_THAT(Log, ElementsAre(TReceived{"camera", 4, InputEventDown}));  // no up is made up
}

TEST_F(TInputManagerTest, ListenersMayRebindDuringDispatch)
{
    Apply("default");
    // A listener bound to both groups that unbinds and frees itself on its
    // first event must not hear the key's later reader.
    auto* closing = new TRecorder("closing", Log);
    closing->Action = [&](const TInputReader&) {
        Input.UnbindListener(closing);
        delete closing;
    };
    Input.BindListener(1, closing);
    Input.BindListener(3, closing);
    Down(VK_UP, 0);
    EXPECT_THAT(Log, ElementsAre(TReceived{"closing", 1, InputEventDown}));
    EXPECT_EQ(Input.GetReader(4)->Listener, nullptr);

    // One bound in the middle of a dispatch hears the later readers at once.
    Log.clear();
    Up(VK_UP, 10);
    Menu.Action = [&](const TInputReader&) { Input.BindListener(3, &Camera); };
    Input.BindListener(1, &Menu);
    Down(VK_UP, 20);
    EXPECT_THAT(Log, ElementsAre(TReceived{"menu", 1, InputEventDown}, TReceived{"camera", 4, InputEventDown}));
}

TEST_F(TInputManagerTest, ReplacingReadersDuringDispatchIsRefused)
{
    Apply("default");
    Menu.Action = [&](const TInputReader&) { Apply("swapped"); };
    Input.BindListener(1, &Menu);
    EXPECT_THAT(ErrorOf<EAssertionFailed>([&] { Down(VK_UP, 0); }), HasSubstr("TInputManager.ApplyScheme"));
    EXPECT_EQ(Keyboard(1).KeyCode, VK_UP);
    Menu.Action = nullptr;
    Apply("swapped");  // outside a dispatch it works again
    EXPECT_EQ(Keyboard(1).KeyCode, VK_RETURN);
}

TEST_F(TInputManagerTest, SecondInstanceIsRefused)
{
    EXPECT_THAT(ErrorOf<EAssertionFailed>([&] { TInputManager second; }),
                HasSubstr("Only one instance of TInputManager allowed"));
    EXPECT_EQ(InputManager, &Input);
}

TEST_F(TInputManagerTest, MessageReadersCarryNameOrCode)
{
    Input.BindListener(1, &Menu);
    const TMessageReader named("mExit", 0);
    const TMessageReader coded("", 701);
    Menu.OnInputEvent(named, InputEventMessage);
    Menu.OnInputEvent(coded, InputEventMessage);
    EXPECT_THAT(Log, ElementsAre(TReceived{"menu", 0, InputEventMessage}, TReceived{"menu", 701, InputEventMessage}));
    EXPECT_EQ(named.Handle, "mExit");
    EXPECT_EQ(named.ReaderKind, ReaderKindMessage);
    EXPECT_EQ(named.EventKind, InputEventMessage);
    EXPECT_EQ(named.Group, 0);
    EXPECT_EQ(named.Listener, nullptr);
    named.NotifyListener(InputEventMessage);  // no listener: nothing
    EXPECT_EQ(Log.size(), 2u);
}

// SDL key events through the platform layer's translation: the scheme's
// virtual-key numbers match physical keys, and held keys repeat as on Windows.
TEST_F(TInputManagerTest, SdlKeysReachReadersThroughVirtualKeyCodes)
{
    Apply("keyboard");
    Input.BindListener(1, &Menu);
    Input.BindListener(3, &Camera);
    const auto sdlKey = [&](std::uint32_t type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat,
                            std::uint32_t time) {
        SDL_Event sdlEvent{};
        sdlEvent.key.type = type;
        sdlEvent.key.timestamp = time;
        sdlEvent.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        sdlEvent.key.repeat = repeat ? 1 : 0;
        sdlEvent.key.keysym.scancode = scancode;
        sdlEvent.key.keysym.sym = sym;
        TPlatformEvent event;
        ASSERT_TRUE(TPlatformWindow::TranslateEvent(sdlEvent, 0, event));
        ASSERT_EQ(event.Kind, TPlatformEventKind::Key);
        Input.HandleMessage(event.KeyMessage);
    };
    sdlKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, false, 100);
    sdlKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, true, 400);
    EXPECT_TRUE(Input.IsPressed(4));
    sdlKey(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT, false, 500);
    // The physical A key, whatever letter the layout puts on it.
    sdlKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q, false, 600);
    EXPECT_THAT(Log, ElementsAre(TReceived{"camera", 4, InputEventDown}, TReceived{"camera", 4, InputEventUp},
                                 TReceived{"menu", 1, InputEventDown}));
    EXPECT_FALSE(Input.IsPressed(4));
    EXPECT_TRUE(Input.IsPressed(1));
}

// The demo world's files: 34 readers, every one given a key that some
// physical key sends.
TEST_F(TInputManagerTest, DemoSchemeUsesKeysTheKeyboardSends)
{
    const std::string folder = std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Data/";
    Input.LoadDefinition(folder + "InputDefinition.xml");
    Input.ApplyScheme(folder + "InputSchemes.xml", "default");
    EXPECT_THAT(Output.Lines, IsEmpty());
    ASSERT_EQ(Input.GetReaderCount(), 34);

    std::set<int> sent;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        sent.insert(SdlKeyToVirtualKey(static_cast<SDL_Scancode>(scancode), SDLK_UNKNOWN));
    sent.erase(0);  // the code of keys that send nothing
    for (int index = 1; index <= 34; ++index) {
        const TKeyboardReader& reader = Keyboard(index);
        EXPECT_TRUE(sent.count(reader.KeyCode)) << reader.Handle << " has key " << reader.KeyCode;
        EXPECT_FALSE(reader.Caption.empty()) << reader.Handle;
    }
}

}  // namespace
