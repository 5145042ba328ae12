#pragma once
// The product's logo, built into the program as a Qt resource.

#include <QPixmap>

namespace quibbix {

// The 867 x 1200 logo picture.
QPixmap LogoPixmap();

} // namespace quibbix
