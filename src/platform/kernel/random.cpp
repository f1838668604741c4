/*
 * Each draw steps one shared seed modulo 2^32 and scales it to the range, so setting the same seed
 * replays the same draws.
 */
#include "platform/kernel/random.h"

namespace {
uint32_t seed = 0;
RandomObserver observer;
}  // namespace

uint16_t Random(uint16_t n) {
  seed = seed * 0x08088405u + 1u;
  auto result = static_cast<uint16_t>((uint64_t(seed) * n) >> 32);
  if (observer) observer(n, result);
  return result;
}

uint32_t GetRandomSeed() { return seed; }
void SetRandomSeed(uint32_t s) { seed = s; }
void SetRandomObserver(RandomObserver o) { observer = std::move(o); }
