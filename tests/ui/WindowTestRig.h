// Shared by the window tests: the demo world's search paths (the window
// layouts, "glow.tga" and the language table), an engine on a hidden window
// with a 640 x 480 framework of its own that is current, the font manager,
// the language, the input manager with the demo key bindings, and a sound
// environment that records the interface sounds asked for. Listeners that
// record their messages stand in for windows' owners and the session.
#pragma once

#include "app/InputManager.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "gui/FontManager.h"
#include "gui/GuiClassRegistry.h"
#include "gui/GuiFramework.h"
#include "platform/PlatformWindow.h"
#include "sound/SoundEnvironment.h"
#include "support/GLContext.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WindowTest {

class TRecordingSoundEnvironment final : public TSoundEnvironment {
public:
    void PlayInterfaceSound(const std::string& name) override { Played.push_back(name); }
    std::vector<std::string> Played;
};

struct TMessage {
    std::string Name;
    int32_t Code;
    uint8_t Event;
    bool operator==(const TMessage&) const = default;
};

// Records every event it receives; a message reader records its name.
class TRecordingListener final : public IInputEventListener {
public:
    void OnInputEvent(const TInputReader& reader, uint8_t event) override
    {
        Received.push_back({reader.Handle, reader.Index, event});
    }
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const TMessage& message : Received) codes.push_back(message.Code);
        return codes;
    }
    std::vector<TMessage> Received;
};

// A key as the input manager hands it on: only the code counts for windows.
inline TInputReader Key(int32_t code)
{
    TInputReader reader;
    reader.Index = code;
    reader.Group = 1;
    return reader;
}

class TWindowRig {
public:
    static constexpr int Width = 640, Height = 480;

    TWindowRig()
    {
        RegisterGuiClasses();
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Files = std::make_unique<TFileServices>(demo);
        Files->AddPath(demo + "Data/", false);
        Files->AddPath(demo + "Data/Gui/", false);
        Files->AddPath(demo + "generic/Sounds/", false);  // the interface's samples
        Window = MakeTestWindow("WindowTest", Width, Height);
        Fonts = std::make_unique<TFontManager>();
        Instance = std::make_unique<TEngine>("");
        Instance->Initialize(Window.get());
        Instance->SetViewport(0, 0, Width, Height);
        Instance->SoundEnvironment.reset();
        auto sounds = std::make_unique<TRecordingSoundEnvironment>();
        Sounds = sounds.get();
        Instance->SoundEnvironment = std::move(sounds);
        Framework = std::make_unique<TGuiFramework>(static_cast<float>(Width), static_cast<float>(Height));
        Instance->SetGuiFramework(Framework.get());
        Texts = std::make_unique<TLanguage>();
        Texts->LoadLanguageFile("Language.en");
        Input = std::make_unique<TInputManager>();
        Input->LoadDefinition(Files->FindFile("InputDefinition.xml"));
        Input->ApplyScheme(Files->FindFile("InputSchemes.xml"), "default");
    }

    ~TWindowRig()
    {
        Input.reset();
        Texts.reset();
        // The engine's slot only borrows the framework.
        if (Instance->GuiFramework == Framework.get()) Instance->GuiFramework = nullptr;
        Framework.reset();
        Instance.reset();
        Fonts.reset();
        Files.reset();
    }

    TGuiFrame& Frame() const { return *Framework->GetActiveFrame(); }

    // A key pressed or released on the keyboard, as the main window hands it on.
    void SendKey(int virtualKey, bool down) const
    {
        TWindowMessage message;
        message.Message = down ? WM_KEYDOWN : WM_KEYUP;
        message.WParam = static_cast<uint32_t>(virtualKey);
        message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
        Input->HandleMessage(message);
    }

    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TFontManager> Fonts;
    std::unique_ptr<TEngine> Instance;
    TRecordingSoundEnvironment* Sounds = nullptr;  // the engine's
    std::unique_ptr<TGuiFramework> Framework;
    std::unique_ptr<TLanguage> Texts;
    std::unique_ptr<TInputManager> Input;
};

}  // namespace WindowTest
