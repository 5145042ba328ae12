// Conversions between the engine's UTF-8 text and font descriptions and Qt's own.

#include "qt/binding/qt_text.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace quibbix {

QString ToQt(const std::string &utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString &text) { return text.toUtf8().toStdString(); }

QString PlainWindowTitle(const std::string &utf8) {
  // No title is a null one: the platform takes an empty one for a title that already ends with
  // the program's display name, and shows the program's name in its place (see Program).
  if (utf8.empty())
    return QString();
  // A doubled placeholder is shown as one literal "[*]".
  return ToQt(utf8).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

} // namespace

QFont ToQtFont(const FontSpec &wanted) {
  // No name: the application's font, as the toolkit would give an unstyled widget.
  QFont font = wanted.name.empty() ? QApplication::font() : QFont(ToQt(wanted.name));
  if (wanted.size > 0)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.size * kPixelsPerPoint))));
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setStrikeOut(wanted.strikethrough);
  return font;
}

FontSpec FromQtFont(const QFont &font) {
  FontSpec result;
  result.name = FromQt(font.family());
  result.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() / kPixelsPerPoint;
  result.bold = font.bold();
  result.italic = font.italic();
  result.strikethrough = font.strikeOut();
  return result;
}

} // namespace quibbix
