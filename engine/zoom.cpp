// The zoom steps over the joke panel's font.

#include "engine/zoom.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quibbix {

namespace {

// The sizes a font chooser offers, in points.
constexpr std::array<double, 18> kSteps{6,  7,  8,  9,  10, 11, 12, 14, 16,
                                        18, 20, 22, 24, 26, 28, 36, 48, 72};

} // namespace

Zoom::Zoom(Label &panel)
    : InCommand([this] { In(); }), OutCommand([this] { Out(); }), ResetCommand([this] { Reset(); }),
      zoomInItem("Zoom In", &InCommand), zoomOutItem("Zoom Out", &OutCommand),
      normalSizeItem("Normal Size", &ResetCommand), panel_(panel) {}

// Finds the first step strictly greater than size, so a size between steps works too: 18 gives 20,
// 13 gives 14, and 72 stays 72.
double Zoom::StepUp(double size) {
  const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), size);
  return next == kSteps.end() ? size : *next;
}

// The element before the first step not less than size is the largest smaller one: 18 gives 16, 13
// gives 12, and 6 stays 6.
double Zoom::StepDown(double size) {
  const auto at = std::lower_bound(kSteps.begin(), kSteps.end(), size);
  return at == kSteps.begin() ? size : *std::prev(at);
}

void Zoom::In() { SetSize(StepUp(panel_.Font().size)); }
void Zoom::Out() { SetSize(StepDown(panel_.Font().size)); }
void Zoom::Reset() { SetSize(kDesignSize); }

void Zoom::SetSize(double size) {
  // Copying the whole font first keeps its other fields; the callback runs after SetFont, so it
  // finds the new size.
  FontSpec font = panel_.Font();
  font.size = size;
  panel_.SetFont(font);
  if (changed_)
    changed_();
}

} // namespace quibbix
