#pragma once
// Conversions between the engine's text and fonts and Qt's: UTF-8 and QString, window titles,
// point sizes and Qt fonts.

#include <QFont>
#include <QString>

#include <string>

#include "engine/encoding.h"
#include "engine/model.h"

namespace quibbix {

QString ToQt(const std::string &utf8);
std::string FromQt(const QString &text);
// A window title shown exactly as given: Qt treats "[*]" as the modified-marker placeholder.
// An empty one stays empty in the title bar too.
QString PlainWindowTitle(const std::string &utf8);

// Font sizes are in points at 96 dots per inch, so they match the pixel layout on any screen.
QFont ToQtFont(const FontSpec &wanted);
FontSpec FromQtFont(const QFont &font);

// The engine's tests of direction marks, for one UTF-16 unit (every mark is a single one).
inline bool IsDirectionMark(QChar c) { return IsDirectionMark(char32_t{c.unicode()}); }
inline bool IsDirectionalFormatting(QChar c) {
  return IsDirectionalFormatting(char32_t{c.unicode()});
}

} // namespace quibbix
