// Fortune cookie files: the real collections against strfile's own indexes, and a table of the
// format's corner cases read through the loader.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/cookie_format.h"
#include "engine/encoding.h"
#include "engine/library.h"
#include "tests/engine/tree_library.h"
#include "tests/fakes/isolated.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using namespace std::string_literals;

// Checks how cookie files load, against the installed collections and against small texts written
// into a temporary tree. For the collections, a second, simpler splitter in this code reads the
// text, is itself checked against the count in strfile's index, and then gives the expected
// entries for the loader's state. OneFile and LibraryRig carry a file through a load, and the
// strfile program makes the indexes for the written texts. The collections and strfile must
// therefore be installed. The last tests judge which cookies are laid out in columns.
const fs::path kSystemCollections = "/usr/share/games/fortunes";

// Binary mode keeps CR and NUL bytes as they are. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string Slurp(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Four bytes must exist from at on. The bytes 00 00 01 02 give 258; the cast to unsigned char
// keeps a byte of 0x80 or more from spreading its sign over the higher bits.
std::uint32_t BigEndianAt(const std::string &bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// The texts between the delimiter lines of a cookie file, as written, blank ones left out, and
// how many of them strfile counts: every one that is not empty, blank ones too. Lines may end in
// CR LF (a collection saved on Windows), which strfile does not take for a delimiter line.
struct Delimited {
  Names texts;
  std::size_t strfileCount = 0;
};
// With '%', the text "a\n%\n \n%\n%\nb\n" gives the texts "a" and "b" but a strfileCount of 3: the
// blank " \n" counts without being kept, and the empty stretch between two adjacent delimiters
// does neither.
Delimited TextsBetweenDelimiters(const std::string &text, char delimiter) {
  Delimited delimited;
  std::string current, line;
  std::istringstream in(text);
  const auto close = [&] {
    delimited.strfileCount += !current.empty();
    // Whatever stands in current was added a line at a time with "\n" after it, so the last
    // character dropped here is a line end even when the file had none.
    if (current.find_first_not_of(" \t\n") != std::string::npos)
      delimited.texts.push_back(current.substr(0, current.size() - 1)); // no line end after it
    current.clear();
  };
  while (std::getline(in, line)) {
    if (line.ends_with('\r'))
      line.pop_back();
    if (line == std::string(1, delimiter))
      close();
    else
      current += line + "\n";
  }
  // The last text needs no delimiter after it. When the file ended in one, current is empty and
  // this call adds nothing.
  close();
  return delimited;
}

// Whether a line of a text is only "%" (CR LF line ends too).
bool HoldsDelimiterLine(const std::string &text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "%" || line == "%\r")
      return true;
  }
  return false;
}

// Whether a text holds a control character other than tab and line ends.
bool HoldsControl(const std::string &text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without this cast.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
  });
}

// Tabs set to every eighth column, as the panel shows them; an East Asian wide character takes
// two columns.
std::string WithTabsSet(const std::string &text) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    if (c == '\t') {
      do
        out += ' ';
      while (++column % 8 != 0);
      continue;
    }
    out += c;
    if (c == '\n') {
      column = 0;
    } else if ((b & 0xC0) != 0x80) {
      ++column;
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 1;
      if (length > 1 && i + length <= text.size()) {
        char32_t point = b & (length == 4 ? 0x07u : 0x0Fu);
        for (std::size_t k = 1; k < length; ++k)
          point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        column += IsEastAsianWide(point);
      }
    }
  }
  return out;
}

// Rotating by 13 twice comes back to the start, so the same function encodes a text and decodes
// it: 'n' is 13, plus 13 is 26, modulo 26 is 0, an 'a'. Anything but a letter stays, delimiters
// and line ends included.
std::string Rotated(std::string text) {
  for (char &c : text) {
    if (std::isalpha(static_cast<unsigned char>(c)))
      c = static_cast<char>((std::islower(static_cast<unsigned char>(c)) ? 'a' : 'A') +
                            (std::tolower(static_cast<unsigned char>(c)) - 'a' + 13) % 26);
  }
  return text;
}

// Leaves the index beside the text, as path plus ".dat", so the text must be written first. The
// assertion ends only this helper; the calling test goes on after a failure.
void Strfile(const std::string &options, const std::string &path) {
  const std::string command = "strfile -s " + options + " '" + path + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << " (strfile comes with fortune-mod)";
}

// Reads one file of a folder through the loader, as the catalogue would name it.
struct OneFile {
  OneFile(const std::string &folder, const std::string &name)
      : library(tree), file{folder + "/", name, std::nullopt} {
    Load();
  }
  void Load() { loaded = library.Read(file); }
  TempTree tree;
  TreeLibrary library;
  JokeFile file;
  LoadedFile loaded;
};

TEST(CookieCollections, EveryInstalledCollectionReadsAsItsIndexCountsIt) {
  ASSERT_TRUE(fs::is_directory(kSystemCollections))
      << "the fortunes-min and fortunes packages install the collections";
  int collections = 0;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(kSystemCollections)) {
    const fs::path text = entry.path();
    if (!entry.is_regular_file() || text.extension() == ".dat" ||
        !fs::exists(text.string() + ".dat"))
      continue;
    SCOPED_TRACE(text.string());
    ++collections;
    const std::string index = Slurp(text.string() + ".dat");
    const std::uint32_t count = BigEndianAt(index, 4);
    const bool rotated = (BigEndianAt(index, 16) & 0x4) != 0;
    const std::string bytes = Slurp(text);
    const auto [texts, strfileCount] =
        TextsBetweenDelimiters(rotated ? Rotated(bytes) : bytes, index[20]);
    if (bytes.find('\r') == std::string::npos) {
      ASSERT_EQ(strfileCount, count) << "this test's own reading of the text";
    }
    const auto cookies = static_cast<int>(texts.size());

    OneFile one(text.parent_path().string(), text.filename().string());
    const LoadedFile &s = one.loaded;
    ASSERT_EQ(s.notice, "");
    EXPECT_TRUE(s.cookies);
    ASSERT_EQ(s.entries.size(), cookies + 1u) << "blank cookies are skipped";
    EXPECT_EQ(s.entries[0], text.filename().string());
    if (!HoldsControl(texts.front())) {
      EXPECT_EQ(s.entries[1], WithTabsSet(texts.front()));
    }
    if (!HoldsControl(texts.back())) {
      EXPECT_EQ(s.entries[cookies], WithTabsSet(texts.back()));
    }
    for (int k = 1; k <= cookies; ++k) {
      const std::string &cookie = s.entries[k];
      ASSERT_FALSE(HoldsControl(cookie) || cookie.find_first_of("\t\r") != std::string::npos)
          << k << ": " << cookie;
      ASSERT_NE(cookie.find_first_not_of(" \n"), std::string::npos) << k;
    }
  }
  EXPECT_GE(collections, 43) << "fortunes-min and fortunes hold 43 collections";
}

// The files as they are, with every strfile index hidden.
struct WithoutIndexes : TextFileSource {
  OpenResult Open(const std::string &path) override {
    if (path.ends_with(kCookieIndexSuffix))
      return {nullptr, OpenFailure::Missing};
    return files.Open(path);
  }
  PosixTextFiles files{"/"};
};

// What the loader makes of a text without its index is what it makes of it with one: every
// installed collection, and those Debian ships without an index, reads as cookies on its text
// alone when it holds a line of only "%" (the few that do not hold one cookie and nothing to
// split it from).
TEST(CookieCollections, EveryInstalledCollectionReadsTheSameWithoutItsIndex) {
  PosixTextFiles files("/");
  WithoutIndexes hidden;
  int read = 0, unindexed = 0;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(kSystemCollections)) {
    const fs::path text = entry.path();
    if (entry.is_symlink() || !entry.is_regular_file() || text.extension() == ".dat" ||
        text.extension() == ".u8")
      continue;
    SCOPED_TRACE(text.string());
    const JokeFile file{text.parent_path().string() + "/", text.filename().string(), std::nullopt};
    const LoadedFile alone = ReadJokeFile(hidden, file);
    const std::string bytes = Slurp(text);
    if (!HoldsDelimiterLine(bytes)) {
      EXPECT_FALSE(alone.cookies);
      continue;
    }
    const Delimited delimited = TextsBetweenDelimiters(bytes, '%');
    ++read;
    EXPECT_TRUE(alone.cookies);
    ASSERT_EQ(alone.entries.size(), delimited.texts.size() + 1);
    if (!fs::exists(text.string() + ".dat")) {
      ++unindexed;
      continue;
    }
    const LoadedFile indexed = ReadJokeFile(files, file);
    ASSERT_TRUE(indexed.cookies);
    const std::string index = Slurp(text.string() + ".dat");
    if ((BigEndianAt(index, 16) & 0x4) == 0 && index[20] == '%') {
      EXPECT_EQ(alone.entries, indexed.entries);
    }
  }
  EXPECT_GE(read, 43) << "fortunes-min and fortunes hold 43 collections";
  RecordProperty("collections", read);
  RecordProperty("withoutIndex", unindexed);
}

TEST(CookieCollections, TheSystemFolderListsOneRowACollection) {
  TempTree tree;
  TreeLibrary library(tree);
  const LibraryCatalogue catalogue = library.Scan(kSystemCollections.string() + "/");
  // Every entry at any depth (other languages' packages add subfolders), less the indexes, the
  // .u8 twins beside their collections (links, or Debian's empty files) and the second names of
  // a file (cz/ links to cs/, off/ to off/it/).
  int rows = 0;
  std::set<std::pair<dev_t, ino_t>> files;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(kSystemCollections)) {
    const fs::path path = entry.path();
    const fs::path text = fs::path(path).replace_extension();
    std::error_code error;
    const bool twin = path.extension() == ".u8" && fs::is_regular_file(text) &&
                      (entry.is_symlink() || fs::file_size(path, error) == 0);
    const bool part =
        (path.extension() == ".dat" && fs::is_regular_file(text)) || twin ||
        (path.extension() == ".u8" && entry.is_symlink() &&
         fs::canonical(path, error).parent_path() == fs::canonical(path.parent_path(), error));
    struct stat info {};
    const bool again = !part && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                       !files.insert({info.st_dev, info.st_ino}).second;
    rows += !part && !again;
  }
  EXPECT_GE(catalogue.fileCount, 43);
  EXPECT_EQ(catalogue.fileCount, rows);
  EXPECT_EQ(catalogue.files.size(), static_cast<std::size_t>(rows));
}

TEST(CookieCollections, RotatedAndCustomDelimiterIndexesMadeByStrfile) {
  const std::string cookie = Slurp(kSystemCollections / "cookie");
  ASSERT_FALSE(cookie.empty());
  OneFile plain(kSystemCollections.string(), "cookie");

  OneFile rotated("jokes", "cookie");
  rotated.tree.File("jokes/cookie", Rotated(cookie));
  Strfile("-x", rotated.tree.Path("jokes/cookie"));
  rotated.Load();

  OneFile at("jokes", "cookie");
  std::string withAt = cookie;
  for (std::size_t k = 0; (k = withAt.find("\n%\n", k)) != std::string::npos; k += 2)
    withAt[k + 1] = '@';
  at.tree.File("jokes/cookie", withAt);
  Strfile("-c @", at.tree.Path("jokes/cookie"));
  at.Load();

  ASSERT_GT(plain.loaded.entries.size(), 1000u);
  for (OneFile *copy : {&rotated, &at}) {
    ASSERT_EQ(copy->loaded.entries.size(), plain.loaded.entries.size());
    for (std::size_t k = 0; k < plain.loaded.entries.size(); ++k)
      ASSERT_EQ(copy->loaded.entries[k], plain.loaded.entries[k]) << k;
  }
}

// An index strfile made of text, written beside name in the tree.
void IndexOf(TempTree &tree, const std::string &name, const std::string &text,
             const std::string &options = "") {
  // The index is made in a folder of its own and only the ".dat" is copied to jokes/. The text
  // there is up to the test, which can leave it out or write a different one to get an index that
  // does not fit.
  tree.File("index-source/" + name, text);
  Strfile(options, tree.Path("index-source/" + name));
  tree.File("jokes/" + name + ".dat", Slurp(tree.Path("index-source/" + name + ".dat")));
}

// Starts with the byte order mark FF FE and puts the low byte of each unit first, so U+00E9
// becomes E9 00.
std::string Utf16Le(const std::u16string &text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Repeat(const std::string &piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

TEST(CookieFormat, TableOfCases) {
  struct Case {
    const char *what;
    std::string text;
    Names entries; // "c" is the file's name, the title of a cookie file
    void (*index)(TempTree &, const std::string &) = nullptr;
  };
  const auto indexOfText = [](TempTree &tree, const std::string &text) {
    IndexOf(tree, "c", text);
  };
  const Case cases[] = {
      {"trailing delimiter", "a\n%\nb\n%\n", {"c", "a", "b"}},
      {"leading delimiter", "%\na\n%\nb\n", {"c", "a", "b"}},
      {"no final line end", "a\n%\nb\n%\nc", {"c", "a", "b", "c"}},
      {"delimiter as the very last line", "a\n%", {"c", "a"}},
      {"CR LF", "one\r\ntwo\r\n%\r\nthree\r\n%\r\n", {"c", "one\ntwo", "three"}},
      {"blank cookies", "a\n%\n \t\n\n%\n%\nb\n", {"c", "a", "b"}},
      {"percent inside a line", "50% off\n%\n100%\n %\n%\n", {"c", "50% off", "100%\n %"}},
      {"a line that only starts with the delimiter",
       "one\n%s%%\ntwo\n%\n",
       {"c", "one\n%s%%\ntwo"}},
      {"lines, blank lines and indentation kept",
       "Q: why?\n\n    -- Anon\n%\n",
       {"c", "Q: why?\n\n    -- Anon"}},
      {"tabs to every eighth column", "a\tb\n\tcd\te\n%\n", {"c", "a       b\n        cd      e"}},
      {"a wide character takes two columns before a tab",
       "\xE4\xB8\xAD\xE6\x96\x87\tb\n\xF0\xA0\x80\x80x\ty\n%\n",
       {"c", "\xE4\xB8\xAD\xE6\x96\x87    b\n\xF0\xA0\x80\x80x     y"}},
      {"tabs expanded, then cut to the longest entry",
       Repeat("x\t", kMaxEntryCharacters / 8 + 1500) + "\n%\n",
       {"c", Repeat("x       ", kMaxEntryCharacters / 8) + CutNote(kMaxEntryCharacters)}},
      {"overstrikes", "_\bH_\bi, B\bBo\bol\bld\bd\nab\b\b__ x\b_\n%\n", {"c", "Hi, Bold\nab x"}},
      {"backspace at a line's start", "\bq\n%\n", {"c", "q"}},
      {"accents struck over letters",
       "caf'\be, gar,\bcon, e\b`tre, x\b'\n%\n",
       {"c", "caf\xC3\xA9, gar\xC3\xA7on, \xC3\xA8tre, '"}},
      {"terminal colours, bells and stray controls left out",
       "\x1b[1;32mGreen\x1b[m tea\a\x15\x7f\n\x1b[33m\t-- poet\x1b[0m, for \x1b a song\x1b[1;\n%\n",
       {"c", "Green tea\n        -- poet, for  a song[1;"}},
      {"only delimiters", "%\n%\n", {"c"}},
      {"a comma file stays one", "Title\nx, y\n", {"Title", "x", "y"}},
      {"commas inside cookies", "a, b\n%\n\"c\"\n%\n", {"c", "a, b", "\"c\""}},
      {"UTF-16", Utf16Le(u"caf\u00e9\r\n%\r\nb\r\n%\r\n"), {"c", "caf\xC3\xA9", "b"}},
      {"Windows-1252", "caf\xE9\n%\n", {"c", "caf\xC3\xA9"}},
      {"the index's delimiter",
       "a\n%\nb\n@\nc\n",
       {"c", "a\n%\nb", "c"},
       [](TempTree &tree, const std::string &text) { IndexOf(tree, "c", text, "-c @"); }},
      {"rotated index",
       "Uryyb, jbeyq\n%\n",
       {"c", "Hello, world"},
       [](TempTree &tree, const std::string &text) { IndexOf(tree, "c", text, "-x"); }},
      {"an index of an earlier text: its lines decide",
       "x\n%\ny\n@\nz\n%\n",
       {"c", "x", "y\n@\nz"},
       [](TempTree &tree, const std::string &) { IndexOf(tree, "c", "a\n@\nb\n", "-c @"); }},
      {"an index of another text with no % line: commas",
       "x,y\n",
       {"x", "y"},
       [](TempTree &tree, const std::string &) { IndexOf(tree, "c", "a\n%\nb\n"); }},
      {"a truncated index",
       "a\n@\nb\n",
       {"a", "@", "b"},
       [](TempTree &tree, const std::string &text) {
         IndexOf(tree, "c", text, "-c @");
         const std::string whole = Slurp(tree.Path("jokes/c.dat"));
         tree.File("jokes/c.dat", whole.substr(0, whole.size() - 1));
       }},
      {"an index that is a folder",
       "a\n%\nb\n%\n",
       {"c", "a", "b"},
       [](TempTree &tree, const std::string &) { tree.Folder("jokes/c.dat"); }},
      {"a matching index of an empty text", "", {"c"}, indexOfText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.File("jokes/c", c.text);
    if (c.index)
      c.index(tree, c.text);
    TreeLibrary library(tree);
    const LoadedFile loaded = library.Read({"jokes/", "c", std::nullopt});
    EXPECT_EQ(loaded.notice, "");
    EXPECT_EQ(loaded.entries, c.entries);
  }
}

// Without an index, a line of only "%" alone does not make a cookie file: a comma file may hold
// one as an entry. Only what no comma file gives does: two such lines, one before the first cookie
// or after the last, or an indented line before it.
TEST(CookieFormat, WithoutAnIndexOnlyWhatNoCommaFileGivesMakesCookies) {
  const struct {
    const char *what;
    std::string text;
    Names entries; // "c" first: read as cookies
  } cases[] = {
      {"a % line between jokes",
       "Percent jokes\nHow much is a half, in percent\n%\n50\n",
       {"Percent jokes", "How much is a half", "in percent", "%", "50"}},
      {"% as the first joke",
       "Signs\n%\nA sign of the times\n",
       {"Signs", "%", "A sign of the times"}},
      {"CR LF", "Signs\r\nHalf\r\n%\r\n50\r\n", {"Signs", "Half", "%", "50"}},
      {"after a UTF-8 mark", "\xEF\xBB\xBFSigns\nHalf\n%\n50", {"Signs", "Half", "%", "50"}},
      {"inside a quoted joke",
       "Maths\n\"A hundredth?\n%\n\"\n\"Still one\n%\"\n",
       {"Maths", "A hundredth?\n%\n", "Still one\n%"}},
      {"a quoted % last", "Signs\n0/0?\n\"%\"\n", {"Signs", "0/0?", "%"}},
      {"indented only after it", "Signs\nHalf\n%\n   50\n", {"Signs", "Half", "%", "50"}},
      {"a line of blanks before it", "Signs\n \t\nHalf\n%\n50\n", {"Signs", "", "Half", "%", "50"}},
      {"lines that only look like one",
       "Signs\n%%\n% \n%\n %\nlast\n",
       {"Signs", "%%", "%", "%", "%", "last"}},

      {"two % lines", "a\n%\nb\n%\nc", {"c", "a", "b", "c"}},
      {"one after the last cookie", "a\nb\n%\n", {"c", "a\nb"}},
      {"one after the last cookie, blank lines after it", "a\n%\n\n \t\n", {"c", "a"}},
      {"one before the first cookie", "\n%\na\nb", {"c", "a\nb"}},
      {"an indented line before it",
       "Wise words\n\t-- Someone\n%\nMore words\n",
       {"c", "Wise words\n        -- Someone", "More words"}},
      {"an indented line in UTF-16", Utf16Le(u"a\r\n b\r\n%\r\nc"), {"c", "a\n b", "c"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.File("jokes/c", c.text);
    TreeLibrary library(tree);
    const LoadedFile loaded = library.Read({"jokes/", "c", std::nullopt});
    EXPECT_EQ(loaded.entries, c.entries);
    EXPECT_EQ(loaded.cookies, c.entries.front() == "c");
  }
}

TEST(CookieFormat, IndexHeaderIsToldFromOtherFilesByItsShape) {
  // Version 2, one cookie, longest and shortest 1, no flags, "%", then two offsets.
  const std::string valid = "\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\0\0\0%\0\0\0"
                            "\0\0\0\0\0\0\0\x04"s;
  // The size has to fit the count: 24 header bytes and one offset more than there are cookies,
  // here 24 + 2 * 4 = 32. The last offset is the text's size, 4.
  ASSERT_TRUE(ParseCookieIndex(valid));
  EXPECT_EQ(ParseCookieIndex(valid)->textSize, 4u);
  std::string version3 = valid, newlineDelimiter = valid;
  version3[3] = '\x03';
  newlineDelimiter[20] = '\n';
  // In turn: the offsets cut off, one byte too many, another version, a line end as delimiter, too
  // short for a header, and ordinary text.
  for (const std::string &bad : {valid.substr(0, 24), valid + "x"s, version3, newlineDelimiter,
                                 std::string("\0\0\0\x01", 4), "%\nnot an index\n"s})
    EXPECT_FALSE(ParseCookieIndex(bad)) << testing::PrintToString(bad);
}

// An index file served from memory, which notes the most the reader asked for at once: the reader
// makes room for what it asks.
struct MemoryIndex : TextFileSource {
  std::string bytes;
  std::size_t largestRead = 0;
  OpenResult Open(const std::string &) override {
    struct Stream : ByteStream {
      MemoryIndex *file;
      std::size_t at = 0;
      explicit Stream(MemoryIndex *f) : file(f) {}
      long Read(char *buffer, std::size_t size) override {
        file->largestRead = std::max(file->largestRead, size);
        const std::size_t n = std::min(size, file->bytes.size() - at);
        std::copy_n(file->bytes.data() + at, n, buffer);
        at += n;
        return static_cast<long>(n);
      }
    };
    return {std::make_unique<Stream>(this), OpenFailure::None};
  }
};

// A header that claims tens of millions of cookies over a file of a few bytes is read as far as
// the file goes, not made room for first.
TEST(CookieFormat, AnIndexWhoseHeaderLiesCostsNoMoreThanItsFile) {
  // clang-format off
  const struct { const char *what; std::string count; std::string rest; bool valid; } cases[] = {
      {"honest, one cookie",       "\0\0\0\x01"s, "\0\0\0\0\0\0\0\x04"s, true},
      {"claims 2^26 - 1 cookies",  "\x03\xff\xff\xff"s, "\0\0\0\0\0\0\0\x04"s, false},
      {"claims 2^26, the limit",   "\x04\0\0\0"s, ""s, false},
  };
  // clang-format on
  for (const auto &c : cases) {
    MemoryIndex index;
    index.bytes = "\0\0\0\x02"s + c.count + "\0\0\0\x01\0\0\0\x01\0\0\0\0%\0\0\0"s + c.rest;
    EXPECT_EQ(ReadCookieIndex(index, "c").has_value(), c.valid) << c.what;
    EXPECT_LE(index.largestRead, 64u * 1024) << c.what;
  }
}

TEST(CookieFormat, ReadingTimeLeavesLineBreaksOut) {
  SharedState shared;
  shared.BaseDelay = 3333;
  shared.PerCharDelay = 33;
  // The text has 8 characters, 3 of them line ends. Passing false counts 5, for 3333 + 165 = 3498;
  // the default counts all 8, for 3597.
  ComputeTimeDelay(shared, "ab\ncd\n\ne", false);
  EXPECT_EQ(shared.TimeDelay, 3333 + 5 * 33);
  ComputeTimeDelay(shared, "ab\ncd\n\ne");
  EXPECT_EQ(shared.TimeDelay, 3333 + 8 * 33) << "a comma file's entries count them as before";
}

TEST(CookieScan, ACollectionTakesOneRowAndEveryOtherFileKeepsItsOwn) {
  TempTree tree;
  IndexOf(tree, "c", "a\n%\nb\n%\n");
  tree.File("jokes/c", "a\n%\nb\n%\n");
  fs::create_symlink("c", tree.Path("jokes/c.u8"));
  tree.File("other/d", "d1\n%\nd2\n%\n");
  fs::create_symlink("../other/d", tree.Path("jokes/d.u8")); // another folder's file
  fs::create_symlink("e", tree.Path("jokes/e.u8"));          // to nothing
  IndexOf(tree, "f", "f1\n%\n");                             // an index without its text
  tree.File("jokes/g", "g1,g2\n");
  tree.File("jokes/g.dat", "not an index\n");
  tree.File("jokes/h", "h1\n%\nh2\n%\n");
  tree.Folder("jokes/h.dat");
  tree.Folder("jokes/sub");
  fs::create_symlink("../c", tree.Path("jokes/sub/c.u8")); // c again, by another name
  TreeLibrary library(tree);
  const LibraryCatalogue catalogue = library.Scan();

  EXPECT_EQ(FileNames(catalogue),
            (Names{"c", "d.u8", "e.u8", "f.dat", "g", "g.dat", "h", "h.dat", "sub"}));
  const auto load = [&](int row) {
    const LoadedFile loaded = library.Read(catalogue.files.at(static_cast<std::size_t>(row)));
    return loaded.notice.empty() ? loaded.entries : Names{loaded.notice};
  };
  EXPECT_EQ(load(0), (Names{"c", "a", "b"}));
  EXPECT_EQ(load(1), (Names{"d.u8", "d1", "d2"}));
  EXPECT_EQ(load(2), (Names{Quoted("e.u8") + " is no longer there."}));
  EXPECT_EQ(load(3), (Names{Quoted("f.dat") + " is not a text file."}));
  EXPECT_EQ(load(4), (Names{"g1", "g2"}));
  EXPECT_EQ(load(5), (Names{"not an index"}));
  EXPECT_EQ(load(6), (Names{"h", "h1", "h2"}));
}

TEST(CookieScan, ATwinOrASecondLinkToACollectionTakesNoRowOfItsOwn) {
  TempTree tree;
  tree.File("jokes/cs/x", "x1\n%\nx2\n%\n");
  tree.File("jokes/cs/empty.u8", ""); // no collection beside it: a file of its own
  tree.File("jokes/pl/p", "p1\n%\n");
  tree.File("jokes/pl/p.u8", ""); // Debian's empty twin of a collection in UTF-8
  tree.File("jokes/pl/q", "q1\n%\n");
  tree.File("jokes/pl/q.u8", "q1\n%\n"); // the same bytes again
  tree.File("jokes/pl/r", "r1\n%\n");
  tree.File("jokes/pl/r.u8", "r2\n%\n"); // other jokes: a collection of its own
  tree.Folder("jokes/cz");
  fs::create_symlink("../cs/x", tree.Path("jokes/cz/x"));
  fs::create_symlink("../cs/x.u8", tree.Path("jokes/cz/x.u8")); // a link to nothing, but a twin
  fs::create_hard_link(tree.Path("jokes/pl/r"), tree.Path("jokes/r-again"));
  TreeLibrary library(tree);

  const LibraryCatalogue catalogue = library.Scan();

  EXPECT_EQ(Catalogued(catalogue),
            (Names{"jokes/cs", "jokes/cz", "jokes/pl", "jokes/r-again", "jokes/cs/empty.u8",
                   "jokes/cs/x", "jokes/pl/p", "jokes/pl/q", "jokes/pl/r.u8"}));
}

// The cookies of an installed collection, as loaded.
Names InstalledCookies(const std::string &collection) {
  OneFile one(kSystemCollections.string(), collection);
  const Names entries = one.loaded.entries;
  return entries.empty() ? entries : Names(entries.begin() + 1, entries.end());
}

// Finds the first cookie that holds start anywhere, not only at its beginning. The pointer refers
// into cookies and is good only while that list lives unchanged; it is null when nothing matches.
const std::string *CookieWith(const Names &cookies, const std::string &start) {
  for (const std::string &cookie : cookies) {
    if (cookie.find(start) != std::string::npos)
      return &cookie;
  }
  return nullptr;
}

TEST(CookieArt, PicturesTablesAndColumnsOfTheRealCollectionsAreArt) {
  const Names asciiArt = InstalledCookies("ascii-art");
  // An empty list would make the loop below pass without judging a single picture.
  ASSERT_EQ(asciiArt.size(), 10u);
  for (const std::string &cookie : asciiArt)
    EXPECT_TRUE(LaidOutInColumns(cookie)) << cookie;

  const Names art = InstalledCookies("art");
  const Names poems = InstalledCookies("songs-poems");
  // The lists are held by pointer, so the tuples copy no cookies and CookieWith returns addresses
  // within art and poems, which outlive the loop.
  for (const auto &[cookies, start, columns] : {
           std::tuple{&art, "Actor", true},                  // a table
           std::tuple{&poems, "A fitter fits;", true},       // a poem in two columns
           std::tuple{&art, "7:30, Channel 5", false},       // indented paragraphs
           std::tuple{&art, "A \"critic\" is a man", false}, // a quote and its author
           std::tuple{&art, "A circus foreman was", false},  // prose, two spaces after "."
       }) {
    const std::string *cookie = CookieWith(*cookies, start);
    ASSERT_NE(cookie, nullptr) << start;
    EXPECT_EQ(LaidOutInColumns(*cookie), columns) << *cookie;
  }
  // The opposite check: a single cookie taken for columns in these collections fails the test and
  // is printed with its collection's name.
  for (const char *plain : {"fortunes", "platitudes", "love", "humorists"}) {
    for (const std::string &cookie : InstalledCookies(plain))
      EXPECT_FALSE(LaidOutInColumns(cookie)) << plain << ": " << cookie;
  }
}

TEST(CookieArt, TheRuleLineByLine) {
  const struct {
    const char *text;
    bool columns;
  } cases[] = {
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82x\xE2\x94\x82", true}, // box drawing
      {"  /\\_/\\\n ( o.o )\n  > ^ <", true},
      {"one   two\nthree four", false},              // one line in columns is not a layout
      {"Name    Age\nAnn     31\nBob     42", true}, // a table
      {"It ended.  Then\nit began.  Again", false},  // two spaces after a sentence
      {"Wise words.\n\t\t-- Someone", false},
      {"A:      answer\nQ:      question", false}, // a label before the gap
      {"", false},
  };
  // The rule is given the text as ShownCookie returns it, not the raw one, so tabs and box-drawing
  // bytes in the table go through that step first.
  for (const auto &c : cases)
    EXPECT_EQ(LaidOutInColumns(ShownCookie(c.text)), c.columns) << c.text;
}

} // namespace
} // namespace quibbix
