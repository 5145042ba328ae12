#pragma once
// The windows' layout unit: positions and sizes are given in twips and drawn as pixels.

#include <QRect>

namespace quibbix {

// Layout is given in twips; the windows are drawn at 96 dots per inch, 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}
// A rectangle given in twips, in pixels.
inline QRect TwipsRect(const QRect &twips) {
  return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace quibbix
