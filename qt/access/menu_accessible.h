#pragma once
// How assistive technology sees the program's menus.

namespace quibbix {

// Has assistive technology see every menu and its items as Qt does, except that a checkable item
// is a check box, which a screen reader says is checked or not checked in both states: Qt 6.4's
// bridge passes an item's checked state on but not that it can be checked, so an item that is off
// sounds like a plain command. Installed once, before any menu is asked for its items.
void InstallMenuAccessible();

} // namespace quibbix
