// The entry reader on raw bytes: separators, quotes, line ends, limits, the encodings and binary
// files.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/encoding.h"
#include "engine/entries.h"
#include "engine/library.h"

namespace quibbix {
namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;
using namespace std::string_view_literals;
// Taken from the engine's own constants, so the cases built from kMaxEntryCharacters grow or
// shrink with the limit.
constexpr EntryLimits kLimits{static_cast<std::size_t>(kMaxEntries), kMaxEntryCharacters};

// The text as UTF-16 with its byte order mark, as Windows editors save "Unicode".
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Goes unit by unit and not by character, so halves of surrogate pairs pass through unchecked
  // and the cases can hold lone ones. U+00E9 becomes the bytes 00 E9 in big-endian order and E9 00
  // in little-endian.
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
// A plain u"" literal turned into a view ends at its first NUL, so the cases that need a NUL
// inside pass a literal with the sv suffix.
std::string Utf16Le(std::u16string_view text) { return Utf16(text, false); }

// "Unicode jokes", then Greek, a Latin-1 letter, a quoted comma and a letter past the first
// plane, with Windows line ends.
constexpr std::u16string_view kUnicodeJokes =
    u"Unicode jokes\r\n\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac, caf\u00e9\r\n"
    u"\"a, b\"\r\n\U0001F600 grin\r\n"sv;
// The comma in the second line splits it in two, while the quoted one stays inside its entry. The
// last letter is a surrogate pair in UTF-16 and must come out as one four-byte UTF-8 character.
const Names kUnicodeEntries = {
    "Unicode jokes",         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
    "caf\xC3\xA9",           "a, b",
    "\xF0\x9F\x98\x80 grin",
};
// U+FFFD in UTF-8. This is a bare pointer, so joining it to a literal needs a std::string on one
// side, hence the "a"s in the cases.
constexpr const char *kReplacement = "\xEF\xBF\xBD";

std::string Repeat(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

struct EntryCase {
  const char *what;
  // A std::string, so the bytes may include NULs, provided the literal that fills it has the s
  // suffix or a count.
  std::string bytes;
  Names entries;
};

// Both table tests below run every row. A line end closes an entry without opening the next, so
// "a\n" would give one entry, but the blanks in "a\n  " open a second, empty one. Literals are
// split after an escape such as \xBF when a hex digit follows, which would otherwise join the
// escape. In the UTF-16 row with NULs past the window, mark, T and blanks take 2 + 2 +
// (kBinaryWindow - 4) bytes, so the line end is the first character beyond the window and the NUL
// comes after it.
const EntryCase kEntryCases[] = {
    {"empty file", "", {}},
    {"one entry per line",
     "Animals\nCats purr\nDogs bark\n",
     {"Animals", "Cats purr", "Dogs bark"}},
    {"comma splits", "Why, oh why", {"Why", "oh why"}},
    {"comma then line end", "a,\n", {"a", ""}},
    {"comma at the end", "a,", {"a", ""}},
    {"empty line", "a\n\nb\n", {"a", "", "b"}},
    {"only a line end", "\n", {""}},
    {"line ends of every kind", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
    {"blank lines of every kind", "\r\n\r\r\n", {"", "", ""}},
    {"blanks around unquoted", " \t lead , trail \t \n", {"lead", "trail"}},
    {"blanks inside kept", "a  b\n", {"a  b"}},
    {"blanks after the last line end", "a\n  ", {"a", ""}},
    {"quote inside unquoted", "say \"hi\" now\n", {"say \"hi\" now"}},
    {"quoted comma", "\"Knock knock, who is there\"\n", {"Knock knock, who is there"}},
    {"quoted line ends", "\"one\r\ntwo\rthree\nfour\"\n", {"one\ntwo\nthree\nfour"}},
    {"after the closing quote", "\"quoted\" dropped, next\n", {"quoted", "next"}},
    {"second quote pair dropped", "\"a\"\"b\",c", {"a", "c"}},
    {"blanks before a quote", "  \"spaced \"  \n", {"spaced "}},
    {"empty quotes", "\"\"\n", {""}},
    {"unterminated quote", "\"to the, end\nof it", {"to the, end\nof it"}},
    {"NUL bytes past the binary window ignored",
     "T" + std::string(kBinaryWindow, ' ') + "\nca\0t\r\0\n\0"s,
     {"T", "cat"}},
    {"a NUL makes a file binary", "ca\0t\n"s, {}},
    // The window's bounds as literals, so a changed constant shows here.
    {"a NUL at byte 7999, the window's last", std::string(7999, 'x') + '\0', {}},
    {"a NUL at byte 8000, just past the window",
     std::string(8000, 'x') + "\0y"s,
     {std::string(8000, 'x') + "y"}},
    {"a NUL after a UTF-8 byte order mark",
     "\xEF\xBB\xBF"
     "a\0"s,
     {}},
    {"UTF-16 LE", Utf16(kUnicodeJokes, false), kUnicodeEntries},
    {"UTF-16 BE", Utf16(kUnicodeJokes, true), kUnicodeEntries},
    {"UTF-16 NUL characters past the window ignored",
     Utf16Le(u"T" + std::u16string(kBinaryWindow / 2 - 2, u' ') + std::u16string(u"\na\0b"sv)),
     {"T", "ab"}},
    {"a UTF-16 NUL character makes a file binary", Utf16Le(u"a\0b"sv), {}},
    {"binary data after a UTF-16 mark", "\xFF\xFE\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s, {}},
    {"a UTF-16 C1 control makes a file binary", Utf16Le(u"a\u0090b"), {}},
    {"UTF-16 tab, form feed and line breaks are text",
     Utf16Le(u"a\tb\fc\vd\u0085e\r\nf"),
     {"a\tb\fc\vd\u0085e", "f"}},
    {"UTF-16 lone surrogates",
     Utf16Le(std::u16string{0xD800, u'a', 0xDC00, u'b', 0xD83D, 0xD83D, 0xDE00}),
     {kReplacement + "a"s + kReplacement + "b" + kReplacement + "\xF0\x9F\x98\x80"}},
    {"UTF-16 high surrogate at the end",
     Utf16Le(std::u16string{u'a', 0xD83D}),
     {"a"s + kReplacement}},
    {"UTF-16 odd last byte dropped", Utf16Le(u"a") + "b", {"a"}},
    {"UTF-16 odd last byte after a line end", Utf16Le(u"a\r\nb\r\n") + "c", {"a", "b"}},
    {"UTF-16 mark only", "\xFF\xFE", {}},
    {"half a UTF-16 mark is text", "\xFF", {"\xC3\xBF"}},
    {"a UTF-16 mark's bytes later on are text", "A\xFF\xFE", {"A\xC3\xBF\xC3\xBE"}},
    {"byte order mark", "\xEF\xBB\xBF\"Title, here\"\n", {"Title, here"}},
    {"only a byte order mark", "\xEF\xBB\xBF", {}},
    {"byte order mark broken off", "\xEF\xBB", {"\xC3\xAF\xC2\xBB"}},
    {"UTF-8", "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
    {"Windows-1252", "caf\xE9\n", {"caf\xC3\xA9"}},
    {"Windows-1252 at the very end", "caf\xE9", {"caf\xC3\xA9"}},
    {"Windows-1252 punctuation", "\x80\x93x\x94", {"\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D"}},
    {"Windows-1252 undefined bytes",
     "\x81\x8D\x8F\x90\x9D",
     {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
    {"one bad byte turns the whole file", "\xC3\xA9,\xE9", {"\xC3\x83\xC2\xA9", "\xC3\xA9"}},
    {"overlong UTF-8 is no UTF-8", "\xC0\xAF", {"\xC3\x80\xC2\xAF"}},
    {"surrogate UTF-8 is no UTF-8", "\xED\xA0\x80", {"\xC3\xAD\xC2\xA0\xE2\x82\xAC"}},
    {"long entry cut, and says so",
     std::string(kMaxEntryCharacters + 15000, 'x') + "\nnext",
     {std::string(kMaxEntryCharacters, 'x') + CutNote(kMaxEntryCharacters), "next"}},
    {"long UTF-8 entry cut by characters",
     Repeat("\xC3\xA9", kMaxEntryCharacters + 2000),
     {Repeat("\xC3\xA9", kMaxEntryCharacters) + CutNote(kMaxEntryCharacters)}},
    {"long Windows-1252 entry cut",
     std::string(kMaxEntryCharacters + 2000, '\xE9'),
     {Repeat("\xC3\xA9", kMaxEntryCharacters) + CutNote(kMaxEntryCharacters)}},
    {"an entry of four-byte characters cut where its bytes stop being kept still says so",
     Repeat("\xF0\x9F\x98\x80", kMaxEntryCharacters + 1),
     {Repeat("\xF0\x9F\x98\x80", kMaxEntryCharacters) + CutNote(kMaxEntryCharacters)}},
    {"an entry of exactly the limit is whole",
     std::string(kMaxEntryCharacters, 'x'),
     {std::string(kMaxEntryCharacters, 'x')}},
    {"long entry keeps blanks followed by text",
     "a" + std::string(kMaxEntryCharacters * 5, ' ') + "b",
     {"a" + std::string(kMaxEntryCharacters - 1, ' ') + CutNote(kMaxEntryCharacters)}},
    {"long entry drops trailing blanks",
     "a" + std::string(kMaxEntryCharacters * 5, ' ') + "\n",
     {"a"}},
};

TEST(EntryReader, FollowsTheEntryRules) {
  for (const EntryCase &c : kEntryCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadEntries(c.bytes, kLimits), c.entries);
  }
}

// Feeding single bytes breaks every CRLF, byte order mark, multi-byte character and surrogate pair
// across calls, so the reader must carry each half-read one over to the next call. The empty file
// gets no Feed at all, just Finish.
TEST(EntryReader, GivesTheSameEntriesHoweverTheBytesArrive) {
  for (const EntryCase &c : kEntryCases) {
    SCOPED_TRACE(c.what);
    EntryReader reader(kLimits);
    // The result of Feed is ignored, so bytes also arrive after the reader has said it needs no
    // more, and they must not alter the entries.
    for (char byte : c.bytes)
      reader.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(reader.Finish(), c.entries);
  }
}

TEST(EntryReader, StopsOnceNothingLaterCanChangeTheEntries) {
  // Room for three entries of ten characters. Feed returns true as long as further bytes could
  // still change the result.
  EntryReader reader({3, 10});
  EXPECT_TRUE(reader.Feed("a,b"));
  EXPECT_TRUE(reader.Feed(",c,d,e")) << "full, but a NUL may still come within the window";
  // Nine bytes have gone in before this, so these carry the reader past the window. With the table
  // full and the binary question settled, nothing is left to wait for.
  EXPECT_FALSE(reader.Feed(std::string(kBinaryWindow, 'x')));
  EXPECT_FALSE(reader.Feed("\xE9")); // after the limit: cannot change the encoding
  // The false tells the reader that the file was not read to its end. The entries d and e are
  // dropped without a trace, as the table holds three.
  EXPECT_EQ(reader.Finish(false), (Names{"a", "b", "c"}));
  EXPECT_TRUE(reader.ReadAsUtf8());
  EXPECT_FALSE(reader.Binary());

  EntryReader late({3, 10});
  EXPECT_TRUE(late.Feed("a,b,c,d"));
  // False here for another reason than above: the NUL has settled that the file is binary, though
  // the window is far from over. The sv suffix keeps the NUL in the literal.
  EXPECT_FALSE(late.Feed("x\0"sv)) << "a NUL late in the window voids even a full table";
  EXPECT_TRUE(late.Binary());
  EXPECT_EQ(late.Finish(false), Names{});

  EntryReader utf16({2, 10});
  EXPECT_TRUE(utf16.Feed(Utf16Le(u"a,b,c"))) << "full, but a control may still come in the window";
  // Read as UTF-16, each pair of x bytes is the letter U+7878, so the filler brings no control
  // character that would make the file binary.
  EXPECT_FALSE(utf16.Feed(std::string(kBinaryWindow, 'x')));
  EXPECT_TRUE(utf16.ReadAsUtf16());
  EXPECT_EQ(utf16.Finish(false), (Names{"a", "b"}));
}

TEST(EntryReader, ACharacterBrokenOffByStoppingEarlyKeepsTheFileUtf8) {
  EntryReader reader(kLimits);
  // C3 begins a two-byte character whose second byte never arrives.
  reader.Feed("\xC3\xA9,\xC3");
  // As reading stopped early, the missing byte may lie in the unread part, so the half character
  // does not count against UTF-8. At the true end of a file a lone lead byte turns the text into
  // Windows-1252, as the caf\xE9 row of the table shows.
  reader.Finish(false);
  EXPECT_TRUE(reader.ReadAsUtf8());
}

// Unlike the entry reader, which rereads the whole file as Windows-1252 after one bad byte, this
// repairs in place and leaves the good text around the fault alone.
TEST(RepairUtf8, ReplacesEachBadPartAndKeepsGoodText) {
  EXPECT_EQ(RepairUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(RepairUtf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // E2 82 lacks its third byte. The two together give one replacement character, and the x that
  // broke them off is kept, not swallowed as part of the fault.
  EXPECT_EQ(RepairUtf8("\xE2\x82x"), "\xEF\xBF\xBDx"); // broken off, then a fresh start
  EXPECT_EQ(RepairUtf8("\xC3"), "\xEF\xBF\xBD");
}

// U+202E makes what follows run right to left, so the first name would appear on screen as
// "evilexe.txt" and hide its real ending. Spelling the mark out in brackets keeps the letters in
// their true order.
TEST(ShownFileName, SpellsOutEveryDirectionMarkAndControlAndKeepsAllElse) {
  const struct {
    const char *name;
    const char *shown;
  } cases[] = {
      {"evil\u202Etxt.exe", "evil[U+202E]txt.exe"},
      {"\u202A\u202B\u202C\u202D", "[U+202A][U+202B][U+202C][U+202D]"},
      {"a\u2066b\u2067c\u2068d\u2069", "a[U+2066]b[U+2067]c[U+2068]d[U+2069]"},
      {"\u200E\u200F\u061C.txt", "[U+200E][U+200F][U+061C].txt"},
      // Controls: C0 with the line end and the tab, DEL, and C1 at both of its ends.
      {"a\nb\tc\x01\x1F.txt", "a[U+000A]b[U+0009]c[U+0001][U+001F].txt"},
      {"del\x7F\u0080\u009F", "del[U+007F][U+0080][U+009F]"},
      {"\x20\x7E\u00A0", "\x20\x7E\u00A0"}, // the printable ones next to them
      // Neighbours of the marks, and right-to-left letters themselves, stay as they are.
      {"\u2029\u202F\u2065\u206A\u200D\u061B", "\u2029\u202F\u2065\u206A\u200D\u061B"},
      {"\u05E9\u05DC\u05D5\u05DD.txt", "\u05E9\u05DC\u05D5\u05DD.txt"},
      {"caf\xE9\xE2\x80", "caf\uFFFD\uFFFD"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Works by character and not by byte: U+0080 is two bytes in UTF-8 but gives one [U+0080]. In
    // the last row E9 is cut short by E2, and E2 80 by the end of the name, so two replacement
    // characters appear; a name is not reread as Windows-1252 the way a file's text is.
    EXPECT_EQ(ShownFileName(c.name), c.shown);
  }
}

} // namespace
} // namespace quibbix
