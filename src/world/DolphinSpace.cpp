#include "world/DolphinSpace.h"

#include "core/EngineError.h"

TDolphinSpace* DolphinSpace = nullptr;

TDolphinSpace::TDolphinSpace()
{
    ENGINE_ASSERT(DolphinSpace == nullptr, "Only one instance of TDolphinSpace allowed");
    DolphinSpace = this;
}

TDolphinSpace::~TDolphinSpace()
{
    if (DolphinSpace == this) DolphinSpace = nullptr;
}
