#pragma once
// Conversions between the engine's text and fonts and Qt's: UTF-8 and QString, window titles,
// point sizes and Qt fonts.

#include <QFont>
#include <QString>

#include <string>

#include "engine/model.h"

namespace quibbix {

QString ToQt(const std::string &utf8);
std::string FromQt(const QString &text);
// A window title shown exactly as given: Qt treats "[*]" as the modified-marker placeholder.
QString PlainWindowTitle(const std::string &utf8);

// Font sizes are in points at 96 dots per inch, so they match the pixel layout on any screen.
QFont ToQtFont(const FontSpec &wanted);
FontSpec FromQtFont(const QFont &font);

// The invisible marks that set the direction of text: embeddings, overrides and isolates.
inline bool IsDirectionMark(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace quibbix
