// The clock from local time, and a small xorshift random source seeded from it.

#include "platform/posix/clock_random.h"

#include <bit>
#include <ctime>

namespace quibbix {

float SystemClock::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) * 1e-9;
  return static_cast<float>(seconds);
}

void SystemRandom::Seed(float clockSeconds) {
  // Mix the clock's bits so that nearby seeds give unrelated sequences; never zero.
  std::uint64_t z = std::bit_cast<std::uint32_t>(clockSeconds) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state_ = (z ^ (z >> 31)) | 1u;
}

float SystemRandom::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
  // 24 random bits fill a float's mantissa exactly, so the result is below 1.0.
  return static_cast<float>(r >> 40) * (1.0f / 16777216.0f);
}

} // namespace quibbix
