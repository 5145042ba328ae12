#pragma once
// The jokes the user keeps: their file format and the Keep and Forget command.
//
// The kept file is a fortune cookie file: each joke, then a last line "-- from NAME" naming the
// file it came from, then a line holding only "%". An index beside it, as strfile writes it
// (version 2, delimiter "%", no flags), lets fortune read it too. Every change re-reads the file
// under the store's lock, so a change made meanwhile by another window is kept as well.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kept_store.h"

namespace quibbix {

class Reader;

struct KeptJoke {
  std::string text;
  std::string from; // the name of the file it came from
  bool operator==(const KeptJoke &) const = default;
};

// The cookie file of these jokes.
std::string KeptFileText(const std::vector<KeptJoke> &jokes);
// A joke's text as the kept file holds it: line ends as LF, none at the end, and a line of only
// the delimiter kept a line by a space before it.
std::string StoredText(std::string_view text);
// The joke as it shows when the kept file is read as a library: its cookie with the source line,
// cut and laid out as the loader does any cookie.
std::string ShownFromKeptFile(const KeptJoke &joke);
// strfile's index of a cookie file of non-empty cookies each ended by a "%" line.
std::string StrfileIndex(std::string_view cookieText);
// The jokes of a kept file; nothing when its bytes are no text (a NUL, or not UTF-8), which a
// kept file never is, so it was damaged or is some other file.
std::optional<std::vector<KeptJoke>> ParseKeptFile(std::string_view bytes);
// A joke as read from a file, its "-- from NAME" line, if any, taken off as its source.
KeptJoke SplitSource(const std::string &entry, const std::string &fileName);

class Keeper {
public:
  Keeper(Reader &reader, KeptStore &store);

  // The joke on display with the name of its file; nothing for a title, an empty panel or a
  // notice.
  std::optional<KeptJoke> JokeOnDisplay();
  // Whether the joke on display is kept, as the file says now. The file is read again only when
  // its stamp says it changed since it was last read.
  bool OnDisplayIsKept();
  // How many jokes the kept file holds now: 0 when there is none, nothing when it cannot be read.
  std::optional<std::size_t> KeptCount();
  // Keeps the joke on display, or forgets it when it is kept. What went wrong shows in the
  // joke panel; the file is then as it was. True when the file was changed. While another
  // program holds the kept jokes, the change waits: the panel says so, and ApplyWaiting makes it
  // once they are free. A press on a joke whose change already waits is that same change and
  // adds nothing, so each joke is kept or forgotten once however often it was pressed meanwhile.
  bool KeepOrForget();
  // Whether changes wait for the kept jokes to be free.
  bool Waiting() const { return !waiting_.empty(); }
  // Makes the changes that wait, in the order they were asked for, when the kept jokes are free
  // now; true when the file was changed.
  bool ApplyWaiting();
  // Reads the kept file's folder as the library, rid of what a change cut short left in it; with
  // nothing kept yet, the library stays and the panel says so.
  void OpenKept();

private:
  // A kept joke in the two forms it can be on display in: from the file it came from, compared
  // as the kept file stores it, or from the kept file itself, where a long joke may be cut
  // before its source line.
  struct Forms {
    std::string stored;
    std::string shown;
  };
  // The entry on display with the name of its file, and the forms it is looked for in.
  struct Display {
    KeptJoke joke;
    std::string entry;
    std::string stored;
    bool Is(const Forms &kept) const { return kept.stored == stored || kept.shown == entry; }
    bool operator==(const Display &) const = default;
  };

  static Forms FormsOf(const KeptJoke &joke);
  std::optional<Display> OnDisplay();
  // Forgets the joke on display when it is kept, else keeps it; the lock is held. False when
  // nothing was written.
  bool Change(const Display &display);
  void Notice(const std::string &text);
  // Shows the kept file afresh after a change, when it is the file on display.
  void ShowKeptFileAgain();

  Reader &reader_;
  KeptStore &store_;
  // The jokes the file held when its stamp was knownStamp_.
  std::optional<KeptFileStamp> knownStamp_;
  std::vector<Forms> known_;
  // The changes asked for while another program held the kept jokes.
  std::vector<Display> waiting_;
};

} // namespace quibbix
