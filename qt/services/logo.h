#pragma once
// The product's logo, built into the program as a Qt resource.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace quibbix {

// The 867 x 1200 logo picture; with a size, stretched to that size for a screen of the given
// pixel ratio. The JPEG decoder then scales while it decodes, which keeps the splash quick to
// open and its picture crisp.
QPixmap LogoPixmap(const QSize &shown = QSize(), qreal devicePixelRatio = 1);

// The application's id: the name of its desktop entry, which the desktop matches its windows to,
// and the name the installed icon theme knows its icon by.
inline constexpr const char *kApplicationId = "org.quibbix.quibbix";

// The program's icon for window managers and task bars: the icon theme's, as installed with the
// program, or where none is installed the logo centred on a transparent square.
QIcon ProgramIcon();

} // namespace quibbix
