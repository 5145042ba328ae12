// Random mode's draws over the whole library: shares close to the weights over many draws, no
// joke twice before all were shown, the length bound, and what an advance shows.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/collections.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

// The same long stream of draws on every run.
class SeededRandom : public RandomSource {
public:
  // A seed is ignored, so the stream depends on the engine's fixed seed alone.
  void Seed(float) override {}
  float Next() override { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }

private:
  // The standard fixes this engine's output for a seed but not the distribution's, so the floats
  // may differ between standard libraries. Tests that use it should check shares and sets, not
  // particular draws.
  std::mt19937 engine_{20270102};
};

// Each pair is a collection's number of jokes and its weight, in that order; the other fields keep
// their defaults.
std::vector<Collection> Shelf(std::vector<std::pair<int, int>> jokesAndWeights) {
  std::vector<Collection> shelf;
  for (const auto &[jokes, weight] : jokesAndWeights) {
    Collection collection;
    collection.jokes = jokes;
    collection.weight = weight;
    shelf.push_back(collection);
  }
  return shelf;
}

// Draws from shelf under rule: how many came from each collection, and the draws in order.
struct Drawing {
  std::vector<int> perCollection;
  std::vector<CollectionDraws::Drawn> draws;
};
// Each call starts with a new random source and new decks, so one drawing cannot affect the next.
// It stops at the first draw that gives nothing, so draws may hold fewer than count entries.
Drawing DrawMany(const std::vector<Collection> &shelf, DrawRule rule, int count) {
  SeededRandom random;
  CollectionDraws draws;
  Drawing drawing{std::vector<int>(shelf.size()), {}};
  // The number of jokes is dereferenced unchecked, so a shelf passed in must have it set, as Shelf
  // does.
  const auto jokes = [&](int c) { return *shelf[static_cast<std::size_t>(c)].jokes; };
  // Offers all lines from 1 up to the number of jokes, so no joke is held back by a length bound.
  const auto lines = [&](int c) {
    std::vector<int> all;
    for (int line = 1; line <= jokes(c); ++line)
      all.push_back(line);
    return all;
  };
  for (int n = 0; n < count; ++n) {
    const auto drawn = draws.Draw(random, rule, shelf, jokes, lines);
    if (!drawn)
      break;
    ++drawing.perCollection[static_cast<std::size_t>(drawn->collection)];
    drawing.draws.push_back(*drawn);
  }
  return drawing;
}

// The rules differ in what they weigh. From all jokes, a collection counts jokes times weight: 10,
// 30, 120 and 0 of 160. Each collection counts its weight alone: 1, 1, 2 and 0 of 4. A file at a
// time counts jokes alone, so the last collection, of weight 0, still has 5 of 105.
TEST(CollectionDraws, SharesFollowTheWeightsOverManyDraws) {
  const std::vector<Collection> shelf = Shelf({{10, 1}, {30, 1}, {60, 2}, {5, 0}});
  // clang-format off
  const struct { DrawRule rule; std::vector<double> shares; } cases[] = {
      {DrawRule::FromAllJokes,   {10.0 / 160, 30.0 / 160, 120.0 / 160, 0}},
      {DrawRule::EachCollection, {1.0 / 4,    1.0 / 4,    2.0 / 4,     0}},
      {DrawRule::FileAtATime,    {10.0 / 105, 30.0 / 105, 60.0 / 105,  5.0 / 105}},
  };
  // clang-format on
  constexpr int kDraws = 40000;
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    const std::vector<double> shares = DrawShares(shelf, c.rule);
    // The loops below index both lists by the size of one, so a difference in size must end the
    // test here.
    ASSERT_EQ(shares.size(), c.shares.size());
    for (std::size_t i = 0; i < shares.size(); ++i)
      EXPECT_NEAR(shares[i], c.shares[i], 1e-9);
    if (c.rule == DrawRule::FileAtATime)
      continue; // the reader's own draws, tested with it
    // The tolerance of 0.015 is wide: were the draws independent, a share of one half over 40000
    // of them would have a standard deviation of about 0.0025.
    const Drawing drawing = DrawMany(shelf, c.rule, kDraws);
    for (std::size_t i = 0; i < shares.size(); ++i)
      EXPECT_NEAR(static_cast<double>(drawing.perCollection[i]) / kDraws, c.shares[i], 0.015)
          << "collection " << i;
  }
}

TEST(CollectionDraws, NoJokeComesTwiceBeforeAllWereShown) {
  const std::vector<Collection> shelf = Shelf({{3, 1}, {5, 1}, {2, 1}});
  // From All Jokes: every ten draws show all ten jokes.
  const Drawing all = DrawMany(shelf, DrawRule::FromAllJokes, 30);
  // The cycles below read draws 0 to 29 by index, and DrawMany may stop early.
  ASSERT_EQ(all.draws.size(), 30u);
  for (std::size_t cycle = 0; cycle < 3; ++cycle) {
    std::set<std::pair<int, int>> seen;
    for (std::size_t n = cycle * 10; n < cycle * 10 + 10; ++n)
      seen.insert({all.draws[n].collection, all.draws[n].line});
    EXPECT_EQ(seen.size(), 10u) << "cycle " << cycle;
  }
  // A weight of 3 deals that collection's jokes three times a cycle, the others' once.
  const Drawing weighted = DrawMany(Shelf({{3, 1}, {2, 3}}), DrawRule::FromAllJokes, 18);
  // A cycle is 3 jokes once and 2 jokes three times, 3 + 6 = 9 draws, so 18 draws make two cycles.
  for (std::size_t cycle = 0; cycle < 2; ++cycle) {
    std::map<std::pair<int, int>, int> times;
    for (std::size_t n = cycle * 9; n < cycle * 9 + 9; ++n)
      ++times[{weighted.draws[n].collection, weighted.draws[n].line}];
    EXPECT_EQ(times, (std::map<std::pair<int, int>, int>{
                         {{0, 1}, 1}, {{0, 2}, 1}, {{0, 3}, 1}, {{1, 1}, 3}, {{1, 2}, 3}}));
  }
  // Each Collection Equally: a collection's jokes all come before any of them again.
  const Drawing each = DrawMany(shelf, DrawRule::EachCollection, 200);
  // Draws from different collections are mixed together, so they are split by collection, keeping
  // their order, before repeats are looked for.
  std::map<int, std::vector<int>> byCollection;
  for (const CollectionDraws::Drawn &drawn : each.draws)
    byCollection[drawn.collection].push_back(drawn.line);
  for (const auto &[c, lines] : byCollection) {
    const int size = *shelf[static_cast<std::size_t>(c)].jokes;
    // Checks whole rounds only: with 5 jokes and 67 draws, 13 rounds are checked and the last 2
    // draws are left out.
    for (std::size_t start = 0; start + static_cast<std::size_t>(size) <= lines.size();
         start += static_cast<std::size_t>(size))
      EXPECT_EQ(std::set<int>(lines.begin() + static_cast<long>(start),
                              lines.begin() + static_cast<long>(start) + size)
                    .size(),
                static_cast<std::size_t>(size))
          << "collection " << c;
  }
}

// Covers two ways for a collection to have nothing to give: one has weight but no jokes, the other
// has jokes but is not included.
TEST(CollectionDraws, NothingToDrawGivesNothing) {
  std::vector<Collection> shelf = Shelf({{0, 1}, {4, 1}});
  shelf[1].included = false;
  for (const DrawRule rule : {DrawRule::FromAllJokes, DrawRule::EachCollection})
    EXPECT_TRUE(DrawMany(shelf, rule, 5).draws.empty());
}

// Both sides of the bound are tried: 160 characters are still short and 161 are long, so no joke
// is both or neither. Any ignores the bound.
TEST(JokeLength, TheBoundIsAtMostNCharacters) {
  // clang-format off
  const struct { int characters; JokeLength length; bool fits; } cases[] = {
      {160, JokeLength::Short, true},  {161, JokeLength::Short, false},
      {160, JokeLength::Long,  false}, {161, JokeLength::Long,  true},
      {1,   JokeLength::Any,   true},  {5000, JokeLength::Any,  true},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(FitsLength(c.characters, c.length, kShortJokeCharacters), c.fits)
        << c.characters << " characters, length " << static_cast<int>(c.length);
}

// ---- In the main window ---------------------------------------------------------------------

// A library of three cookie collections, one offensive.
struct ThreeCollections {
  // Five jokes lie outside the offensive folder and one inside it, so the totals in the tests show
  // whether c was counted.
  ThreeCollections() {
    f.Joke("a", "a1\n%\na2\n%\n");
    f.Joke("sub/b", "b1\n%\nb2\n%\nb3\n%\n");
    f.Joke("off/c", "c1\n%\n");
  }
  Reader &m() { return f.Main(); }
  ReaderFixture f;
};

TEST(LibraryDraws, AnAdvanceShowsTheDrawnJokeAsClicksOnItsRowsWould) {
  ThreeCollections lib;
  ReaderFixture &f = lib.f;
  ASSERT_TRUE(f.Start());
  Reader &m = lib.m();
  EXPECT_EQ(m.fileList.Rows(), (std::vector<std::string>{"a", "off", "sub", "b"}))
      << "the offensive folder's collection takes no row (the folder's own row is no collection)";
  // Choosing a rule also unchecks the one before it, as the next two checks show.
  ASSERT_TRUE(f.Do([&] { m.choices.jokesRuleItem.Click(); }));
  EXPECT_TRUE(m.choices.jokesRuleItem.Checked());
  EXPECT_FALSE(m.choices.fileRuleItem.Checked());
  ASSERT_TRUE(f.Do([&] { m.RandomToggle(); }));

  // Of the five jokes of a and b, the last one of the total: b's, its deck dealt on a draw of 0.
  f.random.Push({0.99f, 0.0f});
  // The first pushed value picks the joke: 0.99 of five is 4.95, which falls on the fifth, past
  // the two of a and into the three of b.
  ASSERT_TRUE(f.TickAfter(60));
  const ReaderState &s = m.State();
  EXPECT_EQ(f.CurrentName(), "b");
  // The lists' selections must follow the reader's state, or the window would show one joke and
  // mark another.
  EXPECT_EQ(m.fileList.ListIndex(), s.CurrentFile);
  EXPECT_EQ(m.entryList.ListIndex(), s.CurrentLine);
  EXPECT_GE(s.CurrentLine, 1);
  EXPECT_EQ(m.jokePanel.Caption(), s.Lines[static_cast<std::size_t>(s.CurrentLine)]);
  // The label says 4 although b has three jokes, so its total is not the number of jokes.
  EXPECT_EQ(m.currentLineLabel.Caption(), "Current Line   : " + Decimal(s.CurrentLine) + "  of  4");
  EXPECT_EQ(m.titleLine.Caption(), "Title  [" + Iso("b") + "]   (1024x768)");

  // Five advances show the five jokes once each; c never.
  std::set<std::string> shown{m.jokePanel.Caption()};
  f.random.Fallback = 0.5f;
  // The first joke is already in the set, so four more advances make five. A repeat or a joke from
  // c would leave the set different from the five expected.
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(f.TickAfter(60));
    shown.insert(m.jokePanel.Caption());
  }
  EXPECT_EQ(shown, (std::set<std::string>{"a1", "a2", "b1", "b2", "b3"}));
  // The chosen rule is stored under this key as a word, the same key from which a later start
  // takes it.
  EXPECT_EQ(f.memory.Texts["randomDraws"], "jokes");
}

TEST(LibraryDraws, OffensiveCollectionsComeInOnceIncludedAndAskedAboutOnce) {
  ThreeCollections lib;
  ReaderFixture &f = lib.f;
  ASSERT_TRUE(f.Start());
  Reader &m = lib.m();
  // Questions are counted from here, so one asked during the start would not disturb the checks.
  const std::size_t asked = f.dialogs.Questions.size();
  f.dialogs.Answer = false;
  ASSERT_TRUE(f.Do([&] { m.choices.offensiveItem.Click(); }));
  EXPECT_EQ(f.dialogs.Questions.size(), asked + 1);
  EXPECT_FALSE(m.choices.offensiveItem.Checked()) << "no to the question changes nothing";
  EXPECT_EQ(m.fileList.ListCount(), 4);

  f.dialogs.Answer = true;
  ASSERT_TRUE(f.Do([&] { m.choices.offensiveItem.Click(); }));
  EXPECT_TRUE(m.choices.offensiveItem.Checked());
  // Including the offensive collections adds one row, c, to the four there were; the folder off
  // had its row already.
  EXPECT_EQ(m.fileList.Rows(), (std::vector<std::string>{"a", "off", "sub", "c", "b"}));
  // The newlines on both sides make this match a whole line and not part of a longer one.
  EXPECT_NE(f.memory.Texts["collections"].find("\noffensive\n"), std::string::npos);

  // Two clicks take the collections out and bring them back. The total stays at two questions, the
  // refused one and the accepted one, so a no is asked again but a yes is remembered.
  ASSERT_TRUE(f.Do([&] { m.choices.offensiveItem.Click(); }));
  ASSERT_TRUE(f.Do([&] { m.choices.offensiveItem.Click(); }));
  EXPECT_EQ(f.dialogs.Questions.size(), asked + 2) << "asked the first time only";
  EXPECT_EQ(m.fileList.ListCount(), 5);
}

// Runs both automatic modes with each length over one file, whose jokes of 160, 161 and 20
// characters lie on the bound, just past it and well below it.
TEST(LibraryDraws, ShortAndLongJokesOnlyInTheAutomaticModes) {
  ReaderFixture f;
  const std::string atBound(160, 's'), pastBound(161, 'l'), shorter(20, 't');
  f.Joke("a", atBound + "\n%\n" + pastBound + "\n%\n" + shorter + "\n%\n");
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const std::set<std::string> shortOnes{atBound, shorter}, longOnes{pastBound};
  for (const bool random : {true, false}) {
    for (const auto &[item, expected] : {std::pair{&m.choices.shortLengthItem, shortOnes},
                                         std::pair{&m.choices.longLengthItem, longOnes}}) {
      // Only one joke is long and two are short, so the size of the expected set tells which
      // length the trace should name.
      SCOPED_TRACE(std::string(random ? "random" : "linear") +
                   (expected.size() == 1 ? ", long" : ", short"));
      ASSERT_TRUE(f.Do([&] { item->Click(); }));
      ASSERT_TRUE(f.Do([&] { random ? m.RandomToggle() : m.LinearToggle(); }));
      std::set<std::string> shown;
      // Twelve advances for at most two fitting jokes leave room for the file to be used up and
      // drawn again, so the length must hold after that too.
      for (int n = 0; n < 12; ++n) {
        ASSERT_TRUE(f.TickAfter(60));
        // A file used up and drawn again keeps its last joke on the panel, at line 0.
        if (m.jokePanel.Caption() != "a")
          shown.insert(m.jokePanel.Caption());
      }
      EXPECT_EQ(shown, expected);
      // The mode is a toggle, so it is turned off here; otherwise the next round's toggle would
      // stop it instead of starting it.
      ASSERT_TRUE(f.Do([&] { random ? m.RandomToggle() : m.LinearToggle(); }));
    }
  }
  // By hand every joke is still there.
  ASSERT_TRUE(f.Do([&] { m.entryList.UserClick(2); }));
  EXPECT_EQ(m.jokePanel.Caption(), pastBound);
  // The entry list is not filtered: it has the same five entries while the length is still set to
  // long.
  EXPECT_EQ(m.entryList.ListCount(), 5);
  // The long item is clicked last in both rounds, so that is the choice left in the store.
  EXPECT_EQ(f.memory.Texts["jokeLength"], "long");
}

TEST(LibraryDraws, TheBoundBetweenShortAndLongIsTheUsersToChange) {
  ReaderFixture f;
  const std::string atBound(40, 's'), pastBound(41, 'l');
  f.Joke("a", atBound + "\n%\n" + pastBound + "\n%\n");
  ASSERT_TRUE(f.Start());
  LibraryChoices &choices = f.Main().choices;
  EXPECT_EQ(choices.boundItem.Caption(), "Short Means at &Most 160 Characters...");
  // An empty number stands for a cancelled question.
  f.dialogs.Number = std::nullopt;
  ASSERT_TRUE(f.Do([&] { choices.boundItem.Click(); }));
  EXPECT_EQ(choices.ShortCharacters(), kShortJokeCharacters) << "a cancelled question keeps it";
  f.dialogs.Number = 40;
  ASSERT_TRUE(f.Do([&] { choices.boundItem.Click(); }));
  EXPECT_EQ(choices.ShortCharacters(), 40);
  EXPECT_EQ(choices.boundItem.Caption(), "Short Means at &Most 40 Characters...");
  EXPECT_EQ(f.memory.Texts["shortJoke"], "40");
  // At the first bound of 160 both jokes would be short, so the longer one, of 41 characters, fits
  // only if the new bound of 40 is used.
  ASSERT_TRUE(f.Do([&] { choices.longLengthItem.Click(); }));
  EXPECT_FALSE(choices.Fits(atBound));
  EXPECT_TRUE(choices.Fits(pastBound));
}

// Two separate fixtures compare a start with an empty store and a start with choices already in
// it.
TEST(LibraryDraws, AFreshStartKeepsTheDesignedRulesAndAKeptOneComesBack) {
  ReaderFixture fresh;
  fresh.Joke("a", "a1\n%\n");
  ASSERT_TRUE(fresh.Start());
  EXPECT_EQ(fresh.Main().choices.Rule(), DrawRule::FileAtATime);
  EXPECT_EQ(fresh.Main().choices.Length(), JokeLength::Any);
  EXPECT_TRUE(fresh.memory.Texts.empty()) << "nothing is written until the user chooses";

  ReaderFixture again;
  again.Joke("a", "a1\n%\n");
  // The texts go in before the start, under the keys the other tests see written. Here collections
  // is the value that names a rule, not the key of that name which holds the included collections.
  again.memory.Texts = {
      {"randomDraws", "collections"}, {"jokeLength", "short"}, {"shortJoke", "40"}};
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.Main().choices.Rule(), DrawRule::EachCollection);
  EXPECT_TRUE(again.Main().choices.collectionRuleItem.Checked());
  EXPECT_EQ(again.Main().choices.Length(), JokeLength::Short);
  EXPECT_EQ(again.Main().choices.ShortCharacters(), 40);
}

} // namespace
} // namespace quibbix
