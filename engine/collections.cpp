// Which collections take part, their shares, and the draws over the whole library.

#include "engine/collections.h"

#include <charconv>
#include <utility>

#include "engine/selection.h"
#include "platform/services.h"

namespace quibbix {

namespace {

// Turns per-collection choices into lines of text and back, and deals jokes so that none repeats
// before its collection's deck runs out. Stored text is cut into one block per library, and a
// single block is parsed or rewritten while the others are carried over. Draw weighs the
// collections, picks one, then takes a line from that collection's deck. The decks in decks_
// persist between draws and are keyed by position in the collections vector, so an index must keep
// meaning the same collection while they live.
constexpr std::string_view kOffensiveLine = "offensive";

} // namespace

// An explicit choice wins either way, even over offensiveIncluded. An entry that holds just a
// weight has no included value and falls through to the default.
bool CollectionChoices::Included(const Collection &collection) const {
  if (const auto choice = byPath.find(collection.relative);
      choice != byPath.end() && choice->second.included)
    return *choice->second.included;
  return !collection.offensive || offensiveIncluded;
}

int CollectionChoices::Weight(const std::string &relative) const {
  const auto choice = byPath.find(relative);
  return choice == byPath.end() ? kDefaultWeight : choice->second.weight;
}

std::string CollectionChoices::ToText() const {
  std::string text;
  if (offensiveIncluded) {
    text += kOffensiveLine;
    text += '\n';
  }
  // A choice that says nothing beyond the defaults writes no line. Paths that are empty or hold a
  // line break are dropped, since a break would be read back as two lines.
  for (const auto &[path, choice] : byPath) {
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
      continue;
    if (choice.included)
      text += (*choice.included ? "+" : "-") + path + '\n';
    if (choice.weight != kDefaultWeight)
      text += '=' + std::to_string(choice.weight) + ' ' + path + '\n';
  }
  return text;
}

CollectionChoices CollectionChoices::FromText(std::string_view text) {
  CollectionChoices choices;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line == kOffensiveLine) {
      choices.offensiveIncluded = true;
    } else if (line.size() > 1 && (line.front() == '+' || line.front() == '-')) {
      // The entry is shared with a weight line for the same path, so either order works; a
      // repeated line overwrites the earlier one.
      choices.byPath[std::string(line.substr(1))].included = line.front() == '+';
    } else if (line.size() > 2 && line.front() == '=') {
      // The first space ends the number, so the path may hold spaces itself: "=3 a b" gives weight
      // 3 to "a b".
      const std::size_t space = line.find(' ');
      int weight = 0;
      const auto [last, error] = std::from_chars(line.data() + 1, line.data() + space, weight);
      if (space == std::string_view::npos || space + 1 >= line.size() || error != std::errc() ||
          last != line.data() + space || weight < 0 || weight > kMaxWeight)
        continue; // not a line of ours: left out
      choices.byPath[std::string(line.substr(space + 1))].weight = weight;
    }
  }
  return choices;
}

namespace {

// Each library's block opens with a line naming its folder.
constexpr std::string_view kLibraryLine = "library ";

// Cuts text into the blocks of its libraries: the folder, and the lines of its choices.
std::vector<std::pair<std::string, std::string>> LibraryBlocks(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> blocks;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Choice lines begin with +, - or =, or are the offensive line, so none can be taken for a
    // block's opening. Lines before the first opening are dropped.
    if (line.starts_with(kLibraryLine))
      blocks.emplace_back(std::string(line.substr(kLibraryLine.size())), std::string());
    else if (!blocks.empty())
      (blocks.back().second += line) += '\n';
  }
  return blocks;
}

} // namespace

// The first block for the folder wins; with none, the default choices come back.
CollectionChoices ChoicesFor(std::string_view text, std::string_view folder) {
  for (const auto &[library, lines] : LibraryBlocks(text))
    if (library == folder)
      return CollectionChoices::FromText(lines);
  return {};
}

std::string WithChoicesFor(std::string_view text, std::string_view folder,
                           const CollectionChoices &choices) {
  std::string out;
  const auto add = [&out](std::string_view library, std::string_view lines) {
    if (lines.empty())
      return;
    ((out += kLibraryLine) += library) += '\n';
    out += lines;
  };
  bool written = false;
  // A folder with a line break can't be named on one line, so its choices become empty text, which
  // add leaves out.
  const std::string mine = folder.find('\n') == std::string_view::npos ? choices.ToText() : "";
  for (const auto &[library, lines] : LibraryBlocks(text)) {
    // The new block takes the place of the first old one, and later duplicates vanish. Empty
    // choices thus remove the library's block.
    if (library != folder) {
      add(library, lines);
    } else if (!written) {
      add(library, mine);
      written = true;
    }
  }
  if (!written)
    add(folder, mine);
  return out;
}

bool IsOffensivePath(std::string_view relative) {
  // Every folder of the path, not its last part: that is the file itself.
  for (std::size_t start = 0;;) {
    const std::size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos)
      return false;
    if (relative.substr(start, slash - start) == kOffensiveFolder)
      return true;
    start = slash + 1;
  }
}

std::vector<double> DrawShares(const std::vector<Collection> &collections, DrawRule rule) {
  std::vector<double> shares(collections.size());
  double total = 0;
  for (std::size_t c = 0; c < collections.size(); ++c) {
    const Collection &collection = collections[c];
    const int jokes = collection.jokes.value_or(0);
    if (!collection.included || jokes <= 0)
      continue;
    // With 100 and 300 jokes at weights 2 and 1, the shares come to 1/4 and 3/4 by file, 2/5 and
    // 3/5 over all jokes, and 2/3 and 1/3 by collection.
    switch (rule) {
    case DrawRule::FileAtATime:
      shares[c] = jokes;
      break;
    case DrawRule::FromAllJokes:
      shares[c] = static_cast<double>(jokes) * collection.weight;
      break;
    case DrawRule::EachCollection:
      shares[c] = collection.weight;
      break;
    }
    total += shares[c];
  }
  // With nothing to draw from, the shares stay zero instead of becoming 0/0.
  if (total > 0)
    for (double &share : shares)
      share /= total;
  return shares;
}

// The limit itself counts as short: at 160, a joke of 160 characters is short and one of 161 is
// long.
bool FitsLength(int characters, JokeLength length, int shortCharacters) {
  switch (length) {
  case JokeLength::Short:
    return characters <= shortCharacters;
  case JokeLength::Long:
    return characters > shortCharacters;
  case JokeLength::Any:
    break;
  }
  return true;
}

// Counts the deals still due in this cycle, where each joke comes up weight times. Weight 3, one
// pass done, 4 of 10 lines left: 4 + 1 * 10 = 14. The clamp covers a weight lowered below the
// passes already made.
long long CollectionDraws::Left(int c, int weight, const JokesOf &jokes) const {
  if (const auto deck = decks_.find(c); deck != decks_.end()) {
    const long long passesAfter = std::max(weight - deck->second.passes - 1, 0);
    return static_cast<long long>(deck->second.left) +
           passesAfter * static_cast<long long>(deck->second.lines.size());
  }
  return static_cast<long long>(std::max(jokes(c), 0)) * weight;
}

// Keeps the lines in their shuffled order; resetting the counts is enough, as each draw picks at
// random.
void CollectionDraws::Gather() {
  for (auto &[c, deck] : decks_) {
    deck.left = deck.lines.size();
    deck.passes = 0;
  }
}

std::optional<CollectionDraws::Drawn>
CollectionDraws::Draw(RandomSource &random, DrawRule rule,
                      const std::vector<Collection> &collections, const JokesOf &jokes,
                      const LinesOf &lines) {
  const int count = static_cast<int>(collections.size());
  std::vector<double> weights(collections.size());
  // A collection whose deck turns out empty (no joke of the chosen length) takes no part from
  // then on, so every collection is dealt at most once here and the loop ends.
  for (int attempt = 0; attempt <= count + 1; ++attempt) {
    double total = 0;
    bool anyDealt = false;
    for (int c = 0; c < count; ++c) {
      const Collection &collection = collections[static_cast<std::size_t>(c)];
      weights[static_cast<std::size_t>(c)] = 0;
      if (!collection.included || collection.weight <= 0)
        continue;
      const auto deck = decks_.find(c);
      // Tells a library that was all dealt from one that has nothing to deal; only the former may
      // start a new cycle.
      if (deck != decks_.end() && !deck->second.lines.empty())
        anyDealt = true;
      if (rule == DrawRule::FromAllJokes)
        weights[static_cast<std::size_t>(c)] =
            static_cast<double>(Left(c, collection.weight, jokes));
      else if (deck != decks_.end() ? !deck->second.lines.empty() : jokes(c) > 0)
        weights[static_cast<std::size_t>(c)] = collection.weight;
      total += weights[static_cast<std::size_t>(c)];
    }
    if (total <= 0) {
      if (rule == DrawRule::FromAllJokes && anyDealt) {
        Gather(); // every joke was shown: a new cycle
        continue;
      }
      return std::nullopt;
    }
    const double target = static_cast<double>(random.Next()) * total;
    int chosen = -1;
    double sum = 0;
    for (int c = 0; c < count; ++c) {
      if (weights[static_cast<std::size_t>(c)] <= 0)
        continue;
      // Set before the test, so if rounding keeps target from falling below the final sum, the
      // last collection with a weight is still chosen.
      chosen = c;
      sum += weights[static_cast<std::size_t>(c)];
      if (target < sum)
        break;
    }
    auto [place, fresh] = decks_.try_emplace(chosen);
    Deck &deck = place->second;
    // Lines are fetched once, when a collection is first chosen. An empty deck stays in the map,
    // and that is what gives it weight 0 on the next attempt.
    if (fresh) {
      deck.lines = lines(chosen);
      deck.left = deck.lines.size();
    }
    if (deck.lines.empty())
      continue;
    if (deck.left == 0) {
      // This collection was all shown: it starts over, in a new order.
      deck.left = deck.lines.size();
      ++deck.passes;
    }
    const std::size_t pick =
        static_cast<std::size_t>(DrawOver(random, static_cast<int>(deck.left)));
    // Undealt lines fill the first left places and dealt ones the tail. From {10, 20, 30} with
    // pick 0, the deck becomes {30, 20, 10}, left drops to 2 and 10 is returned.
    std::swap(deck.lines[pick], deck.lines[deck.left - 1]);
    --deck.left;
    return Drawn{chosen, deck.lines[deck.left]};
  }
  return std::nullopt;
}

} // namespace quibbix
