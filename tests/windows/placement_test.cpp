// Fitting a window's frame into a screen's available area.

#include <gtest/gtest.h>

#include "qt/windows/placement.h"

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

TEST(PlacementTest, ACompanionGoesBesideItsOwnerWhereverTheRoomIs) {
  const QSize frame(562, 445); // the Find window with a window manager's frame
  const QSize minimum(360, 240);
  // clang-format off
  const struct {
    QRect owner;
    QRect available;
    QRect placed;
    const char *why;
  } cases[] = {
      {{0, 0, 770, 605}, {0, 0, 1920, 1080}, {778, 0, 562, 445},   "room to the right"},
      {{0, 0, 770, 605}, {0, 0, 1280, 1200}, {0, 613, 562, 445},   "room below only"},
      {{31, 31, 770, 605}, {0, 0, 1280, 1024}, {809, 31, 471, 445}, "narrowed to the right"},
      {{0, 0, 1000, 605}, {0, 0, 1280, 900}, {0, 613, 562, 287},   "shortened below"},
      {{0, 0, 1100, 800}, {0, 0, 1280, 1024}, {718, 0, 562, 445},  "no room: at the right edge"},
      {{0, 0, 1100, 800}, {0, 30, 1280, 994}, {718, 30, 562, 445}, "and below a top panel"},
      {{0, 700, 770, 300}, {0, 0, 1280, 1024}, {778, 579, 502, 445}, "up from the foot"},
      {{0, 0, 640, 480},  {0, 0, 640, 480},   {78, 0, 562, 445},    "over an owner filling it"},
      {{0, 0, 533, 400},  {0, 0, 533, 400},   {0, 0, 533, 400},     "all of a smaller area"},
      {{-40, -30, 770, 605}, {0, 0, 800, 600}, {238, 0, 562, 445},  "an owner hanging off it"},
  };
  // clang-format on
  for (const auto &c : cases) {
    const QRect placed = PlaceBeside(c.owner, frame, c.available, 8, minimum);
    EXPECT_EQ(placed, c.placed) << c.why;
    EXPECT_TRUE(c.available.contains(placed)) << c.why;
  }
}

// The main window's design, 768 x 580 with its menu bar, with a window manager's frame of 1 px
// at the sides and foot and a 24 px title bar, and scroll bars 16 px wide.
TEST(PlacementTest, AWindowLargerThanTheAreaFitsItFrameAndScrollBarsIncluded) {
  const QSize design(768, 580);
  const QMargins frame(1, 24, 1, 1);
  // clang-format off
  const struct {
    QRect available;
    QSize client;
    const char *why;
  } cases[] = {
      {{0, 0, 1280, 1024}, {768, 580}, "fits: the design size"},
      {{0, 0, 770, 605},   {768, 580}, "fits exactly, frame and all"},
      {{0, 0, 800, 600},   {784, 575}, "too low by 5: as high as fits, a vertical bar beside"},
      {{0, 0, 769, 605},   {767, 580}, "too narrow by 1: all the room, scrolled both ways"},
      {{0, 0, 640, 480},   {638, 455}, "too small both ways: all of the area"},
      {{0, 30, 640, 482},  {638, 457}, "a panel across the top"},
      {{0, 0, 1000, 400},  {784, 375}, "wide but low: the vertical bar only"},
  };
  // clang-format on
  for (const auto &c : cases) {
    const QSize client = FittedClientSize(design, frame, c.available, 16);
    EXPECT_EQ(client, c.client) << c.why;
    const QSize outer = client.grownBy(frame);
    EXPECT_TRUE(outer.width() <= c.available.width() && outer.height() <= c.available.height())
        << c.why << ": the frame ends on the screen";
  }
}

} // namespace
} // namespace quibbix
