// Loads the logo from the program's resources.

#include "windows/logo.h"

#include <QString>

// The resource lives in a static library, where nothing would pull its registration in;
// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterLogoResource() { Q_INIT_RESOURCE(windows); }

namespace quibbix {

QPixmap LogoPixmap() {
  static const bool registered = (RegisterLogoResource(), true);
  (void)registered;
  return QPixmap(QStringLiteral(":/quibbix/logo.jpg"));
}

} // namespace quibbix
