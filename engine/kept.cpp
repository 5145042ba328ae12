// Keeping and forgetting the joke on display, and reading and writing the kept file's cookies.

#include "engine/kept.h"

#include <algorithm>
#include <cstdint>

#include "engine/cookie_format.h"
#include "engine/encoding.h"
#include "engine/entries.h"
#include "engine/library.h"
#include "engine/reader.h"

namespace quibbix {

namespace {

// Shared by the writer and SplitSource. With another prefix, the source lines in files already
// written would be read as part of the joke.
constexpr std::string_view kSourcePrefix = "-- from ";
constexpr std::uint32_t kStrfileVersion = 2;

void AppendBigEndian(std::uint32_t value, std::string &out) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

// The lines of text, without a line end at its end.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line end, end is npos and substr takes all that is left. Empty lines inside the
    // text are kept: "a\n\nb" gives "a", "" and "b".
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// SplitSource looks for the source in the last line alone, so a line break inside it would leave
// the source in the joke.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

} // namespace

std::string StoredText(std::string_view text) {
  std::string lines(text);
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  std::string stored;
  stored.reserve(lines.size());
  for (std::string_view line : LinesOf(lines)) {
    // A line of the delimiter alone would end the cookie there; a space keeps it a line.
    if (line == std::string_view(&kCookieDelimiter, 1))
      stored += ' ';
    stored += line;
    stored += '\n';
  }
  while (!stored.empty() && stored.back() == '\n')
    stored.pop_back();
  return stored;
}

std::string KeptFileText(const std::vector<KeptJoke> &jokes) {
  std::string out;
  for (const KeptJoke &joke : jokes) {
    if (const std::string text = StoredText(joke.text); !text.empty()) {
      out += text;
      out += '\n';
    }
    out += kSourcePrefix;
    out += OneLine(joke.from);
    out += '\n';
    out += kCookieDelimiter;
    out += '\n';
  }
  return out;
}

std::string ShownFromKeptFile(const KeptJoke &joke) {
  EntryReader reader({1, kMaxEntryCharacters}, CookieFormat{});
  reader.Feed(KeptFileText({joke}));
  std::vector<std::string> entries = reader.Finish();
  return entries.empty() ? std::string() : std::move(entries.front());
}

// Walks the text line by line and closes a cookie at each delimiter line. For "ab\n" and then a
// delimiter line, the delimiter is at 3 and the next cookie would start at 5, so the length is 3
// and the offsets are 0 and 5.
std::string StrfileIndex(std::string_view cookieText) {
  std::vector<std::uint32_t> offsets{0};
  std::uint32_t longest = 0;
  std::uint32_t shortest = 0xFFFFFFFFu;
  std::size_t at = 0;
  while (at < cookieText.size()) {
    const std::size_t end = std::min(cookieText.find('\n', at), cookieText.size());
    const std::size_t next = std::min(end + 1, cookieText.size());
    if (cookieText.substr(at, end - at) == std::string_view(&kCookieDelimiter, 1)) {
      const auto length = static_cast<std::uint32_t>(at - offsets.back());
      longest = std::max(longest, length);
      shortest = std::min(shortest, length);
      offsets.push_back(static_cast<std::uint32_t>(next));
    }
    at = next;
  }
  std::string index;
  AppendBigEndian(kStrfileVersion, index);
  // There is one offset more than there are cookies, the last being the place after the final
  // delimiter line.
  AppendBigEndian(static_cast<std::uint32_t>(offsets.size() - 1), index);
  AppendBigEndian(longest, index);
  AppendBigEndian(shortest, index);
  AppendBigEndian(0, index); // flags: not random, not ordered, not rotated
  index += kCookieDelimiter;
  // Fills the delimiter up to four bytes, so the offsets start at byte 24.
  index.append(3, '\0');
  for (const std::uint32_t offset : offsets)
    AppendBigEndian(offset, index);
  return index;
}

KeptJoke SplitSource(const std::string &entry, const std::string &fileName) {
  std::string text = entry;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  const std::size_t lastLine = text.rfind('\n');
  const std::size_t start = lastLine == std::string::npos ? 0 : lastLine + 1;
  // An entry of a single line is the joke itself even when it begins with the prefix; taking that
  // line off would leave no text.
  if (lastLine != std::string::npos &&
      std::string_view(text).substr(start).starts_with(kSourcePrefix)) {
    std::string from = text.substr(start + kSourcePrefix.size());
    text.resize(lastLine);
    return {text, from};
  }
  return {text, fileName};
}

std::optional<std::vector<KeptJoke>> ParseKeptFile(std::string_view bytes) {
  // NUL is valid UTF-8, so it needs a test of its own.
  if (bytes.find('\0') != std::string_view::npos || !IsValidUtf8(bytes))
    return std::nullopt;
  // The kept file is a cookie file like any other, split as the loader splits one.
  std::vector<std::string> cookies;
  // The limit per cookie is the size of the whole input, which no cookie can exceed, so none is
  // cut.
  CookieSplitter splitter(kCookieDelimiter, bytes.size());
  splitter.Take(bytes, cookies, SIZE_MAX);
  splitter.Finish(cookies);
  std::vector<KeptJoke> jokes;
  for (const std::string &cookie : cookies)
    jokes.push_back(SplitSource(cookie, std::string()));
  return jokes;
}

// ---- Keep and Forget ------------------------------------------------------------------------

Keeper::Keeper(Reader &reader, KeptStore &store) : reader_(reader), store_(store) {}

std::optional<Keeper::Display> Keeper::OnDisplay() {
  const ReaderState &state = reader_.State();
  const int line = state.CurrentLine;
  if (line < 1 || line >= state.CurrentLineCount() || reader_.jokePanel.Caption().empty())
    return std::nullopt;
  const std::string &entry = state.Lines[static_cast<std::size_t>(line)];
  if (entry.empty() || reader_.jokePanel.Caption() != reader_.EntryText(line))
    return std::nullopt;
  const JokeFile *file = state.Current();
  KeptJoke joke = SplitSource(entry, file ? RepairUtf8(file->NameShown()) : std::string());
  std::string stored = StoredText(joke.text);
  return Display{std::move(joke), entry, std::move(stored)};
}

std::optional<KeptJoke> Keeper::JokeOnDisplay() {
  std::optional<Display> display = OnDisplay();
  if (!display)
    return std::nullopt;
  return std::move(display->joke);
}

Keeper::Forms Keeper::FormsOf(const KeptJoke &joke) {
  return {StoredText(joke.text), ShownFromKeptFile(joke)};
}

bool Keeper::OnDisplayIsKept() {
  const std::optional<Display> display = OnDisplay();
  if (!display)
    return false;
  // The stamp is taken before the read: a change between the two leaves a newer stamp on disk
  // than the one remembered, so the next look reads again.
  const std::optional<KeptFileStamp> stamp = store_.Stamp();
  if (!stamp || stamp != knownStamp_) {
    knownStamp_.reset();
    known_.clear();
    const KeptFileRead read = store_.Read();
    if (read.status != KeptFileRead::Status::Read)
      return false;
    const auto kept = ParseKeptFile(read.bytes);
    if (!kept)
      return false;
    for (const KeptJoke &k : *kept)
      known_.push_back(FormsOf(k));
    knownStamp_ = stamp;
  }
  return std::any_of(known_.begin(), known_.end(),
                     [&](const Forms &kept) { return display->Is(kept); });
}

std::optional<std::size_t> Keeper::KeptCount() {
  const KeptFileRead read = store_.Read();
  if (read.status == KeptFileRead::Status::Missing)
    return 0;
  const auto kept =
      read.status == KeptFileRead::Status::Read ? ParseKeptFile(read.bytes) : std::nullopt;
  if (!kept)
    return std::nullopt;
  return kept->size();
}

namespace {

constexpr std::string_view kInUse = "The kept jokes are in use by another program.";

// Holds the store's lock until it goes.
struct Unlock {
  KeptStore &store;
  ~Unlock() { store.Unlock(); }
};

} // namespace

bool Keeper::KeepOrForget() {
  const std::optional<Display> display = OnDisplay();
  if (!display)
    return false;
  // Behind changes that wait, a new one waits too, so they are made in the order asked.
  std::string error;
  const KeptLock lock = waiting_.empty() ? store_.Lock(error) : KeptLock::Busy;
  if (lock == KeptLock::Failed) {
    Notice("The joke could not be kept: " + error + ".");
    return false;
  }
  if (lock == KeptLock::Busy) {
    if (std::find(waiting_.begin(), waiting_.end(), *display) == waiting_.end())
      waiting_.push_back(*display);
    Notice(std::string(kInUse));
    return false;
  }
  bool changed = false;
  {
    const Unlock unlock{store_};
    store_.RemoveLeftovers();
    changed = Change(*display);
  }
  if (changed)
    ShowKeptFileAgain();
  return changed;
}

bool Keeper::ApplyWaiting() {
  if (waiting_.empty())
    return false;
  std::string error;
  const KeptLock lock = store_.Lock(error);
  if (lock == KeptLock::Busy)
    return false;
  const std::vector<Display> waiting = std::move(waiting_);
  waiting_.clear();
  if (lock == KeptLock::Failed) {
    Notice("The joke could not be kept: " + error + ".");
    return false;
  }
  bool changed = false;
  {
    const Unlock unlock{store_};
    store_.RemoveLeftovers();
    // The joke shows again in place of the notice that its change waits.
    if (reader_.jokePanel.Caption() == kInUse)
      reader_.ShowCurrentLine();
    for (const Display &display : waiting)
      changed = Change(display) || changed;
  }
  if (changed)
    ShowKeptFileAgain();
  return changed;
}

bool Keeper::Change(const Display &display) {
  std::string error;
  const std::string where = Isolated(store_.Location());
  const KeptFileRead read = store_.Read();
  if (read.status == KeptFileRead::Status::Failed) {
    Notice("The kept jokes in " + where + " could not be read: " + read.error + ".");
    return false;
  }
  std::vector<KeptJoke> kept;
  std::string movedTo;
  if (read.status == KeptFileRead::Status::Read) {
    if (std::optional<std::vector<KeptJoke>> parsed = ParseKeptFile(read.bytes)) {
      kept = std::move(*parsed);
    } else {
      movedTo = store_.MoveAside(error);
      if (movedTo.empty()) {
        Notice("The kept jokes in " + where +
               " are damaged and could not be moved aside: " + error + ".");
        return false;
      }
    }
  }

  const auto same = [&](const KeptJoke &k) { return display.Is(FormsOf(k)); };
  const auto rest = std::remove_if(kept.begin(), kept.end(), same);
  const bool forget = rest != kept.end();
  kept.erase(rest, kept.end());
  if (!forget)
    kept.push_back(display.joke);

  const std::string text = KeptFileText(kept);
  error = store_.Write(text, StrfileIndex(text));
  const std::string damaged =
      movedTo.empty()
          ? std::string()
          : " The kept jokes file was damaged and has been moved to " + Isolated(movedTo) + ".";
  if (!error.empty()) {
    Notice(
        std::string(forget ? "The joke could not be forgotten: " : "The joke could not be kept: ") +
        error + "." + damaged);
    return false;
  }
  if (!damaged.empty())
    Notice(std::string(forget ? "The joke is forgotten." : "The joke is kept.") + damaged);
  return true;
}

void Keeper::Notice(const std::string &text) { reader_.ShowNotice(text); }

void Keeper::ShowKeptFileAgain() {
  const ReaderState &state = reader_.State();
  if (state.CurrentPath != store_.Location())
    return;
  // As if the user clicked the file's row and stepped back to the joke's place: the joke after
  // the forgotten one, or the empty slot after the last.
  const int line = state.CurrentLine;
  reader_.fileList.UserClick(state.CurrentFile);
  reader_.entryList.SetListIndex(std::min(line, reader_.State().CurrentLineCount()));
}

void Keeper::OpenKept() {
  // When busy, the leftovers go at the next change; the listing passes over ours meanwhile.
  std::string error;
  if (store_.Lock(error) == KeptLock::Had) {
    const Unlock unlock{store_};
    store_.RemoveLeftovers();
  }
  const KeptFileRead read = store_.Read();
  const std::optional<std::vector<KeptJoke>> kept =
      read.status == KeptFileRead::Status::Read ? ParseKeptFile(read.bytes) : std::nullopt;
  // A library of nothing kept would only say its folder holds no joke files; the library on
  // screen stays. A kept file that cannot be read is opened, so the panel says why.
  if (read.status == KeptFileRead::Status::Missing || (kept && kept->empty())) {
    Notice("No jokes have been kept yet.");
    return;
  }
  reader_.SwitchLibrary(store_.Folder());
}

} // namespace quibbix
