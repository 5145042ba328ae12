// The real clock and random source: local seconds since midnight, and draws spread evenly over
// [0, 1).

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/clock_random.h"

namespace quibbix {
namespace {

constexpr double kSecondsPerDay = 86400;

// Sets the time zone while it lives and puts the one before back.
class ZoneScope {
public:
  explicit ZoneScope(const char *zone) {
    if (const char *before = std::getenv("TZ"))
      before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (before_)
      setenv("TZ", before_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ZoneScope(const ZoneScope &) = delete;
  ZoneScope &operator=(const ZoneScope &) = delete;

private:
  std::optional<std::string> before_;
};

// Seconds since local midnight at t, in a zone offset seconds ahead of UTC with no summer time.
double LocalSeconds(const timespec &t, long offset) {
  double seconds = std::fmod(static_cast<double>(t.tv_sec + offset), kSecondsPerDay);
  if (seconds < 0)
    seconds += kSecondsPerDay;
  return seconds + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(SystemClock, GivesTheLocalSecondsSinceMidnight) {
  // Zones of fixed offsets (POSIX writes them west-positive), so local time is plain arithmetic.
  // Their offsets lie hours and odd minutes apart: whenever the test runs, some of them read
  // hours and minutes other than zero.
  const struct {
    const char *zone;
    long offset;
  } zones[] = {
      {"UTC0", 0},
      {"QBA-5:30", 5 * 3600 + 30 * 60},
      {"QBB+9:15", -(9 * 3600 + 15 * 60)},
      {"QBC-12:45", 12 * 3600 + 45 * 60},
  };
  for (const auto &z : zones) {
    SCOPED_TRACE(z.zone);
    ZoneScope scope(z.zone);
    timespec before{}, after{};
    clock_gettime(CLOCK_REALTIME, &before);
    const double got = SystemClock().SecondsSinceMidnight();
    clock_gettime(CLOCK_REALTIME, &after);

    const double from = LocalSeconds(before, z.offset);
    double waited = LocalSeconds(after, z.offset) - from;
    if (waited < 0)
      waited += kSecondsPerDay; // midnight passed in between
    double since = got - from;
    if (since < -kSecondsPerDay / 2)
      since += kSecondsPerDay;
    // A float holds seconds of the day to within 4 ms.
    EXPECT_GE(since, -0.01) << "clock " << got << ", local time " << from;
    EXPECT_LE(since, waited + 0.01) << "clock " << got << ", local time " << from;
  }
}

TEST(SystemRandom, DrawsEvenlyFromZeroToBelowOne) {
  constexpr int kDraws = 100000;
  constexpr int kBins = 10;
  for (const float seed : {0.0f, 1.0f, 36000.5f, 86399.99f}) {
    SCOPED_TRACE(seed);
    SystemRandom random;
    random.Seed(seed);
    int bins[kBins] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
      const float r = random.Next();
      ASSERT_GE(r, 0.0f);
      ASSERT_LT(r, 1.0f);
      ++bins[static_cast<int>(r * kBins)];
      sum += r;
    }
    // Ten times the spread chance gives, so only a skewed source fails.
    for (int b = 0; b < kBins; ++b)
      EXPECT_NEAR(bins[b], kDraws / kBins, 1000) << "tenth " << b;
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  }
}

TEST(SystemRandom, NearbySeedsGiveDifferentDraws) {
  SystemRandom a, b;
  a.Seed(36000.0f);
  b.Seed(36000.0078125f); // the next float after it
  int same = 0;
  for (int i = 0; i < 100; ++i)
    same += a.Next() == b.Next();
  EXPECT_LT(same, 5);
}

} // namespace
} // namespace quibbix
