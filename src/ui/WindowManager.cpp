#include "ui/WindowManager.h"

#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundSceneBuilder.h"
#include "ui/AlbumApp.h"
#include "ui/BoatshopMenu.h"
#include "ui/BuyResidenceDialog.h"
#include "ui/ComputerMenu.h"
#include "ui/DialogueWindow.h"
#include "ui/DrydockMenu.h"
#include "ui/GameMenu.h"
#include "ui/GeneralWindow.h"
#include "ui/HelpWin.h"
#include "ui/HomeMenu.h"
#include "ui/JobDialogs.h"
#include "ui/JukeboxApp.h"
#include "ui/MailApp.h"
#include "ui/NavigationApp.h"
#include "ui/RaceMenu.h"
#include "ui/RaceResults.h"
#include "ui/SponsorDialog.h"
#include "ui/SponsorMenu.h"
#include "ui/StatsApp.h"
#include "ui/TaxiDialog.h"
#include "ui/TravellingMenu.h"

#include <algorithm>

TWindowManager* WindowManager = nullptr;

namespace {

constexpr uint8_t ComputerKind = 17;

// Windows whose classes are still to come: an information dialog captioned
// with the kind's window sprite, so that owners get their messages and the
// player can close it.
std::unique_ptr<TGeneralWindow> MakeStandIn(IInputEventListener* owner, const TWindowKind& kind)
{
    auto window = std::make_unique<TDialogueWindow>(owner, TDialogueWindow::KindInformation);
    window->Kind = kind.Code;
    window->SetCaption(kind.SpriteName);
    window->SetText("");
    return window;
}

std::unique_ptr<TGeneralWindow> MakeWindow(IInputEventListener* owner, const TWindowKind& kind)
{
    std::unique_ptr<TGeneralWindow> window;
    switch (kind.Code) {
    case 2: window = std::make_unique<TBoatshopMenu>(owner); break;
    case 3: window = std::make_unique<TDrydockMenu>(owner); break;
    case 4: window = std::make_unique<TSponsorMenu>(owner); break;
    case 5: window = std::make_unique<TSponsorDialog>(owner); break;
    case 7: window = std::make_unique<THomeMenu>(owner); break;
    case 8: window = std::make_unique<TRaceMenu>(owner); break;
    case 9: window = std::make_unique<TRaceResults>(owner); break;
    case 10: window = std::make_unique<TTravellingMenu>(owner); break;
    case 11: window = std::make_unique<TAirportDialog>(owner); break;
    case 12: window = std::make_unique<THumanAidDialog>(owner); break;
    case 13: window = std::make_unique<TPortDialog>(owner); break;
    case 14: window = std::make_unique<TTaxiDialog>(owner); break;
    case 15: window = std::make_unique<TRescueDialog>(owner); break;
    case 16: window = std::make_unique<TBuyResidenceDialog>(owner); break;
    case 18: window = std::make_unique<TGameMenu>(owner); break;
    case 19: window = std::make_unique<TMailApp>(owner); break;
    case 20: window = std::make_unique<TJukeboxApp>(owner); break;
    case 21: window = std::make_unique<TNavigationApp>(owner); break;
    case 22: window = std::make_unique<TStatsApp>(owner); break;
    case 23: window = std::make_unique<TAlbumApp>(owner); break;
    case 24: window = std::make_unique<THelpWin>(owner); break;
    default: return MakeStandIn(owner, kind);
    }
    window->Kind = kind.Code;
    return window;
}

void Send(IInputEventListener* listener, int32_t code)
{
    if (listener == nullptr) return;
    const TMessageReader message("mWM", code);
    listener->OnInputEvent(message, InputEventMessage);
}

template <class T>
void Remove(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

const TWindowKind WindowKinds[] = {
    {2, "Boatshop"},      {3, "Drydock"},       {4, "Sponsors"},    {5, "SponsorDialog"}, {7, "Home"},
    {8, "RaceSelection"}, {9, "RaceResults"},   {10, "Travelling"}, {11, "Airport"},      {12, "Airport"},
    {13, "Port"},         {14, "Taxi"},         {15, "Rescue"},     {16, "BuyResidence"}, {17, "Computer"},
    {18, "GameMenu"},     {19, "Mail"},         {20, "Jukebox"},    {21, "Navigation"},   {22, "Stats"},
    {23, "Album"},        {24, "KeyboardHelp"},
};
const int WindowKindCount = static_cast<int>(std::size(WindowKinds));

TWindowManager::TWindowManager(IInputEventListener* session) : Session(session)
{
    ENGINE_ASSERT(WindowManager == nullptr, "Only one instance of TWindowManager allowed");
    ENGINE_ASSERT(FileServices != nullptr, "TWindowManager.Create: no file services");
    const TPlatformWindow* window = MainWindow != nullptr ? MainWindow : (Engine != nullptr ? Engine->Window : nullptr);
    const float width = window != nullptr ? static_cast<float>(window->ClientWidth()) : 640.0f;
    const float height = window != nullptr ? static_cast<float>(window->ClientHeight()) : 480.0f;
    const std::string layout = FileServices->FindFile("windows.xml");
    TemplateFramework = std::make_unique<TGuiFramework>(width, height);
    LoadGuiFile(*TemplateFramework, layout, true);
    if (Language != nullptr) Language->TranslateGui(TemplateFramework.get());
    if (InputManager != nullptr) InputManager->BindListener(1, this);
    WindowManager = this;
}

TWindowManager::~TWindowManager()
{
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    OpenWindows.clear();
    HiddenWindows.clear();
    Windows.clear();
    ComputerMenu.reset();
    TemplateFramework.reset();
    if (WindowManager == this) WindowManager = nullptr;
}

void TWindowManager::Init(uint32_t flags)
{
    if ((flags & WindowFlagComputer) != 0 && ComputerMenu == nullptr) {
        ComputerMenu = std::make_unique<TComputerMenu>(Session);
        ComputerMenu->Kind = ComputerKind;
        ComputerMenu->SetState(WindowHidden);
    }
    if (SoundEnvironment != nullptr && !SoundEnvironment->HasSoundBank("interface"))
        CreateSoundScene(FileServices->FindFile("interface.sound"), nullptr);
}

TGeneralWindow* TWindowManager::OpenWindow(uint8_t kind, IInputEventListener* owner, bool focus)
{
    if (owner == nullptr) owner = Session;
    const TWindowKind* entry = nullptr;
    for (const TWindowKind& candidate : WindowKinds)
        if (candidate.Code == kind && kind != ComputerKind) entry = &candidate;
    if (entry == nullptr) AssertionFailed("WindowManager: Unknown window class", __FILE__, __LINE__);
    Windows.push_back(MakeWindow(owner, *entry));
    TGeneralWindow* window = Windows.back().get();
    if (focus) {
        Focus(window);
    } else {
        window->SetState(WindowHidden);
        HiddenWindows.push_back(window);
    }
    return window;
}

void TWindowManager::Adopt(TGeneralWindow* window)
{
    if (window == ComputerMenu.get()) return;
    for (const auto& held : Windows)
        if (held.get() == window) return;
    Windows.emplace_back(window);
}

void TWindowManager::Free(TGeneralWindow* window)
{
    Remove(OpenWindows, window);
    Remove(HiddenWindows, window);
    if (window == ComputerMenu.get()) {
        ComputerMenu.reset();
        return;
    }
    const auto held = std::find_if(Windows.begin(), Windows.end(), [&](const auto& w) { return w.get() == window; });
    if (held != Windows.end()) Windows.erase(held);
}

void TWindowManager::Focus(TGeneralWindow* window)
{
    if (window->GetState() == WindowClosing)
        AssertionFailed("WindowManager: Focusing on window requesting death", __FILE__, __LINE__);
    Adopt(window);
    window->SetState(WindowShown);
    Remove(OpenWindows, window);
    OpenWindows.push_back(window);
    Remove(HiddenWindows, window);
    Send(window->Listener, MessageWindowOnTop);
}

TDialogueWindow* TWindowManager::ShowDialog(IInputEventListener* listener, int kind)
{
    auto made = std::make_unique<TDialogueWindow>(listener, kind);
    TDialogueWindow* dialog = made.get();
    Windows.push_back(std::move(made));
    Focus(dialog);
    return dialog;
}

void TWindowManager::ToggleComputer()
{
    auto* computer = dynamic_cast<TComputerMenu*>(ComputerMenu.get());
    if (computer == nullptr) return;
    if (computer->IsOpen())
        computer->Close();
    else
        computer->Open();
}

void TWindowManager::TellTopWindowOwner() const
{
    if (const TGeneralWindow* top = GetTopWindow()) Send(top->Listener, MessageWindowOnTop);
}

void TWindowManager::Update()
{
    // Index-based: owners told of a change may open windows of their own.
    size_t i = 0;
    while (i < OpenWindows.size()) {
        TGeneralWindow* window = OpenWindows[i];
        if (window->GetState() == WindowClosing) {
            IInputEventListener* listener = window->Listener;
            Remove(OpenWindows, window);
            Remove(HiddenWindows, window);
            Send(listener, MessageWindowClosed);
            Free(window);
            TellTopWindowOwner();
        } else if (window->GetState() == WindowKept) {
            window->SetState(WindowHidden);
            Remove(OpenWindows, window);
            if (!Contains(HiddenWindows, window)) HiddenWindows.push_back(window);
            Send(window->Listener, MessageWindowClosed);
            TellTopWindowOwner();
        } else {
            ++i;
        }
    }
}

TGeneralWindow* TWindowManager::GetTopWindow() const { return OpenWindows.empty() ? nullptr : OpenWindows.back(); }

bool TWindowManager::HasOpenWindows() const
{
    return !OpenWindows.empty() &&
           std::all_of(OpenWindows.begin(), OpenWindows.end(),
                       [](const TGeneralWindow* window) { return window->GetState() == WindowShown; });
}

bool TWindowManager::IsOpen(const TGeneralWindow* window) const { return Contains(OpenWindows, window); }

bool TWindowManager::IsKindOpen(uint8_t kind) const
{
    return std::any_of(OpenWindows.begin(), OpenWindows.end(),
                       [&](const TGeneralWindow* window) { return window->Kind == kind; });
}

TGuiComponent* TWindowManager::DuplicateComponent(const TGuiComponent* source, const std::string& parentFrameName,
                                                  TGuiComponent* parent)
{
    if (parent == nullptr) {
        TGuiFramework* framework = GetGuiFramework();
        if (framework != nullptr && parentFrameName.empty()) {
            parent = framework->GetActiveFrame();
        } else if (framework != nullptr) {
            for (int i = 0; i < framework->GetFrameCount() && parent == nullptr; ++i)
                if (framework->GetFrame(i)->Name == parentFrameName) parent = framework->GetFrame(i);
        }
        if (parent == nullptr)
            AssertionFailed("WindowManager: Parent frame " + parentFrameName + " not found", __FILE__, __LINE__);
    }
    if (source == nullptr) AssertionFailed("WindowManager: Duplicated component is nil", __FILE__, __LINE__);
    TGuiComponent* copy = TGuiComponent::CreateCopy(source->GetClass(), source->Name, *source, parent);
    try {
        for (int i = 0; i < source->GetChildCount(); ++i) {
            const TGuiComponent* child = source->GetChild(i);
            if (child->Owner != nullptr) continue;
            DuplicateComponent(child, "", copy);
        }
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void TWindowManager::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow* top = GetTopWindow();
    if (top != nullptr && top->GetState() == WindowShown) top->HandleInput(reader, event);
    if (QuickMenuInput)
        if (IInputEventListener* quickMenu = QuickMenuInput()) quickMenu->OnInputEvent(reader, event);
}
