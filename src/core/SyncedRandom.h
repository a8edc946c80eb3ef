// Random numbers that stay the same on every participant of a network race.
//
// One process-wide generator, seeded by the root from the clock at start-up.
// While a network session exists (its constructor sets the flag, its
// destructor clears it) SyncedRandom gives a fixed value instead, so every
// peer computes the same "random" result. Main thread only.
#pragma once

// Marks whether a network session exists.
void SetNetworkSessionActive(bool active);
bool IsNetworkSessionActive();

// Seeds the generator with a fixed value (tests, replays).
void RandomSeed(unsigned seed);
// Seeds the generator from the clock.
void Randomize();

// A pseudo-random integer in [0, n) (0 when n <= 0); n / 2, truncated towards
// zero, while a network session exists.
int SyncedRandom(int n);
