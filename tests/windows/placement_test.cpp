// Fitting a window's frame into a screen's available area.

#include <gtest/gtest.h>

#include "windows/placement.h"

namespace quibbix {
namespace {

TEST(PlacementTest, AFrameMovesOnlyAsFarAsItMustToFit) {
  const QRect available(0, 30, 1000, 600); // a panel across the top of the screen
  // clang-format off
  const struct {
    QRect frame;
    QPoint fitted;
    const char *why;
  } cases[] = {
      {{100, 100, 400, 300}, {100, 100}, "fits: stays"},
      {{0,   30,  1000, 600}, {0, 30},   "fills the area exactly: stays"},
      {{100, 400, 400, 300}, {100, 330}, "below the foot: up until its bottom is the area's"},
      {{800, 100, 400, 300}, {600, 100}, "past the right: left until its right is the area's"},
      {{-50, 10,  400, 300}, {0, 30},    "above and left of the area: in at its corner"},
      {{100, 100, 400, 700}, {100, 30},  "taller than the area: at its top"},
      {{100, 100, 1200, 700}, {0, 30},   "larger both ways: the area's top-left"},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(FittedTopLeft(c.frame, available), c.fitted) << c.why;
}

} // namespace
} // namespace quibbix
