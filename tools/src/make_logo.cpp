// Draws the Quibbix logo, a laughing face above an open book, and writes it as the 867 x 1200
// JPEG that the windows build in as a resource. Run through tools/make-logo.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Paints the picture in memory with one painter and then encodes it. The background has to come
// first because it fills the whole image; the face ends near y = 775 and the book starts near 795,
// so those two do not cover each other. Each drawing step sets the pen and brush it needs and
// leaves them changed for the next. Coordinates are pixels, with y growing downwards.
constexpr int kWidth = 867;
constexpr int kHeight = 1200;

void DrawBackground(QPainter &p) {
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(20, 24, 96));
  sky.setColorAt(1, QColor(70, 20, 110));
  p.fillRect(0, 0, kWidth, kHeight, sky);
  // Sparkles scattered around the face.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 240, 160));
  const QPointF sparkles[] = {{110, 140}, {760, 190}, {90, 560}, {790, 600}, {430, 70}};
  for (const QPointF &c : sparkles) {
    QPainterPath star;
    // Eight corners 45 degrees apart, alternating between radius 30 and 9, make a four-pointed
    // star. Around (110, 140) the first is (140, 140) and the second about (116.4, 146.4).
    for (int i = 0; i < 8; ++i) {
      const double r = i % 2 ? 9 : 30;
      const double a = i * M_PI / 4;
      const QPointF point(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
      i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    p.drawPath(star);
  }
}

void DrawBook(QPainter &p) {
  const double top = 800, spine = kWidth / 2.0;
  // side mirrors the page about the spine at x = 433.5, so the outer edges fall at 53.5 and 813.5.
  for (int side : {-1, 1}) {
    QPainterPath page;
    page.moveTo(spine, top + 40);
    page.cubicTo(spine + side * 120, top - 10, spine + side * 260, top, spine + side * 380, top);
    page.lineTo(spine + side * 380, top + 280);
    page.cubicTo(spine + side * 260, top + 280, spine + side * 120, top + 270, spine, top + 320);
    page.closeSubpath();
    // Set anew for each page, since the text lines below change the pen.
    p.setPen(QPen(QColor(120, 70, 30), 8));
    p.setBrush(QColor(250, 244, 225));
    p.drawPath(page);
    // Lines of text on the page.
    p.setPen(QPen(QColor(170, 160, 140), 7, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 5; ++line) {
      // Lines run from y = 860 to 1028 at the outer end. The inner end is 20 lower on the first
      // line but only 12 on the last, so the slope eases down the page.
      const double y = top + 60 + line * 42;
      p.drawLine(QPointF(spine + side * 60, y + 20 - line * 2), QPointF(spine + side * 330, y));
    }
  }
  // Drawn after both pages to cover the seam where their outlines meet.
  p.setPen(QPen(QColor(120, 70, 30), 10, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(spine, top + 40), QPointF(spine, top + 320));
}

void DrawFace(QPainter &p) {
  const QPointF centre(kWidth / 2.0, 470);
  const double radius = 300;
  // The highlight sits up and to the left. The far rim is about 442 from it, beyond the gradient's
  // 420, and keeps the last colour.
  QRadialGradient skin(centre - QPointF(90, 110), radius * 1.4);
  skin.setColorAt(0, QColor(255, 238, 120));
  skin.setColorAt(1, QColor(250, 180, 20));
  p.setPen(QPen(QColor(180, 100, 10), 10));
  p.setBrush(skin);
  p.drawEllipse(centre, radius, radius);

  // Eyes squeezed shut with laughter.
  p.setPen(QPen(QColor(70, 35, 10), 22, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (int side : {-1, 1}) {
    const QRectF eye(centre.x() + side * 110 - 65, centre.y() - 120, 130, 100);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock; 20 to 160
    // degrees is the upper arch.
    p.drawArc(eye, 20 * 16, 140 * 16);
  }
  // Rosy cheeks.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 110, 90, 140));
  for (int side : {-1, 1})
    p.drawEllipse(QPointF(centre.x() + side * 190, centre.y() + 20), 55, 35);

  // A wide open laugh with a tongue.
  QPainterPath mouth;
  mouth.moveTo(centre.x() - 170, centre.y() + 30);
  mouth.cubicTo(centre.x() - 150, centre.y() + 250, centre.x() + 150, centre.y() + 250,
                centre.x() + 170, centre.y() + 30);
  mouth.closeSubpath();
  p.setPen(QPen(QColor(70, 35, 10), 10));
  p.setBrush(QColor(120, 20, 30));
  p.drawPath(mouth);
  p.save();
  // The mouth reaches down to y = 665 and the tongue to 730, so the clip cuts the tongue off at
  // the lip. Without the restore below, the clip would also hide the tears.
  p.setClipPath(mouth);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 100, 110));
  p.drawEllipse(QPointF(centre.x(), centre.y() + 200), 100, 60);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(centre.x() - 170, centre.y() + 30, 340, 30));
  p.restore();

  // Tears of joy.
  p.setPen(QPen(QColor(40, 110, 200), 5));
  p.setBrush(QColor(120, 200, 255));
  for (int side : {-1, 1}) {
    QPainterPath tear;
    const QPointF tip(centre.x() + side * 200, centre.y() - 60);
    tear.moveTo(tip);
    tear.cubicTo(tip + QPointF(side * 45, 60), tip + QPointF(side * 40, 110),
                 tip + QPointF(0, 110));
    tear.cubicTo(tip + QPointF(-side * 40, 110), tip + QPointF(-side * 35, 60), tip);
    p.drawPath(tear);
  }
}

} // namespace

int main(int argc, char *argv[]) {
  // Checked before Qt takes its own options out of argv, so an extra Qt option also ends in the
  // usage text. Usage errors exit with 2, a failed write with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  // The pixels start uninitialised; the background fill gives each of them a value.
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawBackground(painter);
  DrawFace(painter);
  DrawBook(painter);
  painter.end();

  // The format is named here, so the path's suffix does not choose it.
  QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
  writer.setQuality(88);
  if (!writer.write(image)) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
