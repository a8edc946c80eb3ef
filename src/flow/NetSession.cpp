#include "flow/NetSession.h"

#include "core/SyncedRandom.h"

TNetSession::TNetSession() { SetNetworkSessionActive(true); }

TNetSession::~TNetSession() { SetNetworkSessionActive(false); }

void TNetSession::SetPause(bool /*paused*/) {}
