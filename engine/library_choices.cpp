// The user's choices about collections and draws, kept between runs and applied at once.

#include "engine/library_choices.h"

#include <algorithm>
#include <charconv>

#include "engine/cookie_format.h"
#include "engine/library.h"
#include "engine/reader.h"

namespace quibbix {

namespace {

// These keys and the texts in the tables below are what a later run looks up, so a changed one
// leaves the choice kept under the old one unread, and its default stands.
constexpr const char *kRuleKey = "randomDraws";
constexpr const char *kLengthKey = "jokeLength";
constexpr const char *kShortKey = "shortJoke";
constexpr const char *kCollectionsKey = "collections";
constexpr const char *kConfirmedKey = "offensiveConfirmed";

// clang-format off
constexpr struct { DrawRule rule; const char *text; } kRuleTexts[] = {
    {DrawRule::FileAtATime,    "file"},
    {DrawRule::FromAllJokes,   "jokes"},
    {DrawRule::EachCollection, "collections"},
};
constexpr struct { JokeLength length; const char *text; } kLengthTexts[] = {
    {JokeLength::Any,   "any"},
    {JokeLength::Short, "short"},
    {JokeLength::Long,  "long"},
};
// clang-format on

// Asked before offensive collections are first included, in the start-up disclaimer's words.
constexpr const char *kOffensiveQuestion =
    "The offensive collections hold jokes that many find tasteless, hurtful or worse: about "
    "race, sex, religion and more.\r\n"
    "They are taken from the Internet, and the views expressed in them are not the programmer's "
    "own; he takes a firm stand against them.\r\n"
    "Sensitive persons are advised to Choose NO!\r\n"
    "Include the offensive collections?";
constexpr const char *kOffensiveTitle = "Quibbix: Offensive Collections";

// Upper bound for the short length wherever it can enter: the dialog's range, the check on the
// kept number in Recall, and the clamp in SetShortCharacters.
constexpr int kMaxShortCharacters = 100000;

std::string BoundCaption(int characters) {
  return "Short Means at &Most " + Decimal(characters) + " Characters...";
}

} // namespace

// The commands capture this and the items take the addresses of the commands, which is why the
// commands are declared first and the object is not copyable. The bound's caption uses
// kShortJokeCharacters because shortCharacters_ is declared after the items and has no value yet
// when they are made.
LibraryChoices::LibraryChoices(Reader &reader, const Services &services)
    : FileRuleCommand([this] { SetRule(DrawRule::FileAtATime); }),
      JokesRuleCommand([this] { SetRule(DrawRule::FromAllJokes); }),
      CollectionRuleCommand([this] { SetRule(DrawRule::EachCollection); }),
      AnyLengthCommand([this] { SetLength(JokeLength::Any); }),
      ShortLengthCommand([this] { SetLength(JokeLength::Short); }),
      LongLengthCommand([this] { SetLength(JokeLength::Long); }),
      OffensiveCommand([this] { SetOffensiveIncluded(!offensiveItem.Checked()); }),
      CollectionsCommand([this] { services_.dialogs.ShowCollectionsModal(); }),
      BoundCommand([this] { AskBound(); }), fileRuleItem("A &File at a Time", &FileRuleCommand),
      jokesRuleItem("From &All Jokes", &JokesRuleCommand),
      collectionRuleItem("&Each Collection Equally", &CollectionRuleCommand),
      anyLengthItem("A&ny", &AnyLengthCommand), shortLengthItem("&Short", &ShortLengthCommand),
      longLengthItem("&Long", &LongLengthCommand),
      offensiveItem("Include &Offensive Collections", &OffensiveCommand),
      collectionsItem("C&ollections...", &CollectionsCommand),
      boundItem(BoundCaption(kShortJokeCharacters), &BoundCommand), reader_(reader),
      services_(services) {
  fileRuleItem.SetTip("Random mode draws a file, then shows every joke of it.");
  jokesRuleItem.SetTip("Random mode draws from every joke of the library, each as likely.");
  collectionRuleItem.SetTip("Random mode draws a collection, each as likely, then a joke of it.");
  // The reader is still being made: its library is not there to ask yet.
  ShowRuleAndLength();
}

// Needs the reader's library to exist, so the constructor calls ShowRuleAndLength instead.
void LibraryChoices::ShowChoices() {
  ShowRuleAndLength();
  offensiveItem.SetChecked(reader_.Library().choices.offensiveIncluded);
}

// Each check is worked out from the current value, so setting one item also clears the other two
// of its group. The tips and the caption carry the bound as a number and are rebuilt here for the
// same reason: nothing else updates them.
void LibraryChoices::ShowRuleAndLength() {
  fileRuleItem.SetChecked(rule_ == DrawRule::FileAtATime);
  jokesRuleItem.SetChecked(rule_ == DrawRule::FromAllJokes);
  collectionRuleItem.SetChecked(rule_ == DrawRule::EachCollection);
  anyLengthItem.SetChecked(length_ == JokeLength::Any);
  shortLengthItem.SetChecked(length_ == JokeLength::Short);
  longLengthItem.SetChecked(length_ == JokeLength::Long);
  const std::string bound = Decimal(shortCharacters_);
  shortLengthItem.SetTip("The automatic modes show only jokes of at most " + bound +
                         " characters.");
  longLengthItem.SetTip("The automatic modes show only jokes of more than " + bound +
                        " characters.");
  boundItem.SetCaption(BoundCaption(shortCharacters_));
}

// The dialog starts at the present bound; when it gives no number, the bound stays as it is.
void LibraryChoices::AskBound() {
  if (const std::optional<int> characters = services_.dialogs.AskNumber(
          "Short jokes have at most this many characters, long ones more:", "Quibbix: Joke Length",
          shortCharacters_, 1, kMaxShortCharacters))
    SetShortCharacters(*characters);
}

// Without a memory service nothing is written, and a choice lasts only for this run.
void LibraryChoices::Keep(const char *key, const std::string &value) {
  if (services_.memory)
    services_.memory->RememberText(key, value);
}

std::optional<std::string> LibraryChoices::Kept(const char *key) {
  return services_.memory ? services_.memory->RecallText(key) : std::nullopt;
}

// Sets the fields directly instead of going through the setters, which would forget the draws and
// write back what was just read. A kept text that matches no table entry leaves the default in
// place.
void LibraryChoices::Recall() {
  if (const std::optional<std::string> rule = Kept(kRuleKey))
    for (const auto &[value, text] : kRuleTexts)
      if (*rule == text)
        rule_ = value;
  if (const std::optional<std::string> length = Kept(kLengthKey))
    for (const auto &[value, text] : kLengthTexts)
      if (*length == text)
        length_ = value;
  if (const std::optional<std::string> bound = Kept(kShortKey)) {
    int characters = 0;
    const auto [end, error] =
        std::from_chars(bound->data(), bound->data() + bound->size(), characters);
    // The whole text must be a number in range. With "250x" the parse stops at the x, so end is
    // not the end of the text and the default stays; a number too large for an int is refused
    // through error.
    if (error == std::errc() && end == bound->data() + bound->size() && characters >= 1 &&
        characters <= kMaxShortCharacters)
      shortCharacters_ = characters;
  }
  // An absent value compares unequal to "true", so the question counts as unanswered until a yes
  // has been kept.
  offensiveConfirmed_ = Kept(kConfirmedKey) == "true";
  ShowChoices();
}

CollectionChoices LibraryChoices::RecallFor(const std::string &libraryPath) {
  const std::optional<std::string> kept = Kept(kCollectionsKey);
  return kept ? ChoicesFor(*kept, libraryPath) : CollectionChoices{};
}

void LibraryChoices::KeepCollections() {
  if (!services_.memory)
    return;
  // One kept text holds the choices for every library folder, so it is read first and handed to
  // WithChoicesFor along with this library's path; writing this library's choices alone would lose
  // the others.
  const std::string before = Kept(kCollectionsKey).value_or(std::string());
  Keep(kCollectionsKey, WithChoicesFor(before, reader_.LibraryPath(), reader_.Library().choices));
}

// The draws are forgotten and the rule kept only on a real change, so choosing the rule already in
// force does not restart them. The items are refreshed either way, which puts the checks right
// after a click on the checked item.
void LibraryChoices::SetRule(DrawRule rule) {
  if (rule != rule_) {
    rule_ = rule;
    // What one rule drew says nothing about the other's draws.
    reader_.State().Draws.Forget();
    for (const auto &[value, text] : kRuleTexts)
      if (value == rule)
        Keep(kRuleKey, text);
  }
  ShowChoices();
}

void LibraryChoices::SetLength(JokeLength length) {
  if (length != length_) {
    length_ = length;
    // The decks hold the lines of one length.
    reader_.State().Draws.Forget();
    for (const auto &[value, text] : kLengthTexts)
      if (value == length)
        Keep(kLengthKey, text);
  }
  ShowChoices();
}

void LibraryChoices::SetShortCharacters(int characters) {
  // Callers need not check the range: 0 becomes 1, and 200000 becomes 100000.
  characters = std::clamp(characters, 1, kMaxShortCharacters);
  if (characters != shortCharacters_) {
    shortCharacters_ = characters;
    // Lines drawn under the old bound may lie on the other side of the new one.
    reader_.State().Draws.Forget();
    Keep(kShortKey, Decimal(characters));
  }
  ShowChoices();
}

// With any length chosen even an empty text fits; with short or long chosen an empty text never
// does, although its count of 0 would be within the short bound.
bool LibraryChoices::Fits(const std::string &text) const {
  if (length_ == JokeLength::Any)
    return true;
  return !text.empty() && FitsLength(CharacterCount(text), length_, shortCharacters_);
}

// Only a yes is remembered, here and between runs. After a no, the next attempt to include
// something offensive asks again.
bool LibraryChoices::ConfirmOffensive() {
  if (offensiveConfirmed_)
    return true;
  if (!services_.dialogs.AskYesNo(kOffensiveQuestion, kOffensiveTitle))
    return false;
  offensiveConfirmed_ = true;
  Keep(kConfirmedKey, "true");
  return true;
}

// True means the collection now stands as asked, also when it already did; false means an index
// out of range or a refused question. The question comes before any change, so a no leaves
// everything as it was.
bool LibraryChoices::SetIncluded(int collection, bool included) {
  std::vector<Collection> &collections = reader_.State().Collections;
  if (collection < 0 || static_cast<std::size_t>(collection) >= collections.size())
    return false;
  Collection &chosen = collections[static_cast<std::size_t>(collection)];
  if (chosen.included == included)
    return true;
  if (included && chosen.offensive && !ConfirmOffensive())
    return false;
  chosen.included = included;
  CollectionChoices &choices = reader_.Library().choices;
  CollectionChoice &choice = choices.byPath[chosen.relative];
  const bool byDefault = !chosen.offensive || choices.offensiveIncluded;
  // Only a departure from the default is recorded. An offensive collection switched off while
  // offensive ones are included stores false; switched on again it matches the default and stores
  // nothing, so it follows later changes of the general choice.
  choice.included = included == byDefault ? std::nullopt : std::optional<bool>(included);
  // The lookup above made an entry if there was none. One that holds neither an include choice nor
  // a weight of its own is removed, so the kept text lists only real choices. Nothing may use
  // choice after this, as it refers into the erased entry.
  if (!choice.included && choice.weight == kDefaultWeight)
    choices.byPath.erase(chosen.relative);
  ApplyIncluded();
  KeepCollections();
  return true;
}

// Unlike SetIncluded this does not call ApplyIncluded: a weight changes no row of the file list. A
// weight of 0 is allowed.
void LibraryChoices::SetWeight(int collection, int weight) {
  std::vector<Collection> &collections = reader_.State().Collections;
  if (collection < 0 || static_cast<std::size_t>(collection) >= collections.size())
    return;
  weight = std::clamp(weight, 0, kMaxWeight);
  Collection &chosen = collections[static_cast<std::size_t>(collection)];
  if (chosen.weight == weight)
    return;
  chosen.weight = weight;
  CollectionChoices &choices = reader_.Library().choices;
  CollectionChoice &choice = choices.byPath[chosen.relative];
  choice.weight = weight;
  if (!choice.included && choice.weight == kDefaultWeight)
    choices.byPath.erase(chosen.relative);
  KeepCollections();
}

// The early returns still call ShowChoices, so the item's check matches the choice in force when
// the user says no or nothing changes.
bool LibraryChoices::SetOffensiveIncluded(bool included) {
  CollectionChoices &choices = reader_.Library().choices;
  if (choices.offensiveIncluded == included) {
    ShowChoices();
    return true;
  }
  if (included && !ConfirmOffensive()) {
    ShowChoices();
    return false;
  }
  choices.offensiveIncluded = included;
  // A choice made for one offensive collection gives way to the choice for them all.
  for (Collection &collection : reader_.State().Collections) {
    if (!collection.offensive)
      continue;
    if (const auto kept = choices.byPath.find(collection.relative); kept != choices.byPath.end()) {
      // Only the include choice is dropped; a weight the user set for the collection survives, and
      // the entry goes only when the weight is the default too.
      kept->second.included.reset();
      if (kept->second.weight == kDefaultWeight)
        choices.byPath.erase(kept);
    }
    collection.included = included;
  }
  ShowChoices();
  ApplyIncluded();
  KeepCollections();
  return true;
}

void LibraryChoices::ApplyIncluded() { reader_.CollectionsChanged(); }

// The count is cached in the collection, so the index or the file is read at most once for it;
// loading the file for display sets it anew.
int LibraryChoices::JokesOf(int c) {
  std::vector<Collection> &collections = reader_.State().Collections;
  if (c < 0 || static_cast<std::size_t>(c) >= collections.size())
    return 0;
  Collection &collection = collections[static_cast<std::size_t>(c)];
  if (collection.jokes)
    return *collection.jokes;
  if (collection.isFolder) {
    collection.jokes = 0;
    return 0;
  }
  const std::string path = collection.folder + collection.name;
  // The index tells a cookie collection's count without reading its text; a count it got wrong
  // is mended when the file is loaded.
  if (const std::optional<CookieIndex> index = ReadCookieIndex(services_.files, path)) {
    // The title takes one of the kMaxEntries places, so at most 99999 jokes can be loaded. The
    // minimum is taken while the count is still unsigned, because a huge one could turn negative
    // as an int.
    collection.jokes = static_cast<int>(std::min<std::uint32_t>(index->count, kMaxEntries - 1));
    return *collection.jokes;
  }
  const LoadedFile loaded =
      ReadJokeFile(services_.files, JokeFile{collection.folder, collection.name, std::nullopt});
  // The first entry is the title: 5 entries are 4 jokes. A file that could not be read has no
  // entries, and the maximum turns the resulting -1 into 0.
  collection.jokes = std::max(static_cast<int>(loaded.entries.size()) - 1, 0);
  return *collection.jokes;
}

// May read the whole text of each collection that has neither a count nor an index, so the first
// call can take long on a large library; later ones find the counts cached.
void LibraryChoices::CountAll() {
  const int count = static_cast<int>(reader_.State().Collections.size());
  for (int c = 0; c < count; ++c)
    JokesOf(c);
}

std::vector<int> LibraryChoices::DrawableLines(int c) {
  std::vector<int> lines;
  ReaderState &state = reader_.State();
  if (c < 0 || static_cast<std::size_t>(c) >= state.Collections.size())
    return lines;
  if (length_ == JokeLength::Any) {
    // With any length the count is enough, so a collection already counted is not read again.
    const int jokes = JokesOf(c);
    lines.reserve(static_cast<std::size_t>(jokes));
    for (int line = 1; line <= jokes; ++line)
      lines.push_back(line);
    return lines;
  }
  // The length needs the texts: the file on display has them, any other is read for them.
  const Collection &collection = state.Collections[static_cast<std::size_t>(c)];
  const JokeFile *current = state.Current();
  // The row alone is not enough: CurrentFile may already name a file whose lines are not loaded
  // yet. Only when CurrentPath, set as the lines are shown, names the same file do the lines
  // belong to this collection.
  if (collection.row >= 0 && collection.row == state.CurrentFile && current &&
      current->Path + current->Name == state.CurrentPath) {
    for (int line = 1; line < state.CurrentLineCount(); ++line)
      if (Fits(state.Lines[static_cast<std::size_t>(line)]))
        lines.push_back(line);
    return lines;
  }
  const LoadedFile loaded =
      ReadJokeFile(services_.files, JokeFile{collection.folder, collection.name, std::nullopt});
  for (std::size_t line = 1; line < loaded.entries.size(); ++line)
    if (Fits(loaded.entries[line]))
      lines.push_back(static_cast<int>(line));
  return lines;
}

} // namespace quibbix
