#pragma once
// How assistive technology sees the program's lists.

namespace quibbix {

// Has assistive technology see every PickList as a list of its rows, in which only the list that
// has the focus has a focused row, its current one; the first list installs it.
void InstallListAccessible();

} // namespace quibbix
