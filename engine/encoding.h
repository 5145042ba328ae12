#pragma once
// Text encodings of joke files and file names. A file that starts with a UTF-16 byte order mark
// is UTF-16; any other is UTF-8 when every byte is, otherwise Windows-1252. Everything the engine
// holds is UTF-8. Checking and decoding run a piece at a time so a file can be judged while it
// streams past.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/byte_scan.h"

namespace quibbix {

// Tells whether a byte stream is well-formed UTF-8 (no overlongs, surrogates or values past
// U+10FFFF), one byte at a time.
class Utf8Check {
public:
  void Take(unsigned char byte);
  void TakeAll(std::string_view bytes) {
    std::size_t i = 0;
    while (valid_ && i < bytes.size()) {
      // ASCII between characters is the common case and needs no work.
      if (pending_ == 0 && (i = AsciiPrefix(bytes, i)) == bytes.size())
        return;
      Take(static_cast<unsigned char>(bytes[i++]));
    }
  }
  // An unfinished sequence at the end counts against the text only when the text really ended
  // there, not when reading stopped early.
  bool Valid(bool atEnd) const { return valid_ && (!atEnd || pending_ == 0); }

private:
  bool valid_ = true;
  int pending_ = 0;          // continuation bytes still expected
  unsigned char low_ = 0x80; // bounds of the next continuation byte
  unsigned char high_ = 0xBF;
};

// Turns UTF-16 of either byte order into UTF-8, one piece at a time: a code unit or a surrogate
// pair split between two pieces is joined. A surrogate without its partner becomes U+FFFD.
class Utf16Decoder {
public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  void Decode(std::string_view bytes, std::string &out);
  // The end of the text: a lone high surrogate becomes U+FFFD, an odd last byte is dropped.
  void Finish(std::string &out);

private:
  void TakeUnit(std::uint16_t unit, std::string &out);

  bool bigEndian_;
  bool oddByte_ = false; // the first byte of a code unit is waiting in low_
  unsigned char low_ = 0;
  std::uint16_t high_ = 0; // a high surrogate waiting for its low half; 0 for none
};

bool IsValidUtf8(std::string_view bytes);
// Writes c as UTF-8 at out (room for four bytes); returns the end of what it wrote.
char *PutUtf8(char32_t c, char *out);
void AppendUtf8(std::string &out, char32_t c);
// The length of the well-formed character at bytes[at]; 0 when none starts there.
std::size_t ValidUtf8Length(std::string_view bytes, std::size_t at);
// What DecodeUtf8 gives for a byte that starts no well-formed character.
inline constexpr char32_t kNotUtf8 = 0x110000;
// Decodes the character at text[i] and steps i past it; a byte that starts none is stepped over
// alone and gives kNotUtf8.
char32_t DecodeUtf8(std::string_view text, std::size_t &i);

// The invisible controls that set the direction of text: embeddings, overrides and isolates.
constexpr bool IsDirectionMark(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
// Those, and the three marks that are single invisible letters (ALM, LRM, RLM).
constexpr bool IsDirectionalFormatting(char32_t c) {
  return IsDirectionMark(c) || c == 0x061C || c == 0x200E || c == 0x200F;
}
// Every byte is one character; the five bytes Windows-1252 leaves undefined keep their C1 value.
std::string Windows1252ToUtf8(std::string_view bytes);
// Each ill-formed part becomes U+FFFD, so any bytes can be shown as text.
std::string RepairUtf8(std::string_view bytes);
// The control characters: C0 (line ends and tabs among them), DEL and C1.
constexpr bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// A file name as the windows show it: ill-formed UTF-8 repaired, and each invisible mark that
// sets the direction of text (embeddings, overrides, isolates, the three directional marks) and
// each control character spelled out as its code point in brackets, "[U+202E]", "[U+000A]", so
// no part of a name can turn itself round and pose as another name, hide, or push the rest of
// the name onto a line of its own.
std::string ShownFileName(std::string_view name);
// The first maxCharacters characters of UTF-8 text.
std::string CutToCharacters(std::string text, std::size_t maxCharacters);
// The line a cut entry ends with, so that nobody takes what is left for the whole.
std::string CutNote(std::size_t maxCharacters);
// text cut to maxCharacters and, when that left anything out, ended with CutNote.
std::string CutEntry(std::string text, std::size_t maxCharacters);

} // namespace quibbix
