#include "core/MessageBoxHook.h"

#include <atomic>
#include <cstdio>

namespace {

// Atomic: the terminate hook may read it on any thread.
std::atomic<TMessageBoxHook> Hook{nullptr};

}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) { Hook.store(hook); }

void ShowHookedMessageBox(const std::string& title, const std::string& text)
{
    if (TMessageBoxHook hook = Hook.load()) {
        hook(title, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}
