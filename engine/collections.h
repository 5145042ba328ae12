#pragma once
// The library's collections as the user chooses them: which ones take part (offensive ones, below
// a folder named "off", only when asked), their weights, how random mode draws over them, which
// lengths of joke the automatic modes show, and the share of draws each collection gets. Plain
// data and arithmetic; the reader writes what they choose into its catalogue and controls.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibbix {

class RandomSource;

// How random mode draws. A File at a Time is the reader's own rule: a file, then every joke of
// it. The other two draw a joke of the whole library at each advance.
enum class DrawRule {
  FileAtATime,    // a file drawn, then all of its jokes
  FromAllJokes,   // every joke the same chance (times its collection's weight)
  EachCollection, // a collection by its weight, then one of its jokes
};

// Which jokes the automatic modes show, by their number of characters.
enum class JokeLength { Any, Short, Long };

inline constexpr int kShortJokeCharacters = 160;
inline constexpr int kDefaultWeight = 1;
inline constexpr int kMaxWeight = 100;

// A folder of this name holds collections that are left out until the user includes them.
inline constexpr std::string_view kOffensiveFolder = "off";

// One file the walk found, whether it takes part or not.
struct Collection {
  std::string folder;          // as the catalogue's Path: the library's folder and its own
  std::string name;            // as the catalogue's Name
  std::string relative;        // its path relative to the library: "ar/debian-hints"
  bool offensive = false;      // below a folder named "off"
  bool isFolder = false;       // a folder's row: it holds no jokes, and keeps its bare name
  bool included = true;        // takes a row, and part in Random, Linear and Find
  int weight = kDefaultWeight; // for the two rules that draw over the whole library
  int row = -1;                // its catalogue index while included
  std::optional<int> jokes;    // how many jokes it holds, once counted
};

// What the user chose for one library, by relative path: only what differs from the default is
// kept, so a library nobody touched keeps nothing.
struct CollectionChoice {
  std::optional<bool> included;
  int weight = kDefaultWeight;
};
struct CollectionChoices {
  bool offensiveIncluded = false;
  std::map<std::string, CollectionChoice> byPath;

  bool Included(const Collection &collection) const;
  int Weight(const std::string &relative) const;
  // One line each: "offensive" when they are included, then "+PATH" or "-PATH" for an include
  // or exclude against the default and "=WEIGHT PATH" for a weight. Paths holding a line break
  // cannot be kept.
  std::string ToText() const;
  static CollectionChoices FromText(std::string_view text);
};

// The choices kept for the library at folder in text holding those of every library the user
// chose for, and that text with them replaced (a library of default choices takes no lines).
CollectionChoices ChoicesFor(std::string_view text, std::string_view folder);
std::string WithChoicesFor(std::string_view text, std::string_view folder,
                           const CollectionChoices &choices);

// Whether relative (a file's path below the library) lies below a folder named "off".
bool IsOffensivePath(std::string_view relative);

// The share (0 to 1) of what random mode shows that comes from each collection under rule: for A
// File at a Time and From All Jokes by its jokes (times its weight for the latter), for Each
// Collection Equally by its weight alone among those holding jokes. Excluded collections and
// those not yet counted take none.
std::vector<double> DrawShares(const std::vector<Collection> &collections, DrawRule rule);

// Whether a joke of characters characters is one the chosen length lets through.
bool FitsLength(int characters, JokeLength length, int shortCharacters);

// Draws over collections without repetition. From All Jokes deals a cycle in which every joke of
// the library comes as many times as its collection's weight (once, by default, so that no joke
// comes twice until every one was shown), each time through a collection's jokes in a new order.
// Each Collection Equally draws a collection by weight and shows none of its jokes twice until
// all of them were shown. A collection's jokes are a shuffled deck dealt one at a time, so a draw
// costs the same whatever is left.
class CollectionDraws {
public:
  struct Drawn {
    int collection = 0;
    int line = 0;
  };
  // jokes(c): how many jokes collection c holds, asked before its deck is dealt. lines(c): the
  // lines of c that may be drawn (of 1 to its count, those of the chosen length), its deck.
  using JokesOf = std::function<int(int)>;
  using LinesOf = std::function<std::vector<int>(int)>;

  // Forgets everything drawn.
  void Forget() { decks_.clear(); }
  // A collection index and a line of it; nothing when no included collection has a joke to draw.
  std::optional<Drawn> Draw(RandomSource &random, DrawRule rule,
                            const std::vector<Collection> &collections, const JokesOf &jokes,
                            const LinesOf &lines);

private:
  // A collection's jokes, shuffled; a cycle deals them as many times as its weight says.
  struct Deck {
    std::vector<int> lines;
    std::size_t left = 0; // still to deal in this pass
    int passes = 0;       // passes dealt out in this cycle before this one
  };
  // What is left to draw of c in this cycle of From All Jokes: the rest of its deck and of its
  // passes once dealt, else its count as often as its weight.
  long long Left(int c, int weight, const JokesOf &jokes) const;
  // Every deck dealt again from its start, for a new cycle.
  void Gather();

  std::map<int, Deck> decks_;
};

} // namespace quibbix
