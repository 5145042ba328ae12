// Loads the logo from the program's resources.

#include "qt/services/logo.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

// The resource lives in a static library, where nothing would pull its registration in;
// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterLogoResource() { Q_INIT_RESOURCE(logo); }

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

QIcon ProgramIcon() {
  const QString name = QLatin1String(kApplicationId);
  if (QIcon::hasThemeIcon(name))
    return QIcon::fromTheme(name);
  // One square drawn large enough for task bars; the icon scales it down for smaller places.
  constexpr int kSide = 256;
  const QPixmap logo = LogoPixmap(QSize(867, 1200).scaled(kSide, kSide, Qt::KeepAspectRatio));
  QPixmap square(kSide, kSide);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  painter.drawPixmap((kSide - logo.width()) / 2, (kSide - logo.height()) / 2, logo);
  painter.end();
  return QIcon(square);
}

} // namespace quibbix
