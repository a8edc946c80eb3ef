#include "ui/GameMakers.h"

#include "app/Root.h"
#include "flow/GameManager.h"
#include "flow/GameMenu.h"
#include "flow/SessionServices.h"
#include "ui/DialogueWindow.h"
#include "ui/GeneralWindow.h"
#include "ui/HUD.h"
#include "ui/Intro.h"
#include "ui/LocationMenu.h"
#include "ui/MainMenu.h"
#include "ui/RaceResults.h"
#include "ui/WindowManager.h"
#include "world/Location.h"

#include <memory>

namespace {

// A session's window manager, as the session below this floor asks for it.
class TSessionWindowManager final : public ISessionWindows {
public:
    explicit TSessionWindowManager(IInputEventListener* session) : Manager(session), Session(session) {}
    void Update() override
    {
        Manager.Update();
        // Windows are freed only here: a closed location menu is forgotten
        // before its address can be taken again.
        if (LocationMenu != nullptr && !Manager.IsOpen(LocationMenu)) LocationMenu = nullptr;
    }
    bool HasOpenWindows() const override { return Manager.HasOpenWindows(); }
    void OpenWindow(uint8_t kind) override { Manager.OpenWindow(kind, nullptr, true); }
    bool IsComputerOpen() const override
    {
        return Manager.GetComputerMenu() != nullptr && Manager.IsOpen(Manager.GetComputerMenu());
    }
    void ToggleComputer() override { Manager.ToggleComputer(); }
    void Init(uint32_t flags) override { Manager.Init(flags); }
    int TopWindowKind() const override
    {
        const TGeneralWindow* top = Manager.GetTopWindow();
        return top != nullptr ? top->Kind : -1;
    }
    void RefreshTopWindow() override
    {
        if (auto* results = dynamic_cast<TRaceResults*>(Manager.GetTopWindow())) results->Refresh();
    }
    void OpenLocationMenu(uint8_t kind, const TLocation* location) override
    {
        // Known as a location menu from the moment its owner hears that it
        // is on top, before it reads the location.
        Opening = true;
        TGeneralWindow* opened = Manager.OpenWindow(kind, nullptr, true);
        LocationMenu = opened;
        Opening = false;
        if (auto* menu = dynamic_cast<TLocationMenu*>(opened))
            menu->Enter(location != nullptr ? location->Entity : nullptr);
    }
    bool IsTopWindowLocationMenu() const override
    {
        return Opening || (LocationMenu != nullptr && Manager.GetTopWindow() == LocationMenu);
    }
    void ShowInformation(const std::string& caption, const std::string& text) override
    {
        TDialogueWindow* dialogue = Manager.ShowDialog(Session, TDialogueWindow::KindInformation);
        dialogue->SetCaption(caption);
        dialogue->SetText(text);
    }

private:
    TWindowManager Manager;
    IInputEventListener* Session;
    const TGeneralWindow* LocationMenu = nullptr;  // while it is open
    bool Opening = false;
};

}  // namespace

void InstallGameMakers()
{
    TRoot::GameMakers.GameManager = [] { return std::make_unique<TGameManager>(); };
    TRoot::GameMakers.MainMenu = [] { return std::make_unique<TMainMenu>(); };
    GameIntroMaker = [] { return std::make_unique<TIntro>(); };
    SessionWindowsMaker = [](IInputEventListener* session) -> std::unique_ptr<ISessionWindows> {
        return std::make_unique<TSessionWindowManager>(session);
    };
    SessionHudMaker = [](int kind) -> std::unique_ptr<ISessionHud> { return std::make_unique<THUD>(kind); };
}
