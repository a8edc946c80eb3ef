#include "core/SyncedRandom.h"

#include <chrono>
#include <random>

namespace {

bool NetworkSessionActive = false;

std::mt19937& Generator()
{
    static std::mt19937 generator;
    return generator;
}

}  // namespace

void SetNetworkSessionActive(bool active) { NetworkSessionActive = active; }

bool IsNetworkSessionActive() { return NetworkSessionActive; }

void RandomSeed(unsigned seed) { Generator().seed(seed); }

void Randomize()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    RandomSeed(static_cast<unsigned>(ticks ^ (ticks >> 32)));
}

int SyncedRandom(int n)
{
    if (NetworkSessionActive) return n / 2;
    // An empty range has no value to draw from.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}
