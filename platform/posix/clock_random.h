#pragma once
// The real clock (local time since midnight) and random source.

#include <cstdint>

#include "platform/services.h"

namespace quibbix {

class SystemClock : public Clock {
public:
  float SecondsSinceMidnight() override;
};

// xorshift64*: small, fast and good enough to shuffle jokes; seeded once from the clock.
class SystemRandom : public RandomSource {
public:
  void Seed(float clockSeconds) override;
  float Next() override;

private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

} // namespace quibbix
