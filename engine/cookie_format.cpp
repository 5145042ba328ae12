// The cookie format: the strfile index, the delimiter lines and what a cookie shows.

#include "engine/cookie_format.h"

#include <algorithm>
#include <utility>

#include "engine/byte_scan.h"

namespace quibbix {

namespace {

constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kOffsetBytes = 4;
constexpr std::size_t kTabColumns = 8;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// What the byte c is to a scan of lines that ends them at LF, CR LF or a lone CR: the LF of a
// CR LF (nothing more to do), a line end, or text. afterCr carries a CR from one byte to the next.
enum class LineByte { RestOfCrLf, LineEnd, Text };
LineByte TakeLineByte(char c, bool &afterCr) {
  const bool crBefore = std::exchange(afterCr, false);
  if (crBefore && c == '\n')
    return LineByte::RestOfCrLf;
  if (!IsLineEnd(c))
    return LineByte::Text;
  afterCr = c == '\r';
  return LineByte::LineEnd;
}
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::optional<CookieIndex> ParseCookieIndex(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes)
    return std::nullopt;
  CookieIndex index;
  index.version = BigEndian32(bytes, 0);
  index.count = BigEndian32(bytes, 4);
  index.flags = BigEndian32(bytes, 16);
  index.delimiter = bytes[20];
  if (index.version != 1 && index.version != 2)
    return std::nullopt;
  // A delimiter must be a character a line can hold on its own.
  if (index.delimiter == '\0' || IsLineEnd(index.delimiter))
    return std::nullopt;
  const std::uint64_t expected =
      kHeaderBytes + kOffsetBytes * (static_cast<std::uint64_t>(index.count) + 1);
  if (bytes.size() != expected)
    return std::nullopt;
  for (std::size_t at = kHeaderBytes; at < bytes.size(); at += kOffsetBytes)
    index.textSize = std::max(index.textSize, BigEndian32(bytes, at));
  return index;
}

std::optional<CookieIndex> ReadCookieIndex(TextFileSource &files, const std::string &textPath) {
  OpenResult opened = files.Open(textPath + kCookieIndexSuffix);
  if (!opened.stream)
    return std::nullopt;
  // The header says how long the whole index is; one byte more tells a longer file apart. What
  // it says is only believed as far as the file bears it out: the bytes are read a piece at a
  // time, so a header that claims millions of cookies costs no more than the file is long.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string bytes;
  std::uint64_t want = kHeaderBytes;
  while (bytes.size() < want) {
    const std::size_t have = bytes.size();
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(want - have, kPiece));
    bytes.resize(have + piece);
    const long got = opened.stream->Read(bytes.data() + have, piece);
    bytes.resize(have + static_cast<std::size_t>(std::max(got, 0L)));
    if (got <= 0)
      break;
    if (have < kHeaderBytes && bytes.size() >= kHeaderBytes && want == kHeaderBytes) {
      const std::uint64_t count = BigEndian32(bytes, 4);
      // No text under the loader's size limit has more cookies than bytes.
      if (count > (std::uint64_t{1} << 26))
        return std::nullopt;
      want = kHeaderBytes + kOffsetBytes * (count + 1) + 1;
    }
  }
  return ParseCookieIndex(bytes);
}

void CookieEvidenceScan::Take(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && !decided_;) {
    if (const LineByte byte = TakeLineByte(text[i], afterCr_); byte != LineByte::Text) {
      if (byte == LineByte::LineEnd)
        EndLine();
      ++i;
      continue;
    }
    if (line_ == Line::Text || line_ == Line::Indented) {
      // Nothing later in the line can change what it is: on to its end, NULs and all.
      const std::size_t lf = std::min(text.find('\n', i), text.size());
      const std::size_t cr = text.substr(i, lf - i).find('\r');
      i = cr == std::string_view::npos ? lf : i + cr;
      continue;
    }
    // The rest of the line; a NUL stops the run and is taken as text.
    std::size_t end = SpanWithout(text, i, '\n', '\r', '\n');
    end += end == i;
    Extend(text.substr(i, end - i));
    i = end;
  }
}

void CookieEvidenceScan::Extend(std::string_view piece) {
  const auto blanks = [](std::string_view s) { return s.find_first_not_of(" \t") == s.npos; };
  switch (line_) {
  case Line::Empty:
    if (piece == std::string_view(&kCookieDelimiter, 1))
      line_ = Line::Delimiter;
    else if (piece[0] == ' ' || piece[0] == '\t')
      line_ = blanks(piece) ? Line::Blank : Line::Indented;
    else
      line_ = Line::Text;
    break;
  case Line::Delimiter:
    line_ = Line::Text;
    break;
  case Line::Blank:
    line_ = blanks(piece) ? Line::Blank : Line::Indented;
    break;
  case Line::Indented:
  case Line::Text:
    break;
  }
}

void CookieEvidenceScan::EndLine() {
  const Line line = std::exchange(line_, Line::Empty);
  if (line == Line::Empty || line == Line::Blank)
    return;
  const bool delimiter = line == Line::Delimiter;
  if (delimiter) {
    delimiters_ = std::min(delimiters_ + 1, 2);
    if (delimiters_ == 2 || !textBefore_ || indentedFirst_)
      decided_ = true;
  } else if (line == Line::Indented && delimiters_ == 0) {
    indentedFirst_ = true;
  }
  textBefore_ = true;
  lastIsDelimiter_ = delimiter;
}

void CookieEvidenceScan::Finish() {
  if (line_ != Line::Empty)
    EndLine();
  finished_ = true;
}

std::size_t CookieSplitter::Take(std::string_view text, std::vector<std::string> &out,
                                 std::size_t maxCookies) {
  std::size_t i = 0;
  while (i < text.size() && out.size() < maxCookies) {
    if (const LineByte byte = TakeLineByte(text[i], afterCr_); byte != LineByte::Text) {
      if (byte == LineByte::LineEnd)
        LineEnd(out);
      ++i;
      continue;
    }
    // The rest of the line; a NUL stops the run and is dropped.
    const std::size_t end = SpanWithout(text, i, '\n', '\r', '\n');
    if (end == i) {
      ++i;
      continue;
    }
    const std::string_view run = text.substr(i, end - i);
    line_.append(run.substr(0, max_ - std::min(max_, line_.size())));
    lineLength_ += run.size();
    i = end;
  }
  return i;
}

void CookieSplitter::LineEnd(std::vector<std::string> &out) {
  if (lineLength_ == 1 && line_[0] == delimiter_) {
    EndCookie(out);
    return;
  }
  if (lines_ > 0 && cookie_.size() < max_)
    cookie_ += '\n';
  cookie_.append(line_, 0, max_ - std::min(max_, cookie_.size()));
  if (blank_)
    blank_ = line_.find_first_not_of(" \t") == std::string::npos;
  ++lines_;
  line_.clear();
  lineLength_ = 0;
}

void CookieSplitter::EndCookie(std::vector<std::string> &out) {
  if (!blank_)
    out.push_back(std::move(cookie_));
  cookie_.clear();
  line_.clear();
  lineLength_ = 0;
  lines_ = 0;
  blank_ = true;
}

void CookieSplitter::Finish(std::vector<std::string> &out) {
  if (lineLength_ > 0)
    LineEnd(out);
  EndCookie(out);
}

void Rot13(std::string &bytes) {
  for (char &c : bytes) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  }
}

namespace {

// Controls a terminal acts on rather than prints: the bell, colour codes, stray bytes of old
// mail. Tab and backspace are laid out, and line ends are no control here.
bool IsTerminalControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\b' && c != '\n' && c != '\0') || c == 0x7F;
}

bool HoldsTerminalControl(std::string_view text) {
  // Tabs and backspaces are the controls cookies hold; the scan skips past them.
  for (std::size_t at = 0; (at = ControlFree(text, at)) < text.size(); ++at)
    if (IsTerminalControl(static_cast<unsigned char>(text[at])))
      return true;
  return false;
}

// The text without its terminal controls. An escape sequence (ESC [, its parameters and its
// final letter, as in the colour codes "\x1b[32m" and "\x1b[m") goes whole, so none of it shows;
// of one left unfinished only the ESC goes, so no text is lost to it.
std::string WithoutTerminalControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The text up to the next control goes as it is.
    const std::size_t stop = ControlFree(text, i);
    out.append(text.substr(i, stop - i));
    if (stop == text.size())
      break;
    i = stop;
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsTerminalControl(c)) {
      out += text[i];
      continue;
    }
    if (c != 0x1B || i + 1 >= text.size() || text[i + 1] != '[')
      continue;
    std::size_t end = i + 2;
    while (end < text.size() && text[end] >= 0x30 && text[end] <= 0x3F) // parameters
      ++end;
    while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) // intermediates
      ++end;
    if (end < text.size() && text[end] >= 0x40 && text[end] <= 0x7E) // the final letter
      i = end;
  }
  return out;
}

} // namespace

bool NeedsLayout(std::string_view text) {
  // Backspaces and tabs are controls too; NUL is none, as a cookie holds none.
  return ControlFree(text, 0) < text.size();
}

bool IsEastAsianWide(char32_t c) {
  // The wide and fullwidth blocks, first to last.
  // clang-format off
  static constexpr struct { char32_t first, last; } kWide[] = {
      {0x1100, 0x115F},   // hangul leading jamo
      {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK symbols and punctuation
      {0x3041, 0x33FF},   // hiragana, katakana, bopomofo, hangul compatibility jamo, CJK letters
      {0x3400, 0x4DBF},   // CJK extension A
      {0x4E00, 0x9FFF},   // CJK unified ideographs
      {0xA000, 0xA4CF},   // Yi
      {0xA960, 0xA97F},   // hangul jamo extended A
      {0xAC00, 0xD7A3},   // hangul syllables
      {0xF900, 0xFAFF},   // CJK compatibility ideographs
      {0xFE10, 0xFE19},   // vertical forms
      {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
      {0xFF00, 0xFF60},   // fullwidth forms
      {0xFFE0, 0xFFE6},   // fullwidth signs
      {0x1F300, 0x1F64F}, // pictographs and emoticons
      {0x1F900, 0x1F9FF}, // supplemental pictographs
      {0x20000, 0x2FFFD}, // CJK extensions B to F
      {0x30000, 0x3FFFD}, // CJK extension G on
  };
  // clang-format on
  for (const auto &range : kWide)
    if (c >= range.first && c <= range.last)
      return true;
  return false;
}

namespace {

// The columns the UTF-8 run takes on a terminal: one a character, two an East Asian wide one.
std::size_t ColumnsOf(std::string_view run) {
  // Most runs are ASCII: a column a byte.
  if (AsciiPrefix(run, 0) == run.size())
    return run.size();
  // Characters before U+1100 (lead bytes below E1) are never wide: a column a character.
  std::size_t characters = 0;
  bool mayBeWide = false;
  for (const char byte : run) {
    const auto b = static_cast<unsigned char>(byte);
    characters += !IsContinuation(b);
    mayBeWide |= b >= 0xE1;
  }
  if (!mayBeWide)
    return characters;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const auto lead = static_cast<unsigned char>(run[i]);
    if (IsContinuation(lead))
      continue;
    ++columns;
    // Only characters of three or four bytes can be wide.
    if (lead >= 0xE0 && i + 2 < run.size()) {
      const bool four = lead >= 0xF0 && i + 3 < run.size();
      char32_t c = four ? lead & 0x07u : lead & 0x0Fu;
      for (std::size_t k = 1; k <= (four ? 3u : 2u); ++k)
        c = (c << 6) | (static_cast<unsigned char>(run[i + k]) & 0x3Fu);
      columns += IsEastAsianWide(c);
    }
  }
  return columns;
}

// Tabs to spaces, a run between tabs and line ends at a time: the common case, no backspaces.
std::string ExpandTabs(std::string_view utf8) {
  // Without a tab (or a NUL, which goes) nothing changes, and no column needs counting.
  if (SpanWithout(utf8, 0, '\t', '\t', '\t') == utf8.size())
    return std::string(utf8);
  std::string out;
  out.reserve(utf8.size() + 64);
  std::size_t column = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t stop = SpanWithout(utf8, i, '\t', '\n', '\n');
    const std::string_view run = utf8.substr(i, stop - i);
    out.append(run);
    if (stop == utf8.size())
      break;
    if (utf8[stop] == '\t') {
      // Columns count only up to a tab: the rest of a line after its last tab moves nothing.
      column += ColumnsOf(run);
      const std::size_t spaces = kTabColumns - column % kTabColumns;
      out.append(spaces, ' ');
      column += spaces;
    } else if (utf8[stop] == '\n') {
      out += '\n';
      column = 0;
    }
    i = stop + 1;
  }
  return out;
}

// U+00C0..U+00FF in UTF-8, the letters with accents that terminals typed by overstriking.
struct Latin1Letters {
  char bytes[64][2];
  constexpr Latin1Letters() : bytes() {
    for (int k = 0; k < 64; ++k) {
      bytes[k][0] = static_cast<char>(0xC3);
      bytes[k][1] = static_cast<char>(0x80 + k);
    }
  }
};
constexpr Latin1Letters kLatin1Letters;

// The letter an accent struck over a plain letter makes ("'" and "e" make "é"), if any.
std::optional<std::string_view> Accented(std::string_view accent, std::string_view letter) {
  static constexpr struct {
    char accent;
    const char *letters;  // plain letters ...
    const char *accented; // ... and their accented forms, as U+00C0 + the offset here
  } kAccents[] = {
      {'\'', "aeiouyAEIOUY", "\x21\x29\x2D\x33\x3A\x3D\x01\x09\x0D\x13\x1A\x1D"},
      {'`', "aeiouAEIOU", "\x20\x28\x2C\x32\x39\x00\x08\x0C\x12\x19"},
      {'^', "aeiouAEIOU", "\x22\x2A\x2E\x34\x3B\x02\x0A\x0E\x14\x1B"},
      {'"', "aeiouyAEIOU", "\x24\x2B\x2F\x36\x3C\x3F\x04\x0B\x0F\x16\x1C"},
      {'~', "aonAON", "\x23\x35\x31\x03\x15\x11"},
      {',', "cC", "\x27\x07"},
  };
  if (accent.size() != 1 || letter.size() != 1)
    return std::nullopt;
  for (const auto &a : kAccents) {
    if (a.accent != accent[0])
      continue;
    const std::string_view letters = a.letters;
    const std::size_t at = letters.find(letter[0]);
    if (at == std::string_view::npos)
      return std::nullopt;
    const auto offset = static_cast<std::size_t>(a.accented[at]);
    return std::string_view(kLatin1Letters.bytes[offset], 2);
  }
  return std::nullopt;
}

// What shows where later strikes over earlier: an accent and a letter make the accented letter,
// an underscore only underlines, and otherwise the later character shows.
std::string_view Struck(std::string_view earlier, std::string_view later) {
  if (later == "_")
    return earlier;
  if (const auto accented = Accented(earlier, later))
    return *accented;
  if (const auto accented = Accented(later, earlier))
    return *accented;
  return later;
}

} // namespace

std::string ShownCookie(std::string_view utf8) {
  if (!NeedsLayout(utf8))
    return std::string(utf8);
  std::string printed;
  if (HoldsTerminalControl(utf8)) {
    printed = WithoutTerminalControls(utf8);
    utf8 = printed;
  }
  if (utf8.find('\b') == std::string_view::npos)
    return ExpandTabs(utf8);
  // A line is laid out as a terminal prints it: a backspace moves back one column and the next
  // character strikes the one there (Struck says what shows).
  std::string out;
  out.reserve(utf8.size());
  std::vector<std::string_view> cells; // the characters of the line, one a column
  std::size_t column = 0;
  const auto flush = [&] {
    for (const std::string_view cell : cells)
      out.append(cell);
    cells.clear();
    column = 0;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t next = i + 1;
    while (next < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[next])))
      ++next;
    const std::string_view c = utf8.substr(i, next - i);
    i = next;
    if (c == "\n") {
      flush();
      out += '\n';
    } else if (c == "\b") {
      column -= column > 0;
    } else if (c == "\t") {
      column += kTabColumns - column % kTabColumns;
      if (cells.size() < column)
        cells.resize(column, " ");
    } else if (column == cells.size()) {
      cells.push_back(c);
      ++column;
    } else {
      std::string_view &cell = cells[column++];
      cell = Struck(cell, c);
    }
  }
  flush();
  return out;
}

namespace {

// What art is drawn with, beside box-drawing characters.
bool IsDrawingCharacter(char c) {
  return std::string_view("/\\|_*#@=+<>^~`[]{}()").find(c) != std::string_view::npos;
}

// U+2500..U+259F, box drawing and block elements: E2 94 80 .. E2 96 9F in UTF-8.
bool IsBoxDrawingAt(std::string_view line, std::size_t at) {
  return at + 2 < line.size() && line[at] == '\xE2' &&
         (line[at + 1] == '\x94' || line[at + 1] == '\x95' || line[at + 1] == '\x96');
}

bool EndsSentence(char c) {
  return std::string_view(".?!:;\"')").find(c) != std::string_view::npos;
}

bool IsArtLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return false;
  const std::string_view body = line.substr(first);
  std::size_t visible = 0, drawing = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (IsBoxDrawingAt(body, i))
      return true;
    const auto c = static_cast<unsigned char>(body[i]);
    visible += c != ' ' && !IsContinuation(c);
    drawing += IsDrawingCharacter(body[i]);
  }
  if (drawing >= 3 && drawing * 10 >= visible * 3)
    return true;
  // Columns: a gap inside the text, not the indentation before it nor the blanks after it.
  for (std::size_t i = 3; i < body.size(); ++i) {
    if (body[i] != ' ' || body[i - 1] == ' ')
      continue;
    std::size_t end = i;
    while (end < body.size() && body[end] == ' ')
      ++end;
    const std::size_t gap = end - i;
    if (end < body.size() && (gap >= 4 || (gap >= 2 && !EndsSentence(body[i - 1]))))
      return true;
    i = end;
  }
  return false;
}

} // namespace

bool LaidOutInColumns(std::string_view shown) {
  std::size_t lines = 0, art = 0;
  for (std::size_t start = 0; start <= shown.size();) {
    std::size_t end = shown.find('\n', start);
    if (end == std::string_view::npos)
      end = shown.size();
    const std::string_view line = shown.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string_view::npos) {
      ++lines;
      art += IsArtLine(line);
    }
    start = end + 1;
  }
  return art >= 2 && art * 5 >= lines * 2;
}

} // namespace quibbix
