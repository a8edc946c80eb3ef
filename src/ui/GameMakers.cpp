#include "ui/GameMakers.h"

#include "app/Root.h"
#include "flow/GameManager.h"
#include "ui/MainMenu.h"

#include <memory>

void InstallGameMakers()
{
    TRoot::GameMakers.GameManager = [] { return std::make_unique<TGameManager>(); };
    TRoot::GameMakers.MainMenu = [] { return std::make_unique<TMainMenu>(); };
}
