// The word-at-a-time scans give the byte-by-byte answer wherever a run starts and stops, with
// stop bytes and non-ASCII bytes at every place within and across words.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/byte_scan.h"

namespace quibbix {
namespace {

// Takes the bytewise loops as the reference and holds each faster scan, and the plain entry
// points, to the same answer. One special byte is moved through a 40-byte text, and the scans
// start before it, on it and just past it.
TEST(ByteScan, EveryWayAgreesWithTheBytewiseLoop) {
  const std::string filler = "the owl runs a night school and keeps every pupil awake";
  for (const char special :
       {',', '\r', '\n', '\0', '"', '\xC3', '\x80', '\xFF', '\b', '\t', '\x1B', '\x1F', '\x7F'}) {
    // Forty bytes make five 8-byte words, or two 16-byte blocks and a tail of 8, so the special
    // byte also lands in a tail.
    for (std::size_t at = 0; at < 40; ++at) {
      std::string bytes = filler.substr(0, 40);
      bytes[at] = special;
      // With the special byte last, at 39, from reaches 40, the empty rest of the text.
      for (std::size_t from = 0; from <= at + 1 && from <= bytes.size(); ++from) {
        SCOPED_TRACE(testing::Message()
                     << "byte " << int(special) << " at " << at << " from " << from);
        const std::size_t span = byte_scan::SpanWithoutBytewise(bytes, from, ',', '\r', '\n');
        const std::size_t ascii = byte_scan::AsciiPrefixBytewise(bytes, from);
        const std::size_t controls = byte_scan::ControlFreeBytewise(bytes, from);
        EXPECT_EQ(byte_scan::SpanWithoutWords(bytes, from, ',', '\r', '\n'), span);
        EXPECT_EQ(byte_scan::AsciiPrefixWords(bytes, from), ascii);
        EXPECT_EQ(SpanWithout(bytes, from, ',', '\r', '\n'), span);
        EXPECT_EQ(AsciiPrefix(bytes, from), ascii);
        EXPECT_EQ(ControlFree(bytes, from), controls);
#if defined(__SSE2__)
        EXPECT_EQ(byte_scan::SpanWithoutSse2(bytes, from, ',', '\r', '\n'), span);
        EXPECT_EQ(byte_scan::AsciiPrefixSse2(bytes, from), ascii);
        EXPECT_EQ(byte_scan::ControlFreeSse2(bytes, from), controls);
#endif
      }
    }
  }
  // A default string_view has a null data pointer, so nothing may be read here.
  EXPECT_EQ(SpanWithout(std::string_view(), 0, ',', '\r', '\n'), 0u);
  EXPECT_EQ(AsciiPrefix(filler, 0), filler.size());
}

} // namespace
} // namespace quibbix
