#pragma once
// Zoom: the joke panel's font made larger or smaller in the steps a font chooser offers, or back
// to the size the panel is designed in. Only the size changes; the face the user chose stays.

#include <functional>

#include "engine/model.h"

namespace quibbix {

class Zoom {
public:
  // The size the panel is designed in, which Normal Size returns to.
  static constexpr double kDesignSize = 18;

  explicit Zoom(Label &panel);
  Zoom(const Zoom &) = delete;
  Zoom &operator=(const Zoom &) = delete;

  // The next size up or down the steps from the panel's size now; at either end, no change.
  void In();
  void Out();
  void Reset();
  // Called after each change of size.
  void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  // The step after size upward (or downward), or size itself past the end.
  static double StepUp(double size);
  static double StepDown(double size);

  const Command InCommand, OutCommand, ResetCommand;
  MenuItem zoomInItem, zoomOutItem, normalSizeItem;

private:
  void SetSize(double size);
  Label &panel_;
  std::function<void()> changed_;
};

} // namespace quibbix
