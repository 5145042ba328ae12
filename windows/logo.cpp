// Loads the logo from the program's resources.

#include "windows/logo.h"

#include <QImage>
#include <QImageReader>
#include <QString>

// The resource lives in a static library, where nothing would pull its registration in;
// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterLogoResource() { Q_INIT_RESOURCE(windows); }

namespace quibbix {

QPixmap LogoPixmap(const QSize &shown, qreal devicePixelRatio) {
  static const bool registered = (RegisterLogoResource(), true);
  (void)registered;
  QImageReader reader(QStringLiteral(":/quibbix/logo.jpg"));
  if (shown.isValid())
    reader.setScaledSize(shown * devicePixelRatio);
  QPixmap pixmap = QPixmap::fromImage(reader.read());
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

} // namespace quibbix
