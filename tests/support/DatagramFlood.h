// The flood that the network tests send at a service: random datagrams of 0
// to 600 bytes, every other one with a lobby header (class 2 and a session
// control code) over random bytes, and every third one a whole message of
// the given list cut at a random length. The same seed gives the same
// datagrams.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class TDatagramFlood {
public:
    TDatagramFlood(std::vector<std::vector<uint8_t>> whole, uint32_t seed);

    std::vector<uint8_t> Next();

    size_t Sent = 0;  // datagrams made so far

private:
    std::vector<std::vector<uint8_t>> Whole;
    std::mt19937 Random;
};
