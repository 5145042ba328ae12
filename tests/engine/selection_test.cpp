// The draw itself, apart from the reader: the index a value of the random source gives, however
// far the source strays, and which indices a draw may land on. Cycles of files and entries as the
// reader runs them are in reader_random_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/selection.h"
#include "tests/fakes/fake_services.h"

namespace quibbix {
namespace {

TEST(DrawOverTest, AnyValueOfTheSourceGivesAnIndexInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const float belowOne = std::nextafter(1.0f, 0.0f);
  // clang-format off
  const struct {
    const char *name;
    int n;
    float value;
    int index;
    int draws;
  } cases[] = {
      {"the largest value below one", 3, belowOne,  2, 1},
      {"one itself",                  3, 1.0f,      2, 1},
      {"above one",                   3, 7.5f,      2, 1},
      {"infinity",                    3, infinity,  2, 1},
      {"negative",                    3, -0.25f,    0, 1},
      {"minus infinity",              3, -infinity, 0, 1},
      {"NaN",                         3, nan,       0, 1},
      {"a single index",              1, belowOne,  0, 1},
      {"no indices",                  0, 0.5f,      0, 0},
      {"a negative count",           -4, 0.5f,      0, 0},
  };
  // clang-format on
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FakeRandom random;
    random.Fallback = c.value;
    EXPECT_EQ(DrawOver(random, c.n), c.index);
    EXPECT_EQ(random.Draws, c.draws);
  }
}

TEST(DrawCycleTest, DrawsAnEligibleUndrawnIndexWhileOneRemains) {
  constexpr std::size_t kSlots = 8; // room for every pool below
  const struct {
    const char *name;
    int first, count;
    std::vector<int> drawn;
    std::vector<int> eligible; // empty: every index
    std::vector<int> values;   // as indices over count
    int stuck;
    int expected;
    int draws;
  } cases[] = {
      // clang-format off
      // The source gives values (as indices over count), then stays stuck on one for ever.
      //                             first count drawn eligible values           stuck gives draws
      {"no indices: no value",       1,    0,    {},   {},      {},              0,    1,    0},
      {"drawn, ineligible: redrawn", 0,    5,    {2},  {2, 3},  {0, 1, 2, 4, 3}, 0,    3,    5},
      {"stuck on an ineligible",     0,    5,    {},   {3},     {},              1,    3,    64},
      {"stuck above it: wraps",      0,    5,    {},   {0},     {},              4,    0,    64},
      {"none eligible left: any",    0,    5,    {3},  {3},     {1},             1,    1,    1},
      // clang-format on
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int count = 0;
    std::vector<int> history(kSlots);
    DrawnSet drawn(kSlots);
    for (int i : c.drawn)
      drawn.set(static_cast<std::size_t>(i));
    DrawPool pool(c.first, c.count);
    if (!c.eligible.empty())
      pool.eligible = [&](int i) {
        return std::find(c.eligible.begin(), c.eligible.end(), i) != c.eligible.end();
      };
    FakeRandom random;
    for (int index : c.values)
      random.PushIndices(c.count, {index});
    random.Fallback = FakeRandom::For(c.stuck, c.count);

    EXPECT_EQ(DrawCycle(count, history, drawn).Draw(random, pool), c.expected);
    EXPECT_EQ(random.Draws, c.draws);
  }
}

} // namespace
} // namespace quibbix
