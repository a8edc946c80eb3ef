#include "world/HUD.h"

#include "gui/GuiFramework.h"

THUD::THUD() : Framework(std::make_unique<TGuiFramework>(640.0f, 480.0f)) { Framework->AddFrame("HUD_game", true); }

THUD::~THUD() = default;
