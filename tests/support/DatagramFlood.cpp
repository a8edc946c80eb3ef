#include "support/DatagramFlood.h"

#include "flow/NetMessage.h"

#include <utility>

TDatagramFlood::TDatagramFlood(std::vector<std::vector<uint8_t>> whole, uint32_t seed)
    : Whole(std::move(whole)), Random(seed)
{
}

std::vector<uint8_t> TDatagramFlood::Next()
{
    const size_t number = Sent++;
    if (number % 3 == 0 && !Whole.empty()) {
        const auto& full = Whole[Random() % Whole.size()];
        return std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(Random() % full.size()));
    }
    std::vector<uint8_t> bytes(Random() % 601);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(Random());
    if (bytes.size() >= 6 && number % 2 == 0) {
        bytes[0] = nmGameControl;
        bytes[5] = static_cast<uint8_t>(gcSessionAd + Random() % 6);
    }
    return bytes;
}
