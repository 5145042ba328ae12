// Finding jokes across the library: folding, the words a query needs, the files it reads, and
// opening a result, which must leave the reader as the two list clicks would.

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/search.h"
#include "tests/fakes/reader_fixture.h"
#include "tests/fakes/seen_state.h"

namespace quibbix {
namespace {

TEST(FoldForSearchTest, FoldsCaseAccentsQuotesAndWhiteSpace) {
  // clang-format off
  const struct { const char *text; const char *folded; } cases[] = {
      {"Caf\xC3\xA9",                     "cafe"},          // precomposed é
      {"Cafe\xCC\x81",                    "cafe"},          // e + combining acute
      {"\xC3\x86SOP STRA\xC3\x9F" "E",    "aesop strasse"},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA",    "lodz"},          // Łódź
      {"\xC3\x89MILE  \t\n z\xC3\xA9ro",  "emile zero"},
      {"  leading and trailing \r\n",     "leading and trailing"},
      {"don\xE2\x80\x99t",                "don't"},
      {"\xCE\x86\xCE\xA3\xCE\xA0\xCE\x91",  "\xCE\xB1\xCF\x83\xCF\x80\xCE\xB1"}, // Greek
      {"\xD0\x81\xD0\x96",                "\xD0\xB5\xD0\xB6"},  // Cyrillic ЁЖ
      {"\xC3\x80 \xC3\xBF",               "a y"},           // À and ÿ, the ends of Latin-1's letters
      {"\xFF" "A",                        "\xFF" "a"},      // a stray byte stays
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

// ASCII text folded the plain way: lower case, white space runs one space, none at the ends.
std::string PlainFold(const std::string &text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || (c >= '\t' && c <= '\r') || c == '\0') {
      space = true;
      continue;
    }
    if (space && !out.empty())
      out += ' ';
    space = false;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

TEST(FoldForSearchTest, LongAsciiTextFoldsAsOneCharacterAtATimeWould) {
  // Eight-byte blocks meet spaces at their first and last byte, runs of spaces across two
  // blocks, tabs and line ends, punctuation next to the letters around A and Z ('@', '[', '`',
  // '{') and other controls, which stay as they are.
  const char pieces[] = "AZaz@[`{ \t\n  ~!09\r\v\f\x01\x1f\x7f";
  unsigned long long seed = 7;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(seed % 40);
    for (int i = 0; i < length; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      text += pieces[(seed >> 33) % (sizeof pieces - 1)];
    }
    ASSERT_EQ(FoldForSearch(text), PlainFold(text)) << '"' << text << '"';
  }
  // Each kind of white space, and a control that stays, at every place of a block.
  for (const char odd : {' ', '\t', '\n', '\v', '\f', '\r', '\x01', '\x7f'}) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text = "ABCDEFGHIJKLMNOPQRSTUVWX";
      text[at] = odd;
      ASSERT_EQ(FoldForSearch(text), PlainFold(text)) << int(odd) << " at " << at;
    }
  }
  EXPECT_EQ(FoldForSearch("Knock KNOCK.  Who's THERE?  "), "knock knock. who's there?");
  EXPECT_EQ(FoldForSearch("abcdefg \nHIJKLMN "), "abcdefg hijklmn");
}

TEST(JokeIndexTest, FindsJokesHoldingEveryWordInLibraryOrder) {
  JokeIndex index;
  index.Add(0, 1, "A horse walks into a bar.");
  index.Add(0, 2, "The bartender asks:\nwhy the long face?");
  index.Add(1, 1, "Caf\xC3\xA9 society");
  index.Add(1, 2, "long");
  // clang-format off
  const struct { const char *query; std::vector<std::size_t> found; } cases[] = {
      {"bar",              {0, 1}},
      {"BAR face",         {1}},        // words on two lines of one joke
      {"asks: why",        {1}},
      {"face bar",         {1}},
      {"cafe",             {2}},
      {"CAF\xC3\x89",      {2}},
      {"horse face",       {}},         // words of two jokes are not one joke's
      {"bar.\nthe",        {}},         // nor does a word run from one joke into the next
      {"long",             {1, 3}},
      {"bar bar BAR",      {0, 1}},     // a word typed again asks nothing more
      {"bartender bar ba", {1}},
      {"   ",              {}},
      {"",                 {}},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(index.Find(c.query), c.found) << c.query;
  // A search from a later joke on sees none before it.
  EXPECT_EQ(index.Find("long", 1), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(index.Find("long", 2), std::vector<std::size_t>{3});
  EXPECT_EQ(index.Find("bar face", 2), std::vector<std::size_t>{});
  EXPECT_EQ(index.Find("long", 4), std::vector<std::size_t>{});
}

// Folded text fills blocks that never move: a search finds the same jokes whichever block they
// landed in, a joke longer than a block included, and no word runs from one block into the next.
TEST(JokeIndexTest, JokesAreFoundAcrossTheBlocksOfFoldedText) {
  JokeIndex index;
  std::vector<std::size_t> needles, ends;
  for (int i = 0; i < 5000; ++i) {
    std::string joke = "Joke " + std::to_string(i) + " " + std::string(400, 'x');
    if (i % 7 == 3) {
      joke += " NEEDLE";
      needles.push_back(static_cast<std::size_t>(i));
    }
    if (i == 2500)
      joke = std::string(3 * JokeIndex::kBlockBytes, 'y') + " needle"; // a block of its own
    if (i == 2500)
      needles.insert(std::lower_bound(needles.begin(), needles.end(), 2500u), 2500u);
    // Each joke's last word and the next one's first would make "endjoke" across a boundary.
    joke += " end";
    index.Add(0, i + 1, joke);
  }
  EXPECT_EQ(index.Find("needle"), needles);
  EXPECT_EQ(index.Find("needle end"), needles);
  EXPECT_EQ(index.Find("needle", 2501),
            std::vector<std::size_t>(std::upper_bound(needles.begin(), needles.end(), 2500u),
                                     needles.end()));
  EXPECT_EQ(index.Find("endjoke"), std::vector<std::size_t>{});
  EXPECT_EQ(index.Folded(4999).substr(0, 10), "joke 4999 ");
  EXPECT_EQ(index.Folded(2500).size(), 3 * JokeIndex::kBlockBytes + 11);
  EXPECT_LT(index.HeldBytes(), 7 * JokeIndex::kBlockBytes) << "about one folded copy";
}

// A query is searched for as its distinct words, longest first, without those a longer one
// holds, and no more than a bounded number of them: a pasted page costs what a line does.
// Words are found wherever they lie against the sixteen bytes a search compares at a time, near
// the end of a block included, and only whole: a word's first and last letters with others
// between them are no match.
TEST(JokeIndexTest, AWordIsFoundAtEveryPlaceAndOnlyWhole) {
  for (const std::string word : {"q", "ab", "abc", "abcd", "abcdefghijklmnopqrst"}) {
    JokeIndex index;
    std::vector<std::size_t> expected;
    const std::string decoy =
        word.size() < 2 ? word : word.front() + std::string(word.size() - 2, 'z') + word.back();
    for (std::size_t at = 0; at < 40; ++at) {
      std::string joke(at, 'x');
      joke += at % 2 == 0 ? word : decoy;
      joke += std::string(at % 5, 'y');
      index.Add(0, static_cast<int>(at) + 1, joke);
      if (at % 2 == 0 || decoy == word)
        expected.push_back(at);
    }
    EXPECT_EQ(index.Find(word), expected) << word;
  }
}

TEST(JokeIndexTest, AQueryIsSearchedForAsItsFewDistinctWords) {
  using Words = std::vector<std::string_view>;
  std::string page;
  for (int i = 0; i < 2000; ++i)
    page += "w" + std::to_string(i) + " e ";
  // clang-format off
  const struct { std::string folded; Words words; } cases[] = {
      {"e e e e",             {"e"}},
      {"bar bartender ba x",  {"bartender", "x"}},
      {"face bar",            {"face", "bar"}},
      {"",                    {}},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(SearchWords(c.folded), c.words) << c.folded;
  const Words words = SearchWords(page);
  ASSERT_EQ(words.size(), kMaxSearchWords);
  for (std::string_view word : words)
    EXPECT_EQ(word.size(), 5u) << "the longest: " << word;

  JokeIndex index;
  index.Add(0, 1, page);
  index.Add(0, 2, "e");
  EXPECT_EQ(index.Find(page), std::vector<std::size_t>{0}) << "a paste of a joke finds it";
}

// Clearing the index gives its memory back, so a large library's index does not stay behind a
// small one's.
TEST(JokeIndexTest, ClearingGivesTheMemoryBack) {
  JokeIndex index;
  for (int i = 0; i < 1000; ++i)
    index.Add(0, i + 1, std::string(1000, 'a' + i % 26));
  EXPECT_GT(index.HeldBytes(), 1'000'000u) << "each joke folded once";
  index.Clear();
  EXPECT_LT(index.HeldBytes(), 64u) << "no more than an empty string keeps in itself";
  index.Add(0, 1, "small");
  EXPECT_LT(index.HeldBytes(), 1000u);
}

// The library's every file read, the way the Find window reads it.
void ReadAll(JokeFinder &finder) {
  for (int guard = 0; finder.ReadStep() && guard < 100000; ++guard) {
  }
}

// A finder over f's started reader, the library read and query searched.
std::unique_ptr<JokeFinder> ReadAndFind(ReaderFixture &f, const char *query) {
  EXPECT_TRUE(f.Start());
  auto finder = std::make_unique<JokeFinder>(f.Main());
  ReadAll(*finder);
  finder->SetQuery(query);
  return finder;
}

std::vector<std::string> Rows(const JokeFinder &finder) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < finder.ResultCount(); ++i)
    rows.push_back(finder.ResultRow(i));
  return rows;
}

std::string Row(const std::string &file, const std::string &start) {
  return "\xE2\x81\xA8" + file + "\xE2\x81\xA9: \xE2\x81\xA8" + start + "\xE2\x81\xA9";
}

TEST(JokeFinderTest, SearchesEveryFileOfTheLibraryNotOnlyTheLoadedOne) {
  ReaderFixture f;
  f.Joke("animals.txt", ReaderFixture::Entries({"Animals", "Cats purr", "Dogs bark"}));
  f.Joke("empty.txt", "");
  f.Joke("old/more.txt", "More\n\"A long\ncat tale, told twice\"\n");
  f.tree.Folder("jokes/folder.txt");
  ASSERT_EQ(mkfifo(f.tree.Path("jokes/pipe.txt").c_str(), 0600), 0);
  ASSERT_TRUE(f.Start());
  JokeFinder finder(f.Main());

  finder.SetQuery("cat");
  EXPECT_FALSE(finder.Complete());
  ReadAll(finder);
  EXPECT_TRUE(finder.Complete());
  finder.Refresh();
  EXPECT_EQ(Rows(finder),
            (std::vector<std::string>{Row("animals.txt", "Cats purr"),
                                      Row("more.txt", "A long cat tale, told twice")}));
  EXPECT_EQ(finder.resultCount.Caption(), "2 jokes found.");
  EXPECT_EQ(finder.readingNote.Caption(), "");

  finder.SetQuery("TALE long");
  EXPECT_EQ(finder.resultCount.Caption(), "1 joke found.");
  finder.SetQuery("Animals"); // a title is no joke
  EXPECT_EQ(finder.resultCount.Caption(), "No joke matches.");
}

// A row shows the start of its joke as its file holds it, read again; a joke the file no longer
// holds shows what was found, folded.
TEST(JokeFinderTest, ARowReadsItsJokeAgainOrShowsWhatWasFound) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "Cats PURR", "Dogs bark"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "A cat NAPS"}));
  f.Joke("c.txt", ReaderFixture::Entries({"C", "Birds purr not"}));
  const auto finder = ReadAndFind(f, "cat");
  EXPECT_EQ(Rows(*finder),
            (std::vector<std::string>{Row("a.txt", "Cats PURR"), Row("b.txt", "A cat NAPS")}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "A dog naps"}));
  finder->SetQuery("purr");
  EXPECT_EQ(Rows(*finder),
            (std::vector<std::string>{Row("a.txt", "Cats PURR"), Row("c.txt", "Birds purr not")}));
  finder->SetQuery("naps");
  EXPECT_EQ(Rows(*finder), std::vector<std::string>{Row("b.txt", "a cat naps")});
}

TEST(JokeFinderTest, CookieCollectionsAreSearchedWholePastFiveHundredCookies) {
  ReaderFixture f;
  std::string cookies;
  for (int i = 1; i <= 600; ++i)
    cookies +=
        "Cookie " + std::to_string(i) + (i == 550 ? " holds a\n  needle, spread" : "") + "\n%\n";
  f.Joke("cookie", cookies);
  f.Joke("comma.txt", ReaderFixture::Entries({"Comma", "a needle", "spread out"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  JokeFinder finder(m);
  ReadAll(finder);
  EXPECT_EQ(finder.Index().Size(), 602u);
  finder.SetQuery("NEEDLE spread");
  ASSERT_EQ(Rows(finder),
            std::vector<std::string>{Row("cookie", "Cookie 550 holds a needle, spread")});
  ASSERT_TRUE(f.Do([&] { finder.Open(0); }));
  EXPECT_EQ(m.State().CurrentLine, 550);
  EXPECT_EQ(m.jokePanel.Caption(), "Cookie 550 holds a\n  needle, spread");
  finder.SetQuery("needle");
  EXPECT_EQ(finder.ResultCount(), 2u);
}

TEST(JokeFinderTest, ReportsHowFarTheFirstReadingHasCome) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "x"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "x"}));
  ASSERT_TRUE(f.Start());
  JokeFinder finder(f.Main());
  finder.ReadStep();
  finder.SetQuery("x");
  EXPECT_EQ(finder.resultCount.Caption(), "1 joke found.");
  EXPECT_EQ(finder.readingNote.Caption(), "Reading the library: 1 of 2 files");
  finder.ReadStep();
  finder.Refresh();
  EXPECT_EQ(finder.resultCount.Caption(), "2 jokes found.");
  EXPECT_EQ(finder.readingNote.Caption(), "");
}

// A long file is indexed over several steps, so no step takes much longer than another; it
// counts as read once it is read whole.
TEST(JokeFinderTest, ALongFileIsReadOverSeveralSteps) {
  ReaderFixture f;
  const std::string joke(JokeFinder::kStepBytes / 3 + 1, 'x');
  const std::string last = joke + " y";
  f.Joke("long.txt", ReaderFixture::Entries({"Long", joke.c_str(), joke.c_str(), joke.c_str(),
                                             joke.c_str(), last.c_str()}));
  ASSERT_TRUE(f.Start());
  JokeFinder finder(f.Main());
  finder.SetQuery("y");
  // The file is read over steps, and then its jokes are indexed over steps: at most kStepBytes
  // of either a step.
  std::vector<std::size_t> indexed;
  while (finder.ReadStep()) {
    finder.Refresh();
    indexed.push_back(finder.Index().Size());
    EXPECT_EQ(finder.readingNote.Caption(), "Reading the library: 0 of 1 files");
  }
  ASSERT_GE(indexed.size(), 3u);
  EXPECT_EQ(indexed.front(), 0u) << "the first step only reads";
  for (std::size_t k = 1; k < indexed.size(); ++k)
    EXPECT_LE(indexed[k] - indexed[k - 1], 3u);
  finder.Refresh();
  EXPECT_EQ(finder.Index().Size(), 5u);
  EXPECT_EQ(finder.resultCount.Caption(), "1 joke found.");
  EXPECT_EQ(finder.readingNote.Caption(), "");
}

TEST(JokeFinderTest, ResultsFoundWhileReadingAreThoseOfOneSearchOverTheWholeLibrary) {
  ReaderFixture f;
  for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
    f.Joke(name, ReaderFixture::Entries({name, "cat one", "dog", "cat two"}));
  const auto whole = ReadAndFind(f, "cat");
  JokeFinder finder(f.Main());
  // Searched after every step, the query changed and the library's files changed halfway.
  finder.SetQuery("dog");
  finder.ReadStep();
  finder.Refresh();
  finder.SetQuery("cat");
  finder.ReadStep();
  finder.Refresh();
  finder.Refresh();
  finder.Invalidate();
  while (finder.ReadStep())
    finder.Refresh();
  finder.Refresh();
  EXPECT_EQ(finder.ResultCount(), 8u);
  EXPECT_EQ(Rows(finder), Rows(*whole));
}

TEST(JokeFinderTest, ASwitchedLibraryIsReadAfresh) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "old joke"}));
  f.tree.File("other/b.txt", ReaderFixture::Entries({"B", "new joke"}));
  const auto found = ReadAndFind(f, "joke");
  JokeFinder &finder = *found;
  Reader &m = f.Main();
  ASSERT_EQ(finder.ResultCount(), 1u);

  ASSERT_TRUE(f.Do([&] { m.SwitchLibrary(f.tree.Path("other")); }));
  // The old library's index goes with the switch, before anything asks the finder.
  EXPECT_EQ(finder.Index().Size(), 0u);
  finder.Refresh();
  EXPECT_EQ(finder.ResultCount(), 0u);
  finder.Open(0); // a result of the old library opens nothing
  ReadAll(finder);
  finder.Refresh();
  EXPECT_EQ(Rows(finder), std::vector<std::string>{Row("b.txt", "new joke")});
}

// Two readers over one library, one opening a result and one clicking the lists, must agree.
struct TwinReaders {
  ReaderFixture found, clicked;
  void Joke(const std::string &name, const std::string &bytes) {
    found.Joke(name, bytes);
    clicked.Joke(name, bytes);
  }
  void Start() {
    for (ReaderFixture *f : {&found, &clicked}) {
      f->random.Fallback = 0.5f;
      ASSERT_TRUE(f->Start());
      // Random mode on and a joke drawn, so the histories have something to keep or lose.
      ASSERT_TRUE(f->Do([&] { f->Main().RandomToggle(); }));
      ASSERT_TRUE(f->TickAfter(60));
    }
  }
};

// A result of another file opens as clicking its file's row and then its row would; one of the
// file on display only as clicking its row, so what random mode drew of the file stays drawn.
TEST(JokeFinderTest, OpeningAResultLeavesTheStateTheListClicksLeave) {
  for (const bool onDisplay : {false, true}) {
    SCOPED_TRACE(onDisplay ? "the file on display" : "another file");
    TwinReaders twins;
    twins.Joke("a.txt", ReaderFixture::Entries({"A", "one", "two", "the needle"}));
    twins.Joke("b.txt", ReaderFixture::Entries({"B", "three", "a needle"}));
    twins.Start();
    Reader &c = twins.clicked.Main();
    const std::string shown = twins.clicked.CurrentName();
    const std::string wanted = onDisplay == (shown == "a.txt") ? "a.txt" : "b.txt";
    JokeFinder finder(twins.found.Main());
    ReadAll(finder);
    finder.SetQuery(wanted == "a.txt" ? "the needle" : "a needle");
    ASSERT_EQ(finder.ResultCount(), 1u);
    const int file = twins.clicked.IndexOf(wanted);
    ASSERT_EQ(finder.Result(0).file, file);
    const int line = finder.Result(0).line;
    const std::string drawn = c.State().LinesDrawn.to_string();

    ASSERT_TRUE(twins.found.Do([&] { finder.Open(0); }));
    if (!onDisplay) {
      ASSERT_TRUE(twins.clicked.Do([&] { c.fileList.UserClick(file); }));
    }
    ASSERT_TRUE(twins.clicked.Do([&] { c.entryList.UserClick(line); }));
    EXPECT_EQ(twins.found.Main().jokePanel.Caption(),
              wanted == "a.txt" ? "the needle" : "a needle");
    EXPECT_EQ(Seen(twins.found.Main()), Seen(c));
    if (onDisplay) {
      EXPECT_EQ(twins.found.Main().State().LinesDrawn.to_string(), drawn);
    }
  }
}

TEST(JokeFinderTest, AFileChangedSinceReadingIsLoadedAfresh) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "one", "the needle", "last"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "other"}));
  const auto found = ReadAndFind(f, "needle");
  JokeFinder &finder = *found;
  Reader &m = f.Main();
  ASSERT_EQ(finder.ResultCount(), 1u);
  const auto showB = [&] { ASSERT_TRUE(f.Do([&] { m.fileList.UserClick(f.IndexOf("b.txt")); })); };

  // Moved down a line: found at its new place.
  showB();
  f.Joke("a.txt", ReaderFixture::Entries({"A", "new", "one", "the needle"}));
  ASSERT_TRUE(f.Do([&] { finder.Open(0); }));
  EXPECT_EQ(m.State().CurrentLine, 3);
  EXPECT_EQ(m.jokePanel.Caption(), "the needle");

  // Gone: the file shows at its title, read as it is now.
  showB();
  f.Joke("a.txt", ReaderFixture::Entries({"A", "one", "the pin"}));
  ASSERT_TRUE(f.Do([&] { finder.Open(0); }));
  EXPECT_EQ(m.State().CurrentLine, 0);
  EXPECT_EQ(m.jokePanel.Caption(), "A");
  EXPECT_EQ(m.entryList.ListCount(), 4);

  // On display, a joke the file held when it was read shows without reading it again.
  showB();
  f.Joke("a.txt", ReaderFixture::Entries({"A", "the needle", "one"}));
  ASSERT_TRUE(f.Do([&] { finder.Open(0); }));
  ASSERT_EQ(m.State().CurrentLine, 1);
  f.Joke("a.txt", ReaderFixture::Entries({"A", "gone"}));
  ASSERT_TRUE(f.Do([&] { m.entryList.UserClick(2); }));
  ASSERT_TRUE(f.Do([&] { finder.Open(0); }));
  EXPECT_EQ(m.State().CurrentLine, 1);
  EXPECT_EQ(m.jokePanel.Caption(), "the needle");
  EXPECT_EQ(m.entryList.ListCount(), 4);
}

} // namespace
} // namespace quibbix
