#include "ui/GameMakers.h"

#include "app/Root.h"
#include "flow/GameManager.h"
#include "flow/SessionServices.h"
#include "ui/GeneralWindow.h"
#include "ui/MainMenu.h"
#include "ui/SessionWindowStandIns.h"
#include "ui/WindowManager.h"

#include <memory>

namespace {

// A session's window manager, as the session below this floor asks for it.
class TSessionWindowManager final : public ISessionWindows {
public:
    explicit TSessionWindowManager(IInputEventListener* session) : Manager(session) {}
    void Update() override { Manager.Update(); }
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
        if (auto* results = dynamic_cast<TRaceResultsStandIn*>(Manager.GetTopWindow())) results->Refill();
    }

private:
    TWindowManager Manager;
};

}  // namespace

void InstallGameMakers()
{
    TRoot::GameMakers.GameManager = [] { return std::make_unique<TGameManager>(); };
    TRoot::GameMakers.MainMenu = [] { return std::make_unique<TMainMenu>(); };
    SessionWindowsMaker = [](IInputEventListener* session) -> std::unique_ptr<ISessionWindows> {
        return std::make_unique<TSessionWindowManager>(session);
    };
}
