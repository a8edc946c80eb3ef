#include "app/GameFlow.h"

IGameFlow* GameFlow = nullptr;
IPausableSession* RunningSession = nullptr;
