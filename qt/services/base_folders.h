#pragma once
// Where Quibbix keeps its files: the XDG base folders, as their rules read.

#include <QString>

namespace quibbix {

// $XDG_CONFIG_HOME, or ~/.config where it is unset, empty or not an absolute path (the rules
// say to ignore a relative one, which would put the files wherever the program was started).
QString ConfigHome();
// $XDG_DATA_HOME, or ~/.local/share, by the same rule.
QString DataHome();

} // namespace quibbix
