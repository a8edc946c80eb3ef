#include "app/InputManager.h"

#include "app/InputFormats.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/EngineError.h"

#include <algorithm>
#include <utility>

TInputManager* InputManager = nullptr;

namespace {

std::uint8_t EventKindOf(const std::string& text)
{
    // Compared exactly: "Down" or "DOWN" give a reader that never fires.
    if (text == "all") return InputEventAll;
    if (text == "up") return InputEventUp;
    if (text == "down") return InputEventDown;
    if (text == "move") return InputEventMove;
    return InputEventNone;
}

// Counts nested dispatches, also when a listener throws.
class TDispatchScope {
public:
    explicit TDispatchScope(int& depth) : Depth(depth) { ++Depth; }
    ~TDispatchScope() { --Depth; }
    TDispatchScope(const TDispatchScope&) = delete;
    TDispatchScope& operator=(const TDispatchScope&) = delete;

private:
    int& Depth;
};

// Through the root when there is one; tests and tools run without it.
void LogAlert(const std::string& text)
{
    if (Root)
        Root->LogAlert("TInputManager", text);
    else if (Console)
        Console->Log("@#! TInputManager", text);
}

}  // namespace

// Readers ---------------------------------------------------------------------

void TInputReader::NotifyListener(std::uint8_t event) const
{
    if (Listener) Listener->OnInputEvent(*this, event);
}

TKeyboardReader::TKeyboardReader(const TInputReader& source)
{
    Handle = source.Handle;
    Group = source.Group;
    EventKind = source.EventKind;
    Index = source.Index;
    AutoRepeat = source.AutoRepeat;
    IsKeyboard = true;
}

TMessageReader::TMessageReader(const std::string& name, std::int32_t code)
{
    Handle = name;
    Index = code;
    ReaderKind = ReaderKindMessage;
    EventKind = InputEventMessage;
}

// Manager ---------------------------------------------------------------------

TInputManager::TInputManager()
{
    ENGINE_ASSERT(InputManager == nullptr, "Only one instance of TInputManager allowed");
    Readers.resize(1);
    MouseReader = std::make_unique<TMouseReader>();
    InputManager = this;
}

TInputManager::~TInputManager()
{
    MouseReader.reset();
    Readers.clear();
    if (InputManager == this) InputManager = nullptr;
}

void TInputManager::CheckNotDispatching(const char* operation) const
{
    ENGINE_ASSERT(DispatchDepth == 0, std::string("TInputManager.") + operation +
                                          ": the readers cannot be replaced while a key is dispatched");
}

void TInputManager::LoadDefinition(const std::string& path)
{
    CheckNotDispatching("LoadDefinition");
    const TInputDefinitionDocument definition = LoadInputDefinition(path);

    // Built aside, so a bad value in the file leaves the current readers.
    std::vector<std::unique_ptr<TInputReader>> readers(1);
    std::int32_t group = 0;
    for (const TXMLEventGroupType& eventGroup : definition.Root.EventGroups()) {
        ++group;
        for (const TXMLIRType& ir : eventGroup.IRs()) {
            auto reader = std::make_unique<TInputReader>();
            reader->Handle = ir.Handle();
            if (ir.HasEvent()) {
                reader->EventKind = EventKindOf(ir.Event());
                reader->AutoRepeat = ir.HasRepeat() && ir.Repeat();
            }
            reader->Group = group;
            reader->Index = static_cast<std::int32_t>(readers.size());
            readers.push_back(std::move(reader));
        }
    }
    Readers = std::move(readers);
}

void TInputManager::ApplyScheme(const std::string& path, const std::string& schemeName)
{
    CheckNotDispatching("ApplyScheme");
    const TInputSchemesDocument schemes = LoadInputSchemes(path);

    // Every value is read before the first reader is replaced, so a bad one
    // leaves no half-applied scheme behind.
    struct TSetting {
        bool HasKeyCode = false;
        std::int32_t KeyCode = 0;
        std::string Caption;
    };
    std::vector<std::vector<TSetting>> matching;
    for (const TXMLInputSchemeType& scheme : schemes.Root.InputSchemes()) {
        if (!scheme.HasName() || scheme.Name() != schemeName) continue;
        std::vector<TSetting>& settings = matching.emplace_back();
        for (const TXMLIRSettingType& irSetting : scheme.IRSettings()) {
            TSetting& setting = settings.emplace_back();
            setting.HasKeyCode = irSetting.HasKeyCode();
            if (setting.HasKeyCode) {
                setting.KeyCode = irSetting.KeyCode();
                setting.Caption = irSetting.Caption();
            }
        }
    }

    for (const std::vector<TSetting>& settings : matching) {
        // Settings beyond the last reader have nothing to configure.
        const size_t count = std::min(settings.size(), Readers.size() - 1);
        for (size_t position = 0; position < count; ++position) {
            const TSetting& setting = settings[position];
            std::unique_ptr<TInputReader>& slot = Readers[position + 1];
            auto reader = std::make_unique<TKeyboardReader>(*slot);
            if (setting.HasKeyCode) {
                reader->KeyCode = setting.KeyCode;
                reader->Caption = setting.Caption;
            } else {
                LogAlert("Missing KeyCode element in scheme " + schemeName);
            }
            slot = std::move(reader);
        }
    }
}

void TInputManager::BindListener(std::int32_t group, IInputEventListener* listener)
{
    for (size_t i = 1; i < Readers.size(); ++i)
        if (Readers[i]->Group == group) Readers[i]->Listener = listener;
}

void TInputManager::UnbindListener(IInputEventListener* listener)
{
    for (size_t i = 1; i < Readers.size(); ++i)
        if (Readers[i]->Listener == listener) Readers[i]->Listener = nullptr;
}

const TInputReader* TInputManager::GetReader(std::int32_t index) const
{
    if (index < 1 || index > GetReaderCount()) return nullptr;
    return Readers[static_cast<size_t>(index)].get();
}

bool TInputManager::IsPressed(std::int32_t index) const
{
    if (index < 1 || index > GetReaderCount()) return false;
    const TInputReader& reader = *Readers[static_cast<size_t>(index)];
    return reader.IsKeyboard && static_cast<const TKeyboardReader&>(reader).Pressed;
}

void TInputManager::HandleMessage(const TWindowMessage& message)
{
    if (message.Message != WM_KEYDOWN && message.Message != WM_KEYUP) return;
    const bool down = message.Message == WM_KEYDOWN;
    const std::uint8_t marker = (message.LParam & KeyPreviouslyDownBit) != 0 ? 1 : 2;

    // Listeners run inside this loop. They may rebind listeners, which only
    // changes the readers' Listener fields (read afresh for every reader), but
    // they may not replace the readers themselves.
    TDispatchScope scope(DispatchDepth);
    for (size_t i = 1; i < Readers.size(); ++i) {
        TInputReader& plain = *Readers[i];
        if (!plain.IsKeyboard) continue;
        TKeyboardReader& reader = static_cast<TKeyboardReader&>(plain);
        if (reader.KeyCode == 0 || !std::cmp_equal(reader.KeyCode, message.WParam)) continue;
        if (down) {
            if (reader.EventKind == InputEventDown || reader.EventKind == InputEventAll)
                FireInputEvent(reader, InputEventDown, marker, message.Time);
            reader.Pressed = true;
        } else {
            if (reader.EventKind == InputEventUp || reader.EventKind == InputEventAll)
                FireInputEvent(reader, InputEventUp, marker, message.Time);
            reader.Pressed = false;
        }
    }
}

void TInputManager::ClearPressed()
{
    for (size_t i = 1; i < Readers.size(); ++i)
        if (Readers[i]->IsKeyboard) static_cast<TKeyboardReader&>(*Readers[i]).Pressed = false;
}

void TInputManager::FireInputEvent(TKeyboardReader& reader, std::uint8_t event, std::uint8_t marker, std::uint32_t time)
{
    // A down whose key was already down is a repeat; key-ups never are,
    // since every key-up carries the previously-down bit.
    const bool repeat = marker == event;
    if (repeat) {
        if (!reader.AutoRepeat) return;
        const std::uint32_t elapsed = time - reader.LastEventTime;  // wraps like the message clock
        if (elapsed <= RepeatIntervalMs) return;
    }
    reader.LastEventTime = time;
    reader.NotifyListener(event);
}
