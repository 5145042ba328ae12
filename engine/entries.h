#pragma once
// Turns the bytes of a joke file into its entries. Pure: bytes in, UTF-8 entries out, no file
// system, so it can be driven with any bytes at all.
//
// Entries end at commas and line ends (CR LF, LF or a lone CR). Spaces and tabs before an entry,
// and after an unquoted one, are dropped. An entry that begins with a double quote runs to the
// next double quote, commas and line ends included (line ends kept as "\n"); what follows the
// closing quote up to the next comma or line end is dropped. A line end just before the end of
// the input yields no further entry.
//
// An input that starts with a UTF-16 byte order mark (FF FE or FE FF) is UTF-16 of that byte
// order, and binary when its first kBinaryWindow bytes decode to a control character other than
// tab, line breaks and form feed. Any other is binary, and yields no entries, when a NUL byte
// comes within its first kBinaryWindow bytes (the rule of git and grep); otherwise it is read as
// UTF-8 when all of it is valid UTF-8, else as Windows-1252, with a leading UTF-8 byte order mark
// and every later NUL ignored.
//
// A cookie file (engine/cookie_format.h) is split at its delimiter lines instead, through the same
// encodings, limits and binary rule; each cookie goes out as it shows (overstrikes resolved, tabs
// expanded, rot13 undone for a rotated collection).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cookie_format.h"
#include "engine/encoding.h"

namespace quibbix {

// Leading bytes of an input in which a NUL makes it binary.
inline constexpr std::size_t kBinaryWindow = 8000;

struct EntryLimits {
  std::size_t maxEntries;    // entries past this many are not kept
  std::size_t maxCharacters; // each entry is cut to this many characters
};

class EntryReader {
public:
  // Reads the comma format, or the cookie format when one is given.
  explicit EntryReader(EntryLimits limits, std::optional<CookieFormat> cookies = std::nullopt);

  // Takes the next bytes of the input. False once nothing later can change the result (the
  // input is binary, or maxEntries entries are complete and the binary window is past), so the
  // caller may stop reading.
  bool Feed(std::string_view bytes);
  // The entries as UTF-8. reachedEnd tells whether the input ended here or reading stopped early
  // (a character broken off by stopping does not make the input invalid UTF-8).
  std::vector<std::string> Finish(bool reachedEnd = true);
  // Finish in steps, for a caller that must not stop for long: Close settles what the input is,
  // each Decode turns about budget bytes more of entries (one at least) into UTF-8, true while
  // some are left, and TakeEntries hands them out.
  void Close(bool reachedEnd);
  bool Decode(std::size_t budget);
  std::vector<std::string> TakeEntries();

  bool Full() const { return raw_.size() >= limits_.maxEntries; }
  // A NUL came within the binary window (a control character, in UTF-16); no entries then.
  bool Binary() const { return binary_; }
  bool ReadAsUtf16() const { return form_ == Form::Utf16; }
  // Known after Close (or Finish).
  bool ReadAsUtf8() const { return utf8_; }
  // Read as the comma format, the text shows itself a cookie file, as it would without an index
  // (CookieEvidenceScan): true for good once true, and settled by Close (or Finish).
  bool LooksLikeCookies() const { return !binary_ && cookieEvidence_.Cookies(); }

private:
  enum class Where { BeforeEntry, Unquoted, Quoted, AfterQuote };
  // What the leading bytes say the input is; Unknown while they may still be a byte order mark.
  enum class Form { Unknown, Bytes, Utf16 };

  // Settles form_ once the leading bytes tell (or the input ended) and passes on what follows
  // the mark.
  void Settle(bool atEnd);
  // Takes bytes of the input past the mark; the same result as Feed.
  bool Pass(std::string_view bytes);
  bool Done() const;
  // Takes text whose encoding is settled through the state machine.
  void Parse(std::string_view text);

  // Takes one byte, or a whole run of bytes that cannot end the entry; returns how many.
  std::size_t TakeRun(std::string_view bytes);
  void Take(unsigned char c);
  void Append(unsigned char c);
  void AppendAll(std::string_view run);
  void EndEntry(bool trim);
  void LineEnd(unsigned char c, bool trim);

  EntryLimits limits_;
  // Bytes kept per entry: maxCharacters in either encoding and one character more, so that an
  // entry stopped here is still seen to be cut, and says so.
  std::size_t rawLimit_;
  Utf8Check check_;
  std::vector<std::string> raw_;     // the entries as read
  std::vector<std::string> entries_; // after Close, raw_ up to decodedCount_ in UTF-8
  std::size_t decodedCount_ = 0;
  bool brokenAtEnd_ = false;
  std::string current_;
  Where where_ = Where::BeforeEntry;
  bool overflowed_ = false;  // a byte other than space or tab came after rawLimit_
  bool afterLineEnd_ = true; // nothing since the start or the last line end outside quotes
  bool afterCr_ = false;     // an LF right now belongs to the CR before it
  Form form_ = Form::Unknown;
  std::string head_;                  // leading bytes held back while form_ is Unknown
  std::optional<Utf16Decoder> utf16_; // set for Form::Utf16
  std::string decoded_;               // one piece of UTF-16 input as UTF-8
  std::size_t offset_ = 0;            // input bytes taken so far, marks included
  bool binary_ = false;
  bool utf8_ = true;
  std::optional<CookieFormat> cookieFormat_;
  std::optional<CookieSplitter> cookies_;
  CookieEvidenceScan cookieEvidence_;
};

// The whole input at once.
std::vector<std::string> ReadEntries(std::string_view bytes, EntryLimits limits);

} // namespace quibbix
