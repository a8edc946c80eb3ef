#include "flow/GameMenu.h"

IGameMenu* GameMenu = nullptr;
std::function<std::unique_ptr<IGameIntro>()> GameIntroMaker;
