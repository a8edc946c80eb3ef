#include "flow/NetPlay.h"

#include "core/EngineError.h"

TNetPlayManager* NetPlayManager = nullptr;
TNetPlayService* NetPlayService = nullptr;

TNetPlayManager::TNetPlayManager()
{
    ENGINE_ASSERT(NetPlayManager == nullptr, "Only one instance of TNetPlayManager allowed");
    NetPlayManager = this;
}

TNetPlayManager::~TNetPlayManager()
{
    if (NetPlayManager == this) NetPlayManager = nullptr;
}

TNetPlayService::TNetPlayService()
{
    ENGINE_ASSERT(NetPlayService == nullptr, "Only one instance of TNetPlayService allowed");
    NetPlayService = this;
}

TNetPlayService::~TNetPlayService()
{
    if (NetPlayService == this) NetPlayService = nullptr;
}
