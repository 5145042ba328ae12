#pragma once
// Turns the bytes of a joke file into its entries. Pure: bytes in, UTF-8 entries out, no file
// system, so it can be driven with any bytes at all.
//
// Entries end at commas and line ends (CR LF, LF or a lone CR). Spaces and tabs before an entry,
// and after an unquoted one, are dropped. An entry that begins with a double quote runs to the
// next double quote, commas and line ends included (line ends kept as "\n"); what follows the
// closing quote up to the next comma or line end is dropped. A line end just before the end of
// the input yields no further entry. A leading byte order mark and every NUL byte are ignored.
// The input is read as UTF-8 when all of it is valid UTF-8, otherwise as Windows-1252.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/encoding.h"

namespace quibbix {

struct EntryLimits {
  std::size_t maxEntries;    // entries past this many are not kept
  std::size_t maxCharacters; // each entry is cut to this many characters
};

class EntryReader {
public:
  explicit EntryReader(EntryLimits limits);

  // Takes the next bytes of the input. False once maxEntries entries are complete: nothing
  // later can change the result, so the caller may stop reading.
  bool Feed(std::string_view bytes);
  // The entries as UTF-8. reachedEnd tells whether the input ended here or reading stopped early
  // (a character broken off by stopping does not make the input invalid UTF-8).
  std::vector<std::string> Finish(bool reachedEnd = true);

  bool Full() const { return raw_.size() >= limits_.maxEntries; }
  // Known after Finish.
  bool ReadAsUtf8() const { return utf8_; }

private:
  enum class Where { BeforeEntry, Unquoted, Quoted, AfterQuote };

  // Takes one byte, or a whole run of bytes that cannot end the entry; returns how many.
  std::size_t TakeRun(std::string_view bytes);
  void Take(unsigned char c);
  void Append(unsigned char c);
  void AppendAll(std::string_view run);
  void EndEntry(bool trim);
  void LineEnd(unsigned char c, bool trim);

  EntryLimits limits_;
  std::size_t rawLimit_; // bytes kept per entry: enough for maxCharacters in either encoding
  Utf8Check check_;
  std::vector<std::string> raw_;
  std::string current_;
  Where where_ = Where::BeforeEntry;
  bool overflowed_ = false;  // a byte other than space or tab came after rawLimit_
  bool afterLineEnd_ = true; // nothing since the start or the last line end outside quotes
  bool afterCr_ = false;     // an LF right now belongs to the CR before it
  std::size_t bomSeen_ = 0;  // leading bytes matching the byte order mark so far
  bool started_ = false;     // past the place where a byte order mark can be
  bool utf8_ = true;
};

// The whole input at once.
std::vector<std::string> ReadEntries(std::string_view bytes, EntryLimits limits);

} // namespace quibbix
