// The zoom steps over the joke panel's font.

#include <gtest/gtest.h>

#include "engine/zoom.h"

namespace quibbix {
namespace {

TEST(ZoomTest, StepsFollowTheFontChoosersSizesAndStopAtTheEnds) {
  // clang-format off
  const struct { double size, up, down; } cases[] = {
      {18, 20, 16},
      {28, 36, 26},
      {13, 14, 12},   // a size the chooser does not offer steps to its neighbours
      {72, 72, 48},   // the largest stays
      { 6,  7,  6},   // and so does the smallest
      {100, 100, 72},
      { 3,  6,  3},
  };
  // clang-format on
  for (const auto &c : cases) {
    EXPECT_EQ(Zoom::StepUp(c.size), c.up) << c.size;
    EXPECT_EQ(Zoom::StepDown(c.size), c.down) << c.size;
  }
}

TEST(ZoomTest, CommandsChangeOnlyThePanelFontsSize) {
  Label panel;
  panel.SetFont({"Liberation Serif", 11, true, true, false});
  Zoom zoom(panel);
  zoom.zoomInItem.Click();
  EXPECT_EQ(panel.Font(), (FontSpec{"Liberation Serif", 12, true, true, false}));
  zoom.zoomOutItem.Click();
  zoom.zoomOutItem.Click();
  EXPECT_EQ(panel.Font().size, 10);
  zoom.normalSizeItem.Click();
  EXPECT_EQ(panel.Font(), (FontSpec{"Liberation Serif", 18, true, true, false}));
}

} // namespace
} // namespace quibbix
