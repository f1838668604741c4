#pragma once
// The program's one random generator: a 32-bit linear congruential seed.
#include <cstdint>
#include <functional>

// Advances the seed, then answers (seed * n) div 2^32, in 0..n-1; Random(0) is 0.
uint16_t Random(uint16_t n);

uint32_t GetRandomSeed();
void SetRandomSeed(uint32_t seed);

// Tests watch the draws: called after every Random(n) with n and the answer.
using RandomObserver = std::function<void(uint16_t n, uint16_t result)>;
void SetRandomObserver(RandomObserver observer);
