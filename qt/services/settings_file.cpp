// The settings file's INI text, read and written as QSettings would, and small files read safely.

#include "qt/services/settings_file.h"

#include <QFile>

#include <string_view>

#include <unistd.h>

#include "engine/encoding.h"
#include "platform/posix/checked_open.h"

namespace quibbix {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  return (c | 0x20) - 'a' + 10;
}

void AppendUtf8(QByteArray &out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(c, bytes) - bytes);
}

// A value as QSettings writes one: optional quotes (around text with ',' ';' '=' or blanks at
// its ends), backslash escapes (C's, \xHEX for a character by number, \OCTAL), a ',' outside
// quotes making a list. The text comes back in UTF-8; nothing for a list.
std::optional<QByteArray> Unescape(const QByteArray &raw) {
  QByteArray out;
  bool quoted = false;
  qsizetype keep = 0; // trailing blanks after this length are cut, unless quoted
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
      ++i;
  };
  skipBlanks();
  bool anyQuote = false;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= raw.size())
        break;
      const char e = raw[i++];
      static const char codes[] = "a\ab\bf\fn\nr\rt\tv\v\"\"?\?''\\\\";
      bool simple = false;
      for (const char *p = codes; *p; p += 2)
        if (*p == e) {
          out += p[1];
          simple = true;
          break;
        }
      if (simple) {
        keep = out.size();
        continue;
      }
      char32_t value = 0;
      if (e == 'x') {
        while (i < raw.size() && IsHex(raw[i]))
          value = (value << 4) + HexValue(raw[i++]);
        AppendUtf8(out, value);
      } else if (e >= '0' && e <= '7') {
        value = e - '0';
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
          value = (value << 3) + (raw[i++] - '0');
        AppendUtf8(out, value);
      }
      keep = out.size();
    } else if (c == '"') {
      ++i;
      quoted = !quoted;
      anyQuote = true;
      if (!quoted)
        skipBlanks();
    } else if (c == ',' && !quoted) {
      return std::nullopt;
    } else {
      out += c;
      ++i;
      if (quoted || (c != ' ' && c != '\t'))
        keep = out.size();
    }
  }
  if (!anyQuote)
    out.truncate(keep);
  return out;
}

// The bytes a written value stands for, by QSettings' "@" forms.
std::optional<QByteArray> Interpret(const QByteArray &text) {
  if (!text.startsWith('@'))
    return text;
  if (text.startsWith("@@"))
    return text.mid(1);
  if (text.startsWith("@String(") && text.endsWith(')'))
    return text.mid(8, text.size() - 9);
  if (text.startsWith("@ByteArray(") && text.endsWith(')')) {
    // Its characters are bytes.
    const QString latin = QString::fromUtf8(text.mid(11, text.size() - 12));
    QByteArray bytes;
    for (const QChar c : latin) {
      if (c.unicode() > 0xFF)
        return std::nullopt;
      bytes += static_cast<char>(c.unicode());
    }
    return bytes;
  }
  return std::nullopt;
}

// value written as QSettings writes text (characters as UTF-8) or, for a byte array, its bytes
// as characters of one byte each.
QByteArray Escape(const QByteArray &value, bool bytes) {
  QByteArray out;
  bool quote = false;
  bool hexBefore = false; // a digit right after \xHEX would be read as part of the number
  const QString text = bytes ? QString::fromLatin1(value) : QString::fromUtf8(value);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == ';' || c == ',' || c == '=')
      quote = true;
    if (hexBefore && c < 0x80 && IsHex(static_cast<char>(c))) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    hexBefore = false;
    switch (c) {
    case '\a':
      out += "\\a";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\v':
      out += "\\v";
      break;
    case '"':
    case '\\':
      out += '\\';
      out += static_cast<char>(c);
      break;
    default:
      if (c <= 0x1F || (c >= 0x7F && bytes)) {
        out += "\\x" + QByteArray::number(c, 16);
        hexBefore = true;
      } else {
        // A character beyond the first plane is two units: both go into its UTF-8.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        out += text.mid(i, pair ? 2 : 1).toUtf8();
        i += pair;
      }
    }
  }
  if (!bytes && out.startsWith('@'))
    out.prepend('@');
  if (bytes)
    out = "@ByteArray(" + out + ")";
  if (quote || out.startsWith(' ') || out.endsWith(' '))
    out = '"' + out + '"';
  return out;
}

struct Line {
  qsizetype start = 0, end = 0; // end excludes the line break
};

QList<Line> Lines(const QByteArray &file) {
  QList<Line> lines;
  qsizetype start = 0;
  while (start < file.size()) {
    qsizetype end = file.indexOf('\n', start);
    if (end < 0)
      end = file.size();
    qsizetype text = end;
    if (text > start && file[text - 1] == '\r')
      --text;
    lines.push_back({start, text});
    start = end + 1;
  }
  return lines;
}

// The section a line opens, or nothing when it opens none.
std::optional<QByteArray> Section(const QByteArray &line) {
  const QByteArray trimmed = line.trimmed();
  if (!trimmed.startsWith('[') || !trimmed.endsWith(']'))
    return std::nullopt;
  return trimmed.mid(1, trimmed.size() - 2);
}

// Where key is set in [General]: the last line that sets it (QSettings lets the last win), and
// the header line of [General]; -1 for either that is missing. Lines before any header are in
// [General] too.
struct Place {
  qsizetype keyLine = -1, header = -1;
};

Place Find(const QByteArray &file, const QList<Line> &lines, const QByteArray &key) {
  Place place;
  bool general = true;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QByteArray line = file.mid(lines[n].start, lines[n].end - lines[n].start);
    if (const std::optional<QByteArray> section = Section(line)) {
      general = *section == "General";
      if (general && place.header < 0)
        place.header = n;
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (general && equals > 0 && line.left(equals).trimmed() == key)
      place.keyLine = n;
  }
  return place;
}

} // namespace

std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 limit) {
  const CheckedOpen opened = OpenIfRegular(QFile::encodeName(path).toStdString());
  if (opened.fd < 0)
    return std::nullopt;
  std::optional<QByteArray> bytes;
  if (opened.info.st_size <= limit) {
    QByteArray read(limit + 1, Qt::Uninitialized);
    qsizetype got = 0;
    ssize_t n = 0;
    while (got < read.size() && (n = ::read(opened.fd, read.data() + got, read.size() - got)) > 0)
      got += n;
    if (n >= 0 && got <= limit)
      bytes = read.left(got);
  }
  close(opened.fd);
  return bytes;
}

std::optional<QByteArray> GeneralValue(const QByteArray &file, const QByteArray &key) {
  const QList<Line> lines = Lines(file);
  const Place place = Find(file, lines, key);
  if (place.keyLine < 0)
    return std::nullopt;
  const Line &line = lines[place.keyLine];
  const QByteArray text = file.mid(line.start, line.end - line.start);
  const std::optional<QByteArray> value = Unescape(text.mid(text.indexOf('=') + 1));
  if (!value)
    return std::nullopt;
  return Interpret(*value);
}

QByteArray WithGeneralValue(const QByteArray &file, const QByteArray &key,
                            const QByteArray &value) {
  const QByteArray setting =
      key + '=' +
      Escape(value, !IsValidUtf8(std::string_view(value.constData(),
                                                  static_cast<std::size_t>(value.size()))));
  const QList<Line> lines = Lines(file);
  const Place place = Find(file, lines, key);
  QByteArray out = file;
  if (!out.isEmpty() && !out.endsWith('\n'))
    out += '\n';
  if (place.keyLine >= 0) {
    const Line &line = lines[place.keyLine];
    out.replace(line.start, line.end - line.start, setting);
  } else if (place.header >= 0) {
    const Line &header = lines[place.header];
    const qsizetype after = out.indexOf('\n', header.end) + 1;
    out.insert(after, setting + '\n');
  } else {
    out.prepend("[General]\n" + setting + '\n' + (out.isEmpty() ? "" : "\n"));
  }
  return out;
}

} // namespace quibbix
