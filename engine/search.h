#pragma once
// Finding jokes across the whole library. The files are read once, by the same reader the main
// window loads them with, a file per step, so a running mode keeps its pace while the library is
// read; each joke is kept twice: as read, and folded (lower case, accents dropped, white space one
// space) in one text in which every word of a search is a plain substring search. Results point at
// the joke as it was read: opening one loads its file afresh through the file list, as a click
// would, and picks the joke's row only when the joke is still there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model.h"

namespace quibbix {

class LibraryFollower;
class Reader;

// Text as a search compares it: lower case, accents and other combining marks dropped (Latin,
// Greek and Cyrillic letters), typographic quotes and dashes as their ASCII forms, and every run
// of white space one space.
std::string FoldForSearch(std::string_view utf8);
void AppendFolded(std::string_view utf8, std::string &out);

// The jokes of a library, as read, with the text a search runs over.
// At most this many words of a query are searched for: the longest, which are the rarest, so
// that a paste of a whole page still finds what holds it, at the cost of one keystroke's time.
inline constexpr std::size_t kMaxSearchWords = 16;

// The words a folded query is searched for, longest first: each once, none that a longer one
// holds (a joke holding "bartender" holds "bar"), and no more than kMaxSearchWords.
std::vector<std::string_view> SearchWords(std::string_view folded);

class JokeIndex {
public:
  struct Joke {
    int file; // catalogue index
    int line; // entry index, 1 or more
  };

  void Clear();
  void Add(int file, int line, std::string text);
  std::size_t Size() const { return jokes_.size(); }
  // What the index holds in memory, its texts and its room to grow included.
  std::size_t HeldBytes() const;
  const Joke &At(std::size_t i) const { return jokes_[i]; }
  const std::string &Text(std::size_t i) const { return texts_[i]; }
  // The jokes from the one numbered from on that hold every word of query (words are split at
  // white space after folding), in library order. An empty query finds nothing.
  std::vector<std::size_t> Find(std::string_view query, std::size_t from = 0) const;

private:
  std::vector<Joke> jokes_;
  std::vector<std::string> texts_;
  std::string folded_;              // every joke folded, each followed by '\n'
  std::vector<std::size_t> starts_; // where each joke begins in folded_
};

// The Find window's engine: the index over the reader's library, the query and its results, and
// the count the window shows and announces.
class JokeFinder {
public:
  explicit JokeFinder(Reader &reader);
  ~JokeFinder();
  JokeFinder(const JokeFinder &) = delete;
  JokeFinder &operator=(const JokeFinder &) = delete;

  // Reads the next file of the library into the index; false once every file is read. A library
  // switched since the last step is read again from its first file.
  bool ReadStep();
  bool Complete();
  // Searches for query. While the library is still being read, Refresh adds what the jokes read
  // since the last search hold, so the results grow in library order as the index does.
  void SetQuery(std::string query);
  void Refresh();

  const JokeIndex &Index() const { return index_; }
  std::size_t ResultCount() const { return results_.size(); }
  // A result's row: the file's name and the start of the joke, on one line.
  std::string ResultRow(std::size_t result) const;
  const JokeIndex::Joke &Result(std::size_t result) const;
  // Changes whenever the results start over (a new query, the library read afresh); while it
  // stays the same they only grow at their end, so a list that shows them can append rows.
  std::uint64_t Restarts() const { return restarts_; }
  // Shows the joke in the main window exactly as choosing its file in the file list and then its
  // row in the entry list would. A joke no longer in the file leaves the file at its title.
  void Open(std::size_t result);
  // Forgets what was read, so the next step reads the library afresh (its files changed).
  void Invalidate();

  // How many jokes the query found, or that none did; news to a screen reader.
  Label resultCount;
  // How far the first reading of the library has come; empty once it is done.
  Label readingNote;

private:
  // Starts over when the reader's catalogue is no longer the one the index was read from.
  void FollowLibrary();
  // No results yet, and a new Restarts() count, for a new query or a library read afresh.
  void StartResultsOver();
  void ShowCount();

  Reader &reader_;
  // What was read of a library is given back as soon as the reader leaves it, whether the
  // window is open or not.
  std::unique_ptr<LibraryFollower> follower_;
  JokeIndex index_;
  std::uint64_t catalogueScan_ = 0; // the scan whose catalogue the index reads
  std::size_t fileCount_ = 0;       // and its number of files
  int nextFile_ = 0;
  std::string query_;
  std::vector<std::size_t> results_;
  std::size_t searched_ = 0; // the jokes of the index that results_ has been searched over
  std::uint64_t restarts_ = 0;
};

} // namespace quibbix
