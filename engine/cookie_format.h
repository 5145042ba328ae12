#pragma once
// Fortune cookie files: cookies separated by lines holding only a delimiter ("%" unless an index
// says otherwise), optionally with a strfile index NAME.dat beside the text. The index gives the
// delimiter and whether the text is rot13; the cookies themselves are always read from the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textfile.h"

namespace quibbix {

inline constexpr char kCookieDelimiter = '%';
inline constexpr const char *kCookieIndexSuffix = ".dat";
// The text of a rotated collection is rot13.
inline constexpr std::uint32_t kCookieRotated = 0x4;

struct CookieIndex {
  std::uint32_t version = 0;
  std::uint32_t count = 0; // cookies
  std::uint32_t flags = 0;
  char delimiter = kCookieDelimiter;
  std::uint32_t textSize = 0; // the largest offset: the size of the text the index was made of

  bool Rotated() const { return (flags & kCookieRotated) != 0; }
};

// How to split a cookie file.
struct CookieFormat {
  char delimiter = kCookieDelimiter;
  bool rotated = false;
};

// The whole index: a 24-byte big-endian header (version 1 or 2, cookies, longest, shortest,
// flags, delimiter and three bytes of padding), then one 32-bit offset a cookie and one for the
// end. Anything else, a truncated index included, is no index.
std::optional<CookieIndex> ParseCookieIndex(std::string_view bytes);
// The index beside textPath, when there is a valid one.
std::optional<CookieIndex> ReadCookieIndex(TextFileSource &files, const std::string &textPath);

// Tells, a piece at a time, whether a text without an index is a cookie file: it holds a line of
// only "%" and evidence no comma file gives. A comma file's first line is its title and every
// line after it an entry, so one "%" line among them is an entry like the others; a cookie file
// holds two or more such lines, or has one before its first cookie or after its last (nothing
// but blank lines before it or after it), or indents a line of its first cookie (the comma format
// drops such spaces and tabs, so a comma file has no use for them). Lines end at LF, CR LF or a
// lone CR; the last needs no line end.
class CookieEvidenceScan {
public:
  void Take(std::string_view text);
  // The text ended here, so its last line is complete.
  void Finish();
  // True for good once true; the end of the text can still make it so until Finish.
  bool Cookies() const { return decided_ || (finished_ && delimiters_ > 0 && lastIsDelimiter_); }

private:
  // What the line read so far holds.
  enum class Line { Empty, Delimiter, Blank, Indented, Text };
  void Extend(std::string_view piece);
  void EndLine();

  Line line_ = Line::Empty;
  bool afterCr_ = false;         // an LF right now belongs to the CR before it
  int delimiters_ = 0;           // delimiter lines, counted to two
  bool textBefore_ = false;      // a line that is not blank came before
  bool indentedFirst_ = false;   // a line before the first delimiter line is indented
  bool lastIsDelimiter_ = false; // the last line that is not blank is a delimiter line
  bool decided_ = false;
  bool finished_ = false;
};

// Splits a text into raw cookies, a piece at a time: the lines between delimiter lines, joined by
// "\n", with no line end after the last. Cookies of only blanks and line ends are dropped, so a
// leading or trailing delimiter makes no cookie. Bytes past maxBytes of a cookie are not kept.
class CookieSplitter {
public:
  CookieSplitter(char delimiter, std::size_t maxBytes) : delimiter_(delimiter), max_(maxBytes) {}
  // Adds to out the cookies completed by text; stops once out holds maxCookies. Returns the
  // bytes of text taken.
  std::size_t Take(std::string_view text, std::vector<std::string> &out, std::size_t maxCookies);
  // The end of the text: the last cookie needs no delimiter after it.
  void Finish(std::vector<std::string> &out);

private:
  void LineEnd(std::vector<std::string> &out);
  void EndCookie(std::vector<std::string> &out);

  char delimiter_;
  std::size_t max_;
  std::string cookie_;         // the cookie's finished lines
  std::string line_;           // the line being read
  std::size_t lineLength_ = 0; // bytes of that line, kept or not
  std::size_t lines_ = 0;      // finished lines in cookie_
  bool afterCr_ = false;       // an LF right now belongs to the CR before it
  bool blank_ = true;          // nothing but blanks so far
};

// Whether text holds a backspace, a tab or a terminal control, which ShownCookie lays out.
bool NeedsLayout(std::string_view text);
// Rot13 of the letters A-Z and a-z; every other byte stays, so UTF-8 survives it.
void Rot13(std::string &bytes);
// A cookie as shown: every backspace overstrike resolved to the character struck ("X\bX" bold,
// "_\bX" underlined, both show X; an accent struck over a letter, "'\be", shows "é"), no
// backspace left, tabs expanded to the next multiple of 8 columns, and no other control
// character but the line ends left (colour codes "\x1b[...m" go whole). UTF-8 in and out;
// columns count characters, an East Asian wide one as two.
std::string ShownCookie(std::string_view utf8);
// Whether a terminal gives c two columns: the East Asian wide and fullwidth characters (the CJK
// ideographs, kana, hangul, fullwidth forms), as a fixed-width table of them is drawn.
bool IsEastAsianWide(char32_t c);

// Whether a cookie as shown is laid out in columns and wants a fixed-width face: at least two of
// its lines, and no less than two in five of those not blank, are pictures (three or more of the
// characters art is drawn with, making up three tenths of the line's visible characters), hold
// box-drawing characters, or set text in columns (a run of four or more spaces, or of two after
// anything but the end of a sentence, past the line's first three characters). Indentation alone
// is not enough: a quote with an indented "-- Author" line stays in the reader's own font.
bool LaidOutInColumns(std::string_view shown);

} // namespace quibbix
