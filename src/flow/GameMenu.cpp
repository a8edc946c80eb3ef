#include "flow/GameMenu.h"

IGameMenu* GameMenu = nullptr;
