// Makes the desktop icons from the logo: pads the portrait picture onto a transparent square
// and writes one PNG per size into a hicolor icon theme tree. Run by the build.
//
// Usage: quibbix_make_icons LOGO OUTPUT-FOLDER ICON-NAME SIZE...

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The logo centred on a transparent square as wide as its longer side, so no theme stretches it.
QImage Squared(const QImage &logo) {
  const int side = std::max(logo.width(), logo.height());
  QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  painter.drawImage((side - logo.width()) / 2, (side - logo.height()) / 2, logo);
  return square;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv); // image format plugins are found through it
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s LOGO OUTPUT-FOLDER ICON-NAME SIZE...\n", argv[0]);
    return 2;
  }
  const QImage logo(QString::fromLocal8Bit(argv[1]));
  if (logo.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QImage square = Squared(logo);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "not a size: %s\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    const QString path = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // Area-averaged downscaling keeps the small sizes free of jagged edges.
    const QImage icon = square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!out.mkpath(folder) || !icon.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
