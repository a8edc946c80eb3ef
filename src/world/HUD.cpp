#include "world/HUD.h"

#include "core/FileServices.h"
#include "gui/GuiFramework.h"

TSessionHudMaker SessionHudMaker;

std::unique_ptr<ISessionHud> MakeSessionHud(int kind)
{
    // The display's layout comes from the data: without file services there
    // is none to load.
    if (SessionHudMaker && FileServices != nullptr) return SessionHudMaker(kind);
    return std::make_unique<TStandInHud>();
}

TStandInHud::TStandInHud() : Framework(std::make_unique<TGuiFramework>(640.0f, 480.0f))
{
    Framework->AddFrame("HUD_game", true);
}

TStandInHud::~TStandInHud() = default;
