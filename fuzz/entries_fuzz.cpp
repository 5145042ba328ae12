// Fuzzes the entry reader with arbitrary bytes fed in arbitrary chunks. The result must not depend
// on the chunking, must match a plain byte-at-a-time reading of the format written out below
// (UTF-16 decoded whole beforehand, binary inputs yielding nothing), and must stay within the
// limits: at most maxEntries entries, each valid UTF-8 of at most maxCharacters characters, with
// no NUL and no CR left in it. The same input is read as a cookie file as well (delimiter and
// rot13 from the steering byte) and held against a line-by-line reading of that format, and the
// comma reading's verdict on whether a line of only "%" appeared must not depend on the chunking.
//
// Input: one byte that steers the chunk sizes and a second limit pair, then the file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/encoding.h"
#include "engine/entries.h"
#include "engine/library.h"

namespace {

using quibbix::CookieFormat;
using quibbix::EntryLimits;
using quibbix::EntryReader;
using Entries = std::vector<std::string>;

[[noreturn]] void Fail(const char *what, std::size_t index = 0) {
  std::fprintf(stderr, "entries_fuzz: %s (entry %zu)\n", what, index);
  std::abort();
}

bool Blank(unsigned char c) { return c == ' ' || c == '\t'; }

// The format read one byte at a time over the whole text from textStart on, with no byte limit
// per entry: a second reading to hold the streaming reader's runs, chunk seams and per-entry byte
// cap against.
Entries ReferenceText(std::string_view in, std::size_t textStart, EntryLimits limits) {
  enum { Before, Unquoted, Quoted, AfterQuote } where = Before;
  std::vector<std::string> raw;
  std::string current;
  std::size_t i = textStart;
  std::size_t consumed = in.size();
  bool afterLineEnd = true, afterCr = false;
  const auto full = [&] { return raw.size() >= limits.maxEntries; };
  const auto end = [&](bool trim) {
    if (trim) {
      while (!current.empty() && Blank(static_cast<unsigned char>(current.back())))
        current.pop_back();
    }
    raw.push_back(current);
    current.clear();
    where = Before;
  };
  const auto lineEnd = [&](unsigned char c, bool trim) {
    end(trim);
    afterCr = c == '\r';
    afterLineEnd = true;
  };
  for (; i < in.size(); ++i) {
    if (full()) {
      consumed = i;
      break;
    }
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '\0')
      continue;
    if (afterCr) {
      afterCr = false;
      if (c == '\n')
        continue;
    }
    afterLineEnd = false;
    const bool isLineEnd = c == '\r' || c == '\n';
    switch (where) {
    case Before:
      if (Blank(c))
        break;
      if (c == '"')
        where = Quoted;
      else if (c == ',')
        end(false);
      else if (isLineEnd)
        lineEnd(c, false);
      else {
        where = Unquoted;
        current += static_cast<char>(c);
      }
      break;
    case Unquoted:
      if (c == ',')
        end(true);
      else if (isLineEnd)
        lineEnd(c, true);
      else
        current += static_cast<char>(c);
      break;
    case Quoted:
      if (c == '"') {
        where = AfterQuote;
      } else if (isLineEnd) {
        afterCr = c == '\r';
        current += '\n';
      } else {
        current += static_cast<char>(c);
      }
      break;
    case AfterQuote:
      if (c == ',')
        end(false);
      else if (isLineEnd)
        lineEnd(c, false);
      break;
    }
  }
  const bool stopped = full();
  if (!stopped && !afterLineEnd)
    end(where == Unquoted);

  // UTF-8 when every byte read is; a character broken off where reading stopped does not count.
  quibbix::Utf8Check check;
  for (std::size_t k = textStart; k < consumed; ++k)
    check.Take(static_cast<unsigned char>(in[k]));
  const bool utf8 = check.Valid(!stopped);
  Entries entries;
  for (const std::string &r : raw) {
    std::string text = utf8 ? quibbix::RepairUtf8(r) : quibbix::Windows1252ToUtf8(r);
    entries.push_back(quibbix::CutEntry(std::move(text), limits.maxCharacters));
  }
  return entries;
}

void PutUtf8(std::string &out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  const int tail = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLeadBits[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLeadBits[tail] | (cp >> (6 * tail)));
  for (int k = tail - 1; k >= 0; --k)
    out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

// Code units of UTF-16 bytes, an odd last byte left out.
std::vector<std::uint32_t> Utf16Units(std::string_view bytes, bool bigEndian) {
  std::vector<std::uint32_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return units;
}

// UTF-16 read whole as code units: pairs joined, any other surrogate U+FFFD, an odd last byte
// dropped.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  const std::vector<std::uint32_t> units = Utf16Units(bytes, bigEndian);
  const auto high = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto low = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  std::string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    if (high(units[k]) && k + 1 < units.size() && low(units[k + 1])) {
      PutUtf8(out, 0x10000 + ((units[k] - 0xD800) << 10) + (units[k + 1] - 0xDC00));
      ++k;
    } else {
      PutUtf8(out, high(units[k]) || low(units[k]) ? 0xFFFD : units[k]);
    }
  }
  return out;
}

// Binary UTF-16: a control character other than tab, VT, LF, FF, CR and NEL among the code units
// of the first 8000 bytes, mark included.
bool BinaryUtf16(std::string_view afterMark, bool bigEndian) {
  for (const std::uint32_t u :
       Utf16Units(afterMark.substr(0, quibbix::kBinaryWindow - 2), bigEndian))
    if ((u < 0x20 && (u < 0x09 || u > 0x0D)) || (u >= 0x7F && u <= 0x9F && u != 0x85))
      return true;
  return false;
}

Entries Reference(std::string_view in, EntryLimits limits) {
  if (in.starts_with("\xFF\xFE") || in.starts_with("\xFE\xFF")) {
    if (BinaryUtf16(in.substr(2), in[0] == '\xFE'))
      return {};
    return ReferenceText(DecodeUtf16(in.substr(2), in[0] == '\xFE'), 0, limits);
  }
  if (in.substr(0, quibbix::kBinaryWindow).find('\0') != std::string_view::npos)
    return {};
  return ReferenceText(in, in.starts_with("\xEF\xBB\xBF") ? 3 : 0, limits);
}

// The cookie format read line by line over the whole text: lines end at LF, CR LF or a lone CR,
// NULs are dropped, a line of only the delimiter ends a cookie, blank cookies are left out. Empty
// when some cookie is longer in bytes than the reader keeps (it would differ only in what the cap
// cut off).
std::optional<Entries> ReferenceCookies(std::string_view in, EntryLimits limits,
                                        CookieFormat format) {
  std::string decoded;
  std::size_t i = 0;
  if (in.starts_with("\xFF\xFE") || in.starts_with("\xFE\xFF")) {
    if (BinaryUtf16(in.substr(2), in[0] == '\xFE'))
      return Entries{};
    decoded = DecodeUtf16(in.substr(2), in[0] == '\xFE');
    in = decoded;
  } else if (in.substr(0, quibbix::kBinaryWindow).find('\0') != std::string_view::npos) {
    return Entries{};
  } else if (in.starts_with("\xEF\xBB\xBF")) {
    i = 3;
  }
  const std::size_t textStart = i;
  std::vector<std::string> raw;
  std::vector<std::string> lines;
  std::string line;
  bool lineStarted = false, afterCr = false;
  const auto full = [&] { return raw.size() >= limits.maxEntries; };
  const auto close = [&] {
    bool blank = true;
    std::string cookie;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      blank = blank && lines[k].find_first_not_of(" \t") == std::string::npos;
      cookie += (k ? "\n" : "") + lines[k];
    }
    if (!blank)
      raw.push_back(cookie);
    lines.clear();
  };
  const auto endLine = [&] {
    if (line == std::string(1, format.delimiter))
      close();
    else
      lines.push_back(line);
    line.clear();
    lineStarted = false;
  };
  std::size_t consumed = in.size();
  for (; i < in.size(); ++i) {
    if (full()) {
      consumed = i;
      break;
    }
    const char c = in[i];
    if (afterCr) {
      afterCr = false;
      if (c == '\n')
        continue;
    }
    if (c == '\0')
      continue;
    if (c == '\n' || c == '\r') {
      afterCr = c == '\r';
      endLine();
    } else {
      line += c;
      lineStarted = true;
    }
  }
  const bool stopped = full();
  if (!stopped) {
    if (lineStarted)
      endLine();
    close();
  }
  quibbix::Utf8Check check;
  for (std::size_t k = textStart; k < consumed; ++k)
    check.Take(static_cast<unsigned char>(in[k]));
  const bool utf8 = check.Valid(!stopped);
  Entries entries;
  for (std::string &r : raw) {
    if (r.size() > 4 * limits.maxCharacters)
      return std::nullopt;
    if (format.rotated)
      quibbix::Rot13(r);
    const std::string text = utf8 ? quibbix::RepairUtf8(r) : quibbix::Windows1252ToUtf8(r);
    entries.push_back(quibbix::CutEntry(quibbix::ShownCookie(text), limits.maxCharacters));
  }
  return entries;
}

// Whether a text read to its end shows itself a cookie file: it has a line of only "%", and
// two of them, or one with nothing but blank lines before it or after it, or one after an
// indented line.
bool ReferenceLooksLikeCookies(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == '\n' || text[k] == '\r') {
      lines.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  }
  const auto blank = [](std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
  };
  std::vector<std::string_view> filled;
  for (const std::string_view line : lines)
    if (!blank(line))
      filled.push_back(line);
  const auto first = std::find(filled.begin(), filled.end(), "%");
  if (first == filled.end())
    return false;
  if (std::count(filled.begin(), filled.end(), "%") >= 2 || first == filled.begin() ||
      filled.back() == "%")
    return true;
  return std::any_of(filled.begin(), first, [](std::string_view line) {
    return line.front() == ' ' || line.front() == '\t';
  });
}

// Checked here from first principles rather than with the engine's own checker.
bool WellFormedUtf8(const std::string &s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t n;
    if (b < 0x80) {
      cp = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      n = 4;
    } else {
      return false;
    }
    if (i + n > s.size())
      return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

std::size_t Characters(const std::string &s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    n += (c & 0xC0) != 0x80;
  return n;
}

// Feeds the input in chunks whose sizes come from seed (empty chunks included), stopping where the
// loader stops: when Feed says nothing more can change the result.
struct ChunkedResult {
  Entries entries;
  bool looksLikeCookies = false;
};

ChunkedResult ChunkedRead(std::string_view in, EntryLimits limits, std::uint32_t seed,
                          std::optional<CookieFormat> format) {
  EntryReader reader(limits, format);
  std::uint32_t state = seed * 2654435761u + 1;
  std::size_t at = 0;
  bool more = true;
  while (more && at < in.size()) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 16;
    const std::size_t size = r % 4 == 0 ? 0 : r % 4 == 1 ? 1 : (r >> 2) % 97;
    const std::string_view chunk = in.substr(at, size);
    at += chunk.size();
    more = reader.Feed(chunk);
  }
  // Finished at once, or decoded a few bytes of entries at a time as a stepped loader does.
  Entries entries;
  if (seed % 2 == 0) {
    entries = reader.Finish(more);
  } else {
    reader.Close(more);
    while (reader.Decode(seed % 61)) { // a budget of 0 still decodes one entry
    }
    entries = reader.TakeEntries();
  }
  return {std::move(entries), reader.LooksLikeCookies()};
}

Entries Chunked(std::string_view in, EntryLimits limits, std::uint32_t seed) {
  return ChunkedRead(in, limits, seed, std::nullopt).entries;
}

// At most maxEntries entries, each valid UTF-8 of at most maxCharacters characters (and the note of
// a cut), none holding
// a character of banned.
void CheckLimits(const Entries &entries, EntryLimits limits, const std::string &banned) {
  if (entries.size() > limits.maxEntries)
    Fail("more entries than the limit");
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string &entry = entries[k];
    if (!WellFormedUtf8(entry))
      Fail("an entry is not valid UTF-8", k);
    if (Characters(entry) >
        limits.maxCharacters + Characters(quibbix::CutNote(limits.maxCharacters)))
      Fail("an entry is longer than the limit", k);
    if (entry.find_first_of(banned) != std::string::npos)
      Fail("an entry holds a NUL or CR (or, read as cookies, a backspace or tab)", k);
  }
}

void CheckCookies(std::string_view in, EntryLimits limits, std::uint32_t seed) {
  const CookieFormat format{(seed & 1) ? '@' : '%', (seed & 2) != 0};
  const Entries whole = ChunkedRead(in, limits, 0, format).entries;
  // Fed whole: one chunk of everything.
  quibbix::EntryReader reader(limits, format);
  reader.Feed(in);
  if (reader.Finish(true) != whole)
    Fail("a cookie reading fed whole differs from one fed in pieces");
  if (ChunkedRead(in, limits, seed, format).entries != whole)
    Fail("chunked cookie reading differs");
  if (const std::optional<Entries> reference = ReferenceCookies(in, limits, format);
      reference && *reference != whole)
    Fail("the cookies differ from the line-by-line reading");
  CheckLimits(whole, limits, std::string("\0\r\b\t", 4));
}

void Check(std::string_view in, EntryLimits limits, std::uint32_t seed) {
  const Entries whole = quibbix::ReadEntries(in, limits);
  if (Chunked(in, limits, seed) != whole)
    Fail("chunked reading differs from reading the whole input");
  if (Chunked(in, limits, seed + 1) != whole)
    Fail("a second chunking differs from reading the whole input");
  if (Reference(in, limits) != whole)
    Fail("the entries differ from the byte-at-a-time reading");
  const bool cookies = ChunkedRead(in, limits, seed, std::nullopt).looksLikeCookies;
  if (ChunkedRead(in, limits, seed + 7, std::nullopt).looksLikeCookies != cookies)
    Fail("whether the text looks like a cookie file depends on the chunking");
  // Without a mark, no NUL and the whole text read, the verdict is the text's own.
  const bool plainText = !in.starts_with("\xFF\xFE") && !in.starts_with("\xFE\xFF") &&
                         in.find('\0') == std::string_view::npos &&
                         whole.size() < limits.maxEntries;
  const std::string_view text = in.starts_with("\xEF\xBB\xBF") ? in.substr(3) : in;
  if (plainText && cookies != ReferenceLooksLikeCookies(text))
    Fail("the evidence of a cookie file was missed or made up");
  CheckLimits(whole, limits, std::string("\0\r", 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::uint8_t steer = data[0];
  const std::string_view in(reinterpret_cast<const char *>(data + 1), size - 1);
  // The loader's limits, and small ones that short inputs can reach.
  Check(in, {static_cast<std::size_t>(quibbix::kMaxEntries), quibbix::kMaxEntryCharacters}, steer);
  Check(in, {1u + (steer & 7u), 1u + (steer >> 3)}, steer);
  CheckCookies(in, {static_cast<std::size_t>(quibbix::kMaxEntries), quibbix::kMaxEntryCharacters},
               steer);
  CheckCookies(in, {1u + (steer & 7u), 1u + (steer >> 3)}, steer);
  return 0;
}
