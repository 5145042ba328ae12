// UTF-8 checking and repair, Windows-1252 and UTF-16 decoding.

#include "engine/encoding.h"

#include <cstdint>
#include <cstdio>

namespace quibbix {

namespace {

// Continuation bytes a lead byte needs and the bounds of the first of them; -1 for a byte that
// cannot start a character.
struct Lead {
  int continuations;
  unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
  if (b < 0x80)
    return {0, 0x80, 0xBF};
  // C0 and C1 fall through to the -1 at the end: they could only start two-byte forms of ASCII
  // characters.
  if (b >= 0xC2 && b <= 0xDF)
    return {1, 0x80, 0xBF};
  if (b == 0xE0)
    return {2, 0xA0, 0xBF}; // no overlongs
  // Must be tested before the E1..EF range below, which also contains ED; in the other order, ED
  // A0 and up, the encoded surrogates, would pass as well-formed.
  if (b == 0xED)
    return {2, 0x80, 0x9F}; // no surrogates
  if (b >= 0xE1 && b <= 0xEF)
    return {2, 0x80, 0xBF};
  if (b == 0xF0)
    return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3)
    return {3, 0x80, 0xBF};
  if (b == 0xF4)
    return {3, 0x80, 0x8F}; // nothing past U+10FFFF
  return {-1, 0, 0};
}

// The bytes of the sequence at bytes[at] and whether they make one well-formed character. A
// sequence broken off is one bad part; the byte that broke it starts afresh.
struct Sequence {
  std::size_t length;
  bool valid;
};

// Needs at < bytes.size(). The length is at least 1 even for a bad part, so a caller that steps by
// it always gets on. E2 82 41 gives length 2 and not valid: 41 is outside 80..BF, is not counted,
// and is looked at next as a character of its own.
Sequence SequenceAt(std::string_view bytes, std::size_t at) {
  const Lead lead = LeadOf(static_cast<unsigned char>(bytes[at]));
  if (lead.continuations < 0)
    return {1, false};
  std::size_t length = 1;
  unsigned char low = lead.low, high = lead.high;
  for (int k = 0; k < lead.continuations; ++k) {
    if (at + length >= bytes.size())
      return {length, false};
    const auto next = static_cast<unsigned char>(bytes[at + length]);
    if (next < low || next > high)
      return {length, false};
    ++length;
    // Only the first continuation byte has bounds that depend on the lead; the later ones may be
    // anything in 80..BF.
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The same rules as SequenceAt, but with the place in the sequence kept in members, so a character
// may be split between calls. The first bad byte settles the verdict for good, so nothing is
// started afresh after it.
void Utf8Check::Take(unsigned char byte) {
  if (!valid_)
    return;
  if (pending_ > 0) {
    if (byte < low_ || byte > high_) {
      valid_ = false;
      return;
    }
    --pending_;
    low_ = 0x80;
    high_ = 0xBF;
    return;
  }
  const Lead lead = LeadOf(byte);
  if (lead.continuations < 0) {
    valid_ = false;
    return;
  }
  pending_ = lead.continuations;
  low_ = lead.low;
  high_ = lead.high;
}

void Utf16Decoder::Decode(std::string_view bytes, std::string &out) {
  std::size_t i = 0;
  // An empty piece must leave the waiting byte where it is, for the next piece that has one.
  if (oddByte_ && !bytes.empty()) {
    const auto second = static_cast<unsigned char>(bytes[i++]);
    oddByte_ = false;
    TakeUnit(bigEndian_ ? static_cast<std::uint16_t>(low_ << 8 | second)
                        : static_cast<std::uint16_t>(second << 8 | low_),
             out);
  }
  // Written as i + 1 < size because size() - 1 would wrap round for an empty piece.
  for (; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    TakeUnit(bigEndian_ ? static_cast<std::uint16_t>(first << 8 | second)
                        : static_cast<std::uint16_t>(second << 8 | first),
             out);
  }
  if (i < bytes.size()) {
    low_ = static_cast<unsigned char>(bytes[i]);
    oddByte_ = true;
  }
}

// Can append nothing (a high surrogate is held back), one character, or two: U+FFFD for the
// abandoned high surrogate, then the unit that followed it.
void Utf16Decoder::TakeUnit(std::uint16_t unit, std::string &out) {
  if (high_ != 0) {
    const std::uint16_t high = high_;
    high_ = 0;
    if (IsLowSurrogate(unit)) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(high) - 0xD800) << 10) +
                          (static_cast<std::uint32_t>(unit) - 0xDC00));
      return;
    }
    // No return here: the unit that failed to pair is still judged below, and may itself be a high
    // surrogate that starts a new wait.
    AppendUtf8(out, kReplacement);
  }
  if (IsHighSurrogate(unit))
    high_ = unit;
  else
    AppendUtf8(out, IsLowSurrogate(unit) ? kReplacement : unit);
}

void Utf16Decoder::Finish(std::string &out) {
  if (high_ != 0)
    AppendUtf8(out, kReplacement);
  // A lone last byte is half a character at most: dropped, so it cannot make an entry of its own.
  high_ = 0;
  oddByte_ = false;
}

// The ranges pick the shortest form. U+20AC takes the three-byte branch and becomes E2 82 AC. No
// terminating NUL is written, so callers need the returned end.
char *PutUtf8(char32_t c, char *out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string &out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(c, bytes));
}

std::size_t ValidUtf8Length(std::string_view bytes, std::size_t at) {
  const Sequence sequence = SequenceAt(bytes, at);
  return sequence.valid ? sequence.length : 0;
}

char32_t DecodeUtf8(std::string_view text, std::size_t &i) {
  const std::size_t length = ValidUtf8Length(text, i);
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (length == 0) {
    ++i;
    return kNotUtf8;
  }
  // The mask strips the length bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. ASCII has none and is taken whole.
  char32_t c = length == 1 ? byte(0) : byte(0) & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k)
    c = (c << 6) | (byte(k) & 0x3F);
  i += length;
  return c;
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Check check;
  check.TakeAll(bytes);
  return check.Valid(true);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from A0 up equal their code points, as ASCII does; only 80..9F go through the table,
    // where 80 gives U+20AC.
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : b);
  }
  return out;
}

std::string RepairUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    // One U+FFFD stands for a whole broken-off sequence, not for each of its bytes: 61 E2 82 62
    // becomes "a", U+FFFD, "b".
    const Sequence sequence = SequenceAt(bytes, i);
    if (sequence.valid)
      out.append(bytes.substr(i, sequence.length));
    else
      out += "\xEF\xBF\xBD";
    i += sequence.length;
  }
  return out;
}

std::string ShownFileName(std::string_view name) {
  // Repairing first means DecodeUtf8 below never meets an ill-formed byte, so kNotUtf8 cannot
  // reach the output.
  const std::string repaired = RepairUtf8(name);
  std::string shown;
  shown.reserve(repaired.size());
  for (std::size_t i = 0; i < repaired.size();) {
    const std::size_t start = i;
    const char32_t c = DecodeUtf8(repaired, i);
    if (!IsDirectionalFormatting(c) && !IsControl(c)) {
      shown.append(repaired, start, i - start);
      continue;
    }
    // Characters spelled out here go no higher than U+2069, so four digits do: eight characters
    // and the NUL.
    char text[16];
    std::snprintf(text, sizeof text, "[U+%04X]", static_cast<unsigned>(c));
    shown += text;
  }
  return shown;
}

std::string CutToCharacters(std::string text, std::size_t maxCharacters) {
  if (text.size() <= maxCharacters)
    return text; // no more characters than bytes
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts the bytes that start a character and cuts at the start of the first one too many, so
    // no character is split. With a limit of 2, C3 A9 61 62 is cut before 62 and keeps three
    // bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == maxCharacters) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string CutNote(std::size_t maxCharacters) {
  // Digits in groups of three, built forward: GCC 12 takes an insert into the middle of a string
  // for an overlapping copy and warns.
  const std::string digits = std::to_string(maxCharacters);
  std::string count;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one before
    // the 2 and one before the 5, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      count += ',';
    count += digits[i];
  }
  return "\n[Cut here: the entry goes on past " + count + " characters.]";
}

std::string CutEntry(std::string text, std::size_t maxCharacters) {
  // Taken before text is moved away; a smaller size afterwards is the sign that something was cut.
  // The note comes on top of maxCharacters, so a cut entry is longer than the limit.
  const std::size_t size = text.size();
  text = CutToCharacters(std::move(text), maxCharacters);
  if (text.size() < size)
    text += CutNote(maxCharacters);
  return text;
}

} // namespace quibbix
