#pragma once
// A font as the windows name it: the engine's controls hold one, and the font chooser answers
// with one.

#include <string>

namespace quibbix {

struct FontSpec {
  std::string name;
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool strikethrough = false;
  bool operator==(const FontSpec &) const = default;
};

} // namespace quibbix
