#include "world/Challenge.h"

#include "app/Language.h"
#include "core/SyncedRandom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The process-wide generator at a resolution of 2^24, exact in a float.
constexpr int DrawSteps = 1 << 24;

float DefaultDraw() { return static_cast<float>(SyncedRandom(DrawSteps)) / static_cast<float>(DrawSteps); }

}  // namespace

TChallenge::TChallenge(IChallengeHost& host) : Host(host), Random(DefaultDraw) {}

TChallenge::~TChallenge() = default;

void TChallenge::SetRandomSource(TChallengeRandom source)
{
    Random = source ? std::move(source) : TChallengeRandom(DefaultDraw);
}

float TChallenge::Uniform() const { return Random(); }

int TChallenge::RandomBelow(int n) const
{
    if (n <= 0) return 0;
    // A source that gives 1.0 (or more) still lands on the last whole number.
    const int value = static_cast<int>(std::floor(Uniform() * static_cast<float>(n)));
    return std::clamp(value, 0, n - 1);
}

std::string TChallenge::Text(int index)
{
    if (Language == nullptr) return {};
    try {
        return Language->GetTextByIndex(index);
    } catch (const std::out_of_range&) {
        return {};
    }
}

std::string TChallenge::Replace(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values) {
        if (key.empty()) continue;
        // Searching on after the inserted value: a value holding its own key
        // is not replaced again.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}
