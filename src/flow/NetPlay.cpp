#include "flow/NetPlay.h"

#include "core/EngineError.h"

TNetPlayManager* NetPlayManager = nullptr;

TNetPlayManager::TNetPlayManager()
{
    ENGINE_ASSERT(NetPlayManager == nullptr, "Only one instance of TNetPlayManager allowed");
    NetPlayManager = this;
}

TNetPlayManager::~TNetPlayManager()
{
    if (NetPlayManager == this) NetPlayManager = nullptr;
}
