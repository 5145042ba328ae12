#pragma once
// Quibbix's settings file: a small INI file of the kind Qt's QSettings reads and writes
// ("[General]", then "key=value" lines), read and written here so that a huge, damaged or odd
// file can cost neither memory nor time, and a link in its place can never be followed to
// anything but a plain file.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quibbix {

// A settings file holds a few lines; anything larger is not one of ours and is never read whole.
inline constexpr qint64 kMaxSettingsBytes = 64 * 1024;

// The bytes of the plain file at path (a link to one is followed), when it holds at most limit
// bytes; nothing when it is missing, unreadable, not a plain file (it is never opened in a way
// that could block) or larger.
std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 limit = kMaxSettingsBytes);

// The value of key in the [General] group of an INI file's text, as bytes: a text value in
// UTF-8, a byte-array value ("@ByteArray(...)") as its bytes. Nothing when the key is missing
// or its value is of another kind (a list, any other "@" form).
std::optional<QByteArray> GeneralValue(const QByteArray &file, const QByteArray &key);

// The INI file's text with key in [General] set to value: a text value when value is UTF-8,
// else a byte-array value, escaped as QSettings does. Every other line stays as it was.
QByteArray WithGeneralValue(const QByteArray &file, const QByteArray &key, const QByteArray &value);

} // namespace quibbix
