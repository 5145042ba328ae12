#pragma once
// Finding jokes across the whole library. The files are read once, by the same reader the main
// window loads them with, a file per step, so a running mode keeps its pace while the library is
// read; each joke is kept once, folded (lower case, accents dropped, white space one space), in
// text in which every word of a search is a plain substring search. Results point at the joke as
// it was read: a result's row reads the start of the joke from its file again, and opening one
// loads its file afresh through the file list, as a click would, and picks the joke's row only
// when the joke is still there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/model.h"

namespace quibbix {

class JokeFileReading;
class LibraryFollower;
class Reader;

// Text as a search compares it: lower case, accents and other combining marks dropped (Latin,
// Greek and Cyrillic letters), typographic quotes and dashes as their ASCII forms, and every run
// of white space one space.
std::string FoldForSearch(std::string_view utf8);
void AppendFolded(std::string_view utf8, std::string &out);

// At most this many words of a query are searched for: the longest, which are the rarest, so
// that a paste of a whole page still finds what holds it, at the cost of one keystroke's time.
inline constexpr std::size_t kMaxSearchWords = 16;

// The words a folded query is searched for, longest first: each once, none that a longer one
// holds (a joke holding "bartender" holds "bar"), and no more than kMaxSearchWords.
std::vector<std::string_view> SearchWords(std::string_view folded);

// A sequence that grows in chunks that never move: appending to a long one copies nothing it
// holds, where a vector of a million entries that doubles holds the event loop for tens of
// milliseconds. Chunks after the first are made whole; the first grows, so a short one is small.
template <typename T> class ChunkedVector {
public:
  static constexpr std::size_t kChunkBits = 12;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

  void push_back(const T &value) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
      chunks_.emplace_back();
      if (chunks_.size() > 1)
        chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back(value);
    ++size_;
  }
  const T &operator[](std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  const T &at(std::size_t i) const {
    if (i >= size_)
      throw std::out_of_range("ChunkedVector::at");
    return (*this)[i];
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Emptied and given back.
  void clear() {
    std::vector<std::vector<T>>().swap(chunks_);
    size_ = 0;
  }
  std::size_t HeldBytes() const {
    std::size_t bytes = chunks_.capacity() * sizeof(std::vector<T>);
    for (const std::vector<T> &chunk : chunks_)
      bytes += chunk.capacity() * sizeof(T);
    return bytes;
  }

private:
  std::vector<std::vector<T>> chunks_;
  std::size_t size_ = 0;
};

// The jokes of a library as a search runs over them: each joke folded once, in blocks of text
// that are filled and never moved, so the index grows by what it reads and never holds two
// copies of a joke. Each joke keeps where it came from and a hash of its text as read, by which
// a joke found again in its file is known to be the same.
class JokeIndex {
public:
  struct Joke {
    int file;           // catalogue index
    int line;           // entry index, 1 or more
    std::uint64_t hash; // TextHash of the joke as read
  };

  void Clear();
  void Add(int file, int line, std::string_view text);
  std::size_t Size() const { return jokes_.size(); }
  // What the index holds in memory, its room to grow included.
  std::size_t HeldBytes() const;
  const Joke &At(std::size_t i) const { return jokes_[i]; }
  // A joke's folded text.
  std::string_view Folded(std::size_t i) const;
  // The jokes from the one numbered from on that hold every word of query (words are split at
  // white space after folding), in library order. An empty query finds nothing.
  std::vector<std::size_t> Find(std::string_view query, std::size_t from = 0) const;

  // Folded text is written into blocks that double from the first size to the last, or of one
  // joke where a joke is longer.
  static constexpr std::size_t kFirstBlockBytes = 512;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

private:
  struct Place {
    std::uint32_t block;
    std::uint32_t start; // in the block
  };
  std::size_t End(std::size_t i) const; // where joke i's text ends in its block
  ChunkedVector<Joke> jokes_;
  ChunkedVector<Place> places_;
  std::vector<std::string> blocks_; // every joke folded, each followed by '\n'
};

// The hash a joke's text is known by.
std::uint64_t TextHash(std::string_view text);

// The Find window's engine: the index over the reader's library, the query and its results, and
// the count the window shows and announces.
class JokeFinder {
public:
  explicit JokeFinder(Reader &reader);
  ~JokeFinder();
  JokeFinder(const JokeFinder &) = delete;
  JokeFinder &operator=(const JokeFinder &) = delete;

  // Reads the library into the index a step at a time: the next kStepBytes of the file being
  // read, or of its entries to index; false once every file is read. A library switched since the
  // last step is read again from its first file.
  bool ReadStep();
  static constexpr std::size_t kStepBytes = 256 * 1024;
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
  // The joke's text as its file holds it now; null when the file no longer holds it at its line.
  const std::string *TextNow(const JokeIndex::Joke &joke) const;

  Reader &reader_;
  // What was read of a library is given back as soon as the reader leaves it, whether the
  // window is open or not.
  std::unique_ptr<LibraryFollower> follower_;
  JokeIndex index_;
  std::uint64_t catalogueScan_ = 0; // the scan whose catalogue the index reads
  std::size_t fileCount_ = 0;       // and its number of files
  int nextFile_ = 0;
  // The file being read, nextFile_ - 1, while it is read; then its entries, from readingLine_
  // on still to index.
  std::unique_ptr<JokeFileReading> fileReading_;
  std::vector<std::string> reading_;
  std::size_t readingLine_ = 0;
  std::string query_;
  ChunkedVector<std::size_t> results_;
  std::size_t searched_ = 0; // the jokes of the index that results_ has been searched over
  std::uint64_t restarts_ = 0;
  // The last file read again for the rows of its results, and the rows made lately, so that a
  // list repainted shows its rows without reading their files again.
  mutable int readAgain_ = -1;
  mutable std::vector<std::string> readAgainEntries_;
  mutable std::unordered_map<std::size_t, std::string> rows_;
};

} // namespace quibbix
