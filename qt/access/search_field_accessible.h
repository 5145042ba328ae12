#pragma once
// How assistive technology sees the program's search fields.

namespace quibbix {

// Has assistive technology see every SearchField as Qt's line edit whose text is one run of
// attributes, so a screen reader reads it to the last character; the first one installs it.
void InstallSearchFieldAccessible();

} // namespace quibbix
