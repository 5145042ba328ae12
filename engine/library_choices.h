#pragma once
// What the user chooses about the library's collections and random mode's draws, and how the
// main window follows: Preferences > Random Draws, Joke Length and Include Offensive Collections,
// and the Collections window's includes and weights. Every choice is kept between runs (the
// collections' for each library folder) and applies at once.

#include <optional>
#include <string>
#include <vector>

#include "engine/collections.h"
#include "engine/model.h"
#include "platform/services.h"

namespace quibbix {

class Reader;

class LibraryChoices {
public:
  LibraryChoices(Reader &reader, const Services &services);
  LibraryChoices(const LibraryChoices &) = delete;
  LibraryChoices &operator=(const LibraryChoices &) = delete;

  // The choices kept from the last run, read once at start-up before the library.
  void Recall();
  // This library's collection choices, as kept, for the walk about to show it.
  CollectionChoices RecallFor(const std::string &libraryPath);

  DrawRule Rule() const { return rule_; }
  JokeLength Length() const { return length_; }
  int ShortCharacters() const { return shortCharacters_; }
  void SetRule(DrawRule rule);
  void SetLength(JokeLength length);
  // The bound between short and long, in characters (at least 1).
  void SetShortCharacters(int characters);
  // Whether an automatic mode may show text, by its length.
  bool Fits(const std::string &text) const;

  // The Collections window's changes, by collection index; each applies at once. Including an
  // offensive collection asks first, once; false when the user said no.
  bool SetIncluded(int collection, bool included);
  void SetWeight(int collection, int weight);
  bool SetOffensiveIncluded(bool included);

  // How many jokes collection c holds: as loaded, else as its index says, else as read now.
  int JokesOf(int c);
  // Counts every collection not yet counted, for the Collections window.
  void CountAll();
  // The lines of collection c random mode may draw: every joke, or those of the chosen length.
  std::vector<int> DrawableLines(int c);

  // Preferences items: three for the draw rule, three for the length, checked one at a time, and
  // Include Offensive Collections; Jokes > Collections... opens the window.
  // Joke Length's last item asks for the bound between short and long.
  const Command FileRuleCommand, JokesRuleCommand, CollectionRuleCommand, AnyLengthCommand,
      ShortLengthCommand, LongLengthCommand, OffensiveCommand, CollectionsCommand, BoundCommand;
  ToggleItem fileRuleItem, jokesRuleItem, collectionRuleItem, anyLengthItem, shortLengthItem,
      longLengthItem, offensiveItem;
  MenuItem collectionsItem, boundItem;

  // The items' checks as the choices are, the offensive one as the library's choices say.
  void ShowChoices();

private:
  void ShowRuleAndLength();
  void Keep(const char *key, const std::string &value);
  std::optional<std::string> Kept(const char *key);
  void KeepCollections();
  // Shows the included collections again after an include or exclude.
  void ApplyIncluded();
  bool ConfirmOffensive();
  void AskBound();

  Reader &reader_;
  Services services_;
  DrawRule rule_ = DrawRule::FileAtATime;
  JokeLength length_ = JokeLength::Any;
  int shortCharacters_ = kShortJokeCharacters;
  bool offensiveConfirmed_ = false;
};

} // namespace quibbix
