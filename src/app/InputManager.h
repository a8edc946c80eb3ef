// Keyboard input: key messages of the main window become input events for
// the objects that currently listen.
//
// TInputManager owns the input readers made from the input definition
// (numbered 1 to N across all event groups; the number is the event code
// listeners see) and the mouse reader. The readers live until the next
// LoadDefinition or ApplyScheme replaces them, or until the manager goes, so
// a caller may keep a reader pointer only for as long as it knows no scheme
// is applied (in practice: after start-up). Listeners are borrowed: the
// manager never frees them, and a listener must unbind before it is
// destroyed. A listener may bind and unbind listeners (itself included) while
// it handles an event; replacing the readers at that moment is refused.
//
// Message readers are value objects: a window or menu that sends one makes it
// on its stack and passes it to OnInputEvent; nothing keeps it afterwards.
//
// One instance, reached through the global InputManager. Main thread only.
#pragma once

#include "platform/PlatformWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Which key transitions fire (TInputReader::EventKind) and the event a
// listener receives (1, 2 or 5).
constexpr std::uint8_t InputEventNone = 0;
constexpr std::uint8_t InputEventDown = 1;
constexpr std::uint8_t InputEventUp = 2;
constexpr std::uint8_t InputEventAll = 3;
constexpr std::uint8_t InputEventMove = 4;
constexpr std::uint8_t InputEventMessage = 5;

// TInputReader::ReaderKind.
constexpr std::uint8_t ReaderKindDefinition = 0;
constexpr std::uint8_t ReaderKindMessage = 3;

class TInputReader;

class IInputEventListener {
public:
    // event: InputEventDown, InputEventUp or InputEventMessage. The reader
    // lives only for the call as far as the listener knows.
    virtual void OnInputEvent(const TInputReader& reader, std::uint8_t event) = 0;

protected:
    ~IInputEventListener() = default;
};

class TInputReader {
public:
    virtual ~TInputReader() = default;

    // OnInputEvent of the bound listener; nothing without one.
    void NotifyListener(std::uint8_t event) const;

    std::string Handle;      // the reader's name, Windows-1252
    std::int32_t Group = 0;  // event group, from 1; 0 for message readers
    std::uint8_t ReaderKind = ReaderKindDefinition;
    bool IsKeyboard = false;                  // a TKeyboardReader
    IInputEventListener* Listener = nullptr;  // borrowed
    std::uint8_t EventKind = InputEventNone;  // which transitions fire
    std::int32_t Index = 0;                   // running number from 1; a message reader's code
    bool AutoRepeat = false;                  // held keys fire repeated downs
};

// A reader that the applied scheme gave a key.
class TKeyboardReader : public TInputReader {
public:
    // Copies the definition's fields of source, not its listener.
    explicit TKeyboardReader(const TInputReader& source);

    std::int32_t KeyCode = 0;  // virtual-key code (platform/KeyCodes.h); 0: no key
    std::string Caption;       // the key's display name, Windows-1252
    bool Pressed = false;
    std::uint32_t LastEventTime = 0;  // message time (ms) of the last event that fired
};

// What windows and menus send to listeners directly: a name or a code, no key.
class TMessageReader : public TInputReader {
public:
    TMessageReader(const std::string& name, std::int32_t code);
};

// Made and freed with the manager; no mouse message reaches it.
class TMouseReader {
public:
    bool State = false;
};

class TInputManager {
public:
    // The key-repeat window: a repeated down fires only when more than this
    // many milliseconds of message time passed since the last event.
    static constexpr std::uint32_t RepeatIntervalMs = 100;

    TInputManager();
    ~TInputManager();
    TInputManager(const TInputManager&) = delete;
    TInputManager& operator=(const TInputManager&) = delete;

    // Replaces all readers with those of the definition file (path already
    // resolved). On an error the readers stay as they were.
    void LoadDefinition(const std::string& path);
    // Gives the readers their keys from every scheme of the file named
    // exactly schemeName, in document order. Bound listeners are dropped
    // from the replaced readers. On an error in the file nothing changes.
    void ApplyScheme(const std::string& path, const std::string& schemeName);

    void BindListener(std::int32_t group, IInputEventListener* listener);
    void UnbindListener(IInputEventListener* listener);

    // nullptr outside 1 to GetReaderCount() (the help screens ask for
    // readers that a definition file may not have).
    const TInputReader* GetReader(std::int32_t index) const;
    // False for a reader without a key and for a number without a reader.
    bool IsPressed(std::int32_t index) const;
    std::int32_t GetReaderCount() const { return static_cast<std::int32_t>(Readers.size()) - 1; }

    // Dispatches WM_KEYDOWN and WM_KEYUP to every keyboard reader of that
    // key, in index order; other messages are ignored. Does not allocate.
    void HandleMessage(const TWindowMessage& message);
    // Every reader is released, as after a key-up that never arrived.
    void ClearPressed();
    // The repeat filter, then the reader's listener. marker: 1 when the key
    // was down before the message, 2 when not.
    void FireInputEvent(TKeyboardReader& reader, std::uint8_t event, std::uint8_t marker, std::uint32_t time);

    TMouseReader& GetMouseReader() const { return *MouseReader; }

private:
    // Raises EAssertionFailed while a key message is being dispatched.
    void CheckNotDispatching(const char* operation) const;

    std::vector<std::unique_ptr<TInputReader>> Readers;  // [0] stays empty
    std::unique_ptr<TMouseReader> MouseReader;
    int DispatchDepth = 0;  // nested HandleMessage calls
};

extern TInputManager* InputManager;
