#pragma once
// Fast scans over the bytes of a joke file: how far a run goes before one of a few bytes, how far
// the text stays ASCII, and how far it holds no control character a cookie's layout resolves.
// Sixteen bytes at a time with SSE2, else eight at a time on little-endian machines (the first
// two) or one at a time; every way gives the same answers.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quibbix {

namespace byte_scan {

// Each scan starts at from and returns the index of the first byte it stops at, or the size.

inline std::size_t SpanWithoutBytewise(std::string_view bytes, std::size_t from, char a, char b,
                                       char c) {
  for (std::size_t i = from; i < bytes.size(); ++i) {
    const char x = bytes[i];
    if (x == a || x == b || x == c || x == '\0')
      return i;
  }
  return bytes.size();
}

inline std::size_t AsciiPrefixBytewise(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
    ++i;
  return i;
}

// A control character other than LF and NUL, or DEL: what a cookie's layout has to look at.
constexpr bool IsLaidOutControl(unsigned char c) {
  return (c < 0x20 && c != '\n' && c != '\0') || c == 0x7F;
}

inline std::size_t ControlFreeBytewise(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  while (i < bytes.size() && !IsLaidOutControl(static_cast<unsigned char>(bytes[i])))
    ++i;
  return i;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t Load8(const char *at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline void Store8(std::uint64_t word, char *at) { std::memcpy(at, &word, sizeof word); }

// The high bit of each zero byte of word. Bits above the lowest zero byte may be set wrongly,
// so only the lowest set bit counts.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kOnes) & ~word & kHighs; }

// Eight bytes at a time; the lowest byte of a word is the first only on little-endian machines.
inline std::size_t SpanWithoutWords(std::string_view bytes, std::size_t from, char a, char b,
                                    char c) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t wa = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t wb = kOnes * static_cast<unsigned char>(b);
    const std::uint64_t wc = kOnes * static_cast<unsigned char>(c);
    for (; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t w = Load8(bytes.data() + i);
      if (const std::uint64_t hit =
              ZeroBytes(w ^ wa) | ZeroBytes(w ^ wb) | ZeroBytes(w ^ wc) | ZeroBytes(w))
        return i + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
    }
  }
  return SpanWithoutBytewise(bytes, i, a, b, c);
}

inline std::size_t AsciiPrefixWords(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= bytes.size(); i += 8) {
      if (const std::uint64_t high = Load8(bytes.data() + i) & kHighs)
        return i + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
  }
  return AsciiPrefixBytewise(bytes, i);
}

#if defined(__SSE2__)
inline std::size_t SpanWithoutSse2(std::string_view bytes, std::size_t from, char a, char b,
                                   char c) {
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = from;
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, zero)));
    if (const int mask = _mm_movemask_epi8(hit))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
  return SpanWithoutBytewise(bytes, i, a, b, c);
}

inline std::size_t AsciiPrefixSse2(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
    if (const int mask = _mm_movemask_epi8(v))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
  return AsciiPrefixBytewise(bytes, i);
}

inline std::size_t ControlFreeSse2(std::string_view bytes, std::size_t from) {
  const __m128i below = _mm_set1_epi8(0x1F), lf = _mm_set1_epi8('\n'), del = _mm_set1_epi8(0x7F);
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = from;
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
    // Unsigned v <= 0x1F, less LF and NUL, or DEL.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
    const __m128i spared = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, zero));
    const __m128i hit = _mm_or_si128(_mm_andnot_si128(spared, control), _mm_cmpeq_epi8(v, del));
    if (const int mask = _mm_movemask_epi8(hit))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
  return ControlFreeBytewise(bytes, i);
}
#endif

} // namespace byte_scan

// Index of the first control character at or after from other than LF and NUL, or of the first
// DEL; the size when there is none.
inline std::size_t ControlFree(std::string_view bytes, std::size_t from) {
#if defined(__SSE2__)
  return byte_scan::ControlFreeSse2(bytes, from);
#else
  return byte_scan::ControlFreeBytewise(bytes, from);
#endif
}

// Index of the first byte at or after from that is a, b, c or NUL; the size when there is none.
inline std::size_t SpanWithout(std::string_view bytes, std::size_t from, char a, char b, char c) {
#if defined(__SSE2__)
  return byte_scan::SpanWithoutSse2(bytes, from, a, b, c);
#else
  return byte_scan::SpanWithoutWords(bytes, from, a, b, c);
#endif
}

// Index of the first byte at or after from that is not ASCII; the size when there is none.
inline std::size_t AsciiPrefix(std::string_view bytes, std::size_t from) {
#if defined(__SSE2__)
  return byte_scan::AsciiPrefixSse2(bytes, from);
#else
  return byte_scan::AsciiPrefixWords(bytes, from);
#endif
}

} // namespace quibbix
