#pragma once
// The product's logo, built into the program as a Qt resource.

#include <QPixmap>
#include <QSize>

namespace quibbix {

// The 867 x 1200 logo picture; with a size, stretched to that size for a screen of the given
// pixel ratio. The JPEG decoder then scales while it decodes, which keeps the splash quick to
// open and its picture crisp.
QPixmap LogoPixmap(const QSize &shown = QSize(), qreal devicePixelRatio = 1);

} // namespace quibbix
