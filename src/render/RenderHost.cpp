#include "render/RenderHost.h"

IRenderHost* RenderHost = nullptr;
