#include "core/StopRequest.h"

#include <signal.h>
#include <atomic>

namespace {

// Lock-free, so the handler may set it.
std::atomic<bool> Requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) { Requested.store(true); }

}  // namespace

void InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() { return Requested.load(std::memory_order_relaxed); }

void RequestStop() { Requested.store(true); }

void ClearStopRequest() { Requested.store(false); }

void CheckStopRequest()
{
    if (StopRequested()) throw EStopRequested{};
}
