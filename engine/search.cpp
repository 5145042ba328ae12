// Folding jokes for search, the index of the whole library, and reading it a file at a step.

#include "engine/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <string.h> // memmem
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#ifdef __GLIBC__
#include <malloc.h> // malloc_trim
#endif
#include <utility>

#include "engine/byte_scan.h"
#include "engine/encoding.h"
#include "engine/library.h"
#include "engine/reader.h"
#include "engine/state.h"

namespace quibbix {

namespace {

// Base letters of U+0100..U+017F, two by two upper and lower case; '*' marks the ligatures
// IJ and OE, which fold to two letters.
constexpr std::string_view kLatinExtendedA = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhh"
                                             "iiiiiiiiii**jjkkkllllllllllnnnnnnnnnoooooo**"
                                             "rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinExtendedA.size() == 0x80);

// U+00C0..U+00FF; '*' marks the letters that fold to two (AE, TH, ss), '.' the two signs that
// stay as they are.
constexpr std::string_view kLatin1 = "aaaaaa*ceeeeiiiidnooooo.ouuuuy**"
                                     "aaaaaa*ceeeeiiiidnooooo.ouuuuy*y";
static_assert(kLatin1.size() == 0x40);

// Characters that fold to one other: typographic quotes and dashes to ASCII, Greek with tonos
// or dialytika and final sigma to the plain lower-case letter, Cyrillic yo and short i to their
// plain letters.
// clang-format off
constexpr std::pair<char32_t, char32_t> kSingleFolds[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x2032, '\''},
    {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},  {0x2033, '"'},
    {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'}, {0x2014, '-'}, {0x2212, '-'},
    {0x386, 0x3B1}, {0x3AC, 0x3B1}, {0x388, 0x3B5}, {0x3AD, 0x3B5}, {0x389, 0x3B7}, {0x3AE, 0x3B7},
    {0x38A, 0x3B9}, {0x3AF, 0x3B9}, {0x3CA, 0x3B9}, {0x3AA, 0x3B9}, {0x390, 0x3B9},
    {0x38C, 0x3BF}, {0x3CC, 0x3BF}, {0x38E, 0x3C5}, {0x3CD, 0x3C5}, {0x3CB, 0x3C5}, {0x3AB, 0x3C5},
    {0x3B0, 0x3C5}, {0x38F, 0x3C9}, {0x3CE, 0x3C9}, {0x3C2, 0x3C3},
    {0x401, 0x435}, {0x451, 0x435}, {0x419, 0x438}, {0x439, 0x438},
};
// clang-format on

// Whether c may be in kSingleFolds: quotes and dashes, Greek letters with marks and four Cyrillic
// letters. The rest of those scripts need not walk the table.
constexpr bool MayFoldSingly(char32_t c) {
  return c >= 0x2010 || (c >= 0x386 && c <= 0x3CE) || c == 0x401 || c == 0x419 || c == 0x439 ||
         c == 0x451;
}
static_assert(std::all_of(std::begin(kSingleFolds), std::end(kSingleFolds),
                          [](const auto &fold) { return MayFoldSingly(fold.first); }));

bool IsSpace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
         c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

// The folded form of one character that is not white space; 0 drops it.
char32_t FoldOne(char32_t c, std::string &out) {
  if (c > 0x2212)
    return c; // past the last character that folds: most of every script but Latin's
  if (c >= 0x300 && c <= 0x36F)
    return 0; // combining marks: "cafe" + U+0301 is "cafe"
  if (c >= 0xC0 && c <= 0xFF) {
    const char base = kLatin1[c - 0xC0];
    if (base == '.')
      return c;
    if (base != '*')
      return static_cast<char32_t>(base);
    out += c == 0xC6 || c == 0xE6 ? "ae" : c == 0xDE || c == 0xFE ? "th" : "ss";
    return 0;
  }
  if (c >= 0x100 && c <= 0x17F) {
    const char base = kLatinExtendedA[c - 0x100];
    if (base != '*')
      return static_cast<char32_t>(base);
    out += c <= 0x133 ? "ij" : "oe";
    return 0;
  }
  if (c == 0x2026) {
    out += "...";
    return 0;
  }
  if (MayFoldSingly(c)) {
    for (const auto &[from, to] : kSingleFolds)
      if (c == from)
        return to;
  }
  if (c >= 0x391 && c <= 0x3A9)
    return c + 0x20;
  if (c >= 0x410 && c <= 0x42F)
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F)
    return c + 0x50;
  return c;
}

// Lower-case ASCII, and 0 for the bytes that start white space or a character to fold.
constexpr std::array<char, 128> kAsciiFold = [] {
  std::array<char, 128> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    table[c] = space ? 0 : static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return table;
}();

using byte_scan::kHighs;
using byte_scan::kOnes;
using byte_scan::Load8;
using byte_scan::Store8;

// The high bit of each byte of eight ASCII bytes that is white space (space, tab, LF, VT, FF,
// CR). Exact: without high bits the sums cannot carry into the next byte.
std::uint64_t AsciiSpaces(std::uint64_t x) {
  const std::uint64_t controls = (x + (0x80 - '\t') * kOnes) ^ (x + (0x80 - '\r' - 1) * kOnes);
  const std::uint64_t spaces = ~((x ^ (0x20 * kOnes)) + 0x7F * kOnes);
  return (controls | spaces) & kHighs;
}

// Eight bytes of ASCII that a search only lowers, and whose white space it writes as one space
// each: no NUL, and white space neither first nor next to more. Sets spaces to their high bits.
bool PlainAscii(std::uint64_t x, std::uint64_t &spaces) {
  if ((x & kHighs) != 0 || (~(x + 0x7F * kOnes) & kHighs) != 0)
    return false;
  spaces = AsciiSpaces(x);
  return (spaces & 0x80) == 0 && (spaces & (spaces << 8)) == 0;
}

// Each of eight ASCII bytes in A..Z lowered; the sums cannot carry into the next byte.
std::uint64_t LowerAscii(std::uint64_t x) {
  const std::uint64_t upper = ((x + (0x80 - 'A') * kOnes) ^ (x + (0x80 - 'Z' - 1) * kOnes));
  return x | ((upper & kHighs) >> 2);
}

} // namespace

void AppendFolded(std::string_view utf8, std::string &out) {
  // No character folds to more bytes than it takes, so the text is written in place into room
  // for all of it, and the room left over is given back at the end.
  const std::size_t begin = out.size();
  out.resize(begin + utf8.size());
  char *const first = out.data() + begin;
  char *w = first;
  // A space is written only before the next kept character, so no run of white space, and none
  // at either end, is left.
  bool spacePending = false;
  const auto separate = [&] {
    if (spacePending && w != first)
      *w++ = ' ';
    spacePending = false;
  };
  const auto *const bytes = reinterpret_cast<const unsigned char *>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    if (bytes[i] < 0x80) {
      if (kAsciiFold[bytes[i]] == 0) {
        spacePending = spacePending || bytes[i] != 0;
        ++i;
        continue;
      }
      separate();
      // Most text is runs of plain ASCII, words with one space between them: taken eight bytes
      // at a time while none of them needs a look of its own, then one at a time up to the
      // byte that ends the run.
      for (bool ended = false; !ended && i < size;) {
        const char *const blocks = w;
        for (std::uint64_t x, spaces;
             i + 8 <= size &&
             PlainAscii(x = Load8(reinterpret_cast<const char *>(bytes + i)), spaces);
             i += 8, w += 8) {
          const std::uint64_t whole = (spaces >> 7) * 0xFF;
          Store8((LowerAscii(x) & ~whole) | (whole & (0x20 * kOnes)), w);
        }
        if (w != blocks && w[-1] == ' ') {
          // A space at the end of a block may be the first of several, or the text's last.
          --w;
          spacePending = true;
          break;
        }
        for (const std::size_t stop = std::min(size, i + 8); i < stop; ++i, ++w) {
          const char c = bytes[i] < 0x80 ? kAsciiFold[bytes[i]] : 0;
          if (c == 0) {
            ended = true;
            break;
          }
          *w = c;
        }
      }
      continue;
    }
    const unsigned char lead = bytes[i];
    const char32_t c = DecodeUtf8(utf8, i);
    if (IsSpace(c)) {
      spacePending = true;
      continue;
    }
    if (c == kNotUtf8) {
      separate();
      *w++ = static_cast<char>(lead);
      continue;
    }
    std::string extra;
    const char32_t folded = FoldOne(c, extra);
    if (folded == 0 && extra.empty())
      continue;
    separate();
    if (folded != 0)
      w = PutUtf8(folded, w);
    w = std::copy(extra.begin(), extra.end(), w);
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  AppendFolded(utf8, out);
  return out;
}

// ---- The index ------------------------------------------------------------------------------

std::uint64_t TextHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

void JokeIndex::Clear() {
  // Emptied and given back: a large library's index must not stay behind a small one's.
  const bool held = !blocks_.empty();
  jokes_.clear();
  places_.clear();
  std::vector<std::string>().swap(blocks_);
#ifdef __GLIBC__
  // What was freed goes back to the system, not only to the allocator.
  if (held)
    malloc_trim(0);
#else
  (void)held;
#endif
}

std::size_t JokeIndex::HeldBytes() const {
  std::size_t bytes =
      jokes_.HeldBytes() + places_.HeldBytes() + blocks_.capacity() * sizeof(std::string);
  for (const std::string &block : blocks_)
    bytes += block.capacity();
  return bytes;
}

void JokeIndex::Add(int file, int line, std::string_view text) {
  // Folding never lengthens a text, so a block with room for the text as read has room for it
  // folded, and its '\n'.
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size() + 1) {
    // Each block twice the last, up to kBlockBytes: a small library's index stays small.
    const std::size_t grown =
        blocks_.empty() ? kFirstBlockBytes : std::min(kBlockBytes, 2 * blocks_.back().capacity());
    blocks_.emplace_back().reserve(std::max(grown, text.size() + 1));
  }
  std::string &block = blocks_.back();
  jokes_.push_back({file, line, TextHash(text)});
  places_.push_back(
      {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size())});
  AppendFolded(text, block);
  // No folded text holds a line end, so no word can match across two jokes.
  block += '\n';
}

std::size_t JokeIndex::End(std::size_t i) const {
  const bool lastOfBlock = i + 1 == places_.size() || places_[i + 1].block != places_[i].block;
  return lastOfBlock ? blocks_[places_[i].block].size() - 1 : places_[i + 1].start - 1;
}

std::string_view JokeIndex::Folded(std::size_t i) const {
  const Place place = places_[i];
  return std::string_view(blocks_[place.block]).substr(place.start, End(i) - place.start);
}

std::vector<std::string_view> SearchWords(std::string_view folded) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < folded.size();) {
    const std::size_t end = std::min(folded.find(' ', at), folded.size());
    if (end > at)
      words.push_back(folded.substr(at, end - at));
    at = end + 1;
  }
  // The longest word is usually the rarest: it alone runs over the whole text, the others only
  // over the jokes it is in.
  std::stable_sort(words.begin(), words.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  std::vector<std::string_view> kept;
  for (std::string_view word : words) {
    if (kept.size() == kMaxSearchWords)
      break;
    const bool held = std::any_of(kept.begin(), kept.end(), [&](std::string_view longer) {
      return longer.find(word) != std::string_view::npos;
    });
    if (!held)
      kept.push_back(word);
  }
  return kept;
}

namespace {

// The first place of word in size bytes from text, or null. Sixteen places at a time with SSE2:
// those whose first and last bytes are the word's, each then compared whole, which in folded
// text, mostly lower-case letters, turns few of them away.
const char *FindWord(const char *text, std::size_t size, std::string_view word) {
  const std::size_t n = word.size();
  if (n == 1)
    return static_cast<const char *>(std::memchr(text, word[0], size));
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(word[0]), last = _mm_set1_epi8(word[n - 1]);
  for (; at + n - 1 + 16 <= size; at += 16) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at + n - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
    for (; mask != 0; mask &= mask - 1) {
      const char *place = text + at + std::countr_zero(mask);
      if (std::memcmp(place + 1, word.data() + 1, n - 2) == 0)
        return place;
    }
  }
#endif
  if (at >= size)
    return nullptr;
  return static_cast<const char *>(memmem(text + at, size - at, word.data(), n));
}

} // namespace

std::vector<std::size_t> JokeIndex::Find(std::string_view query, std::size_t from) const {
  const std::string folded = FoldForSearch(query);
  const std::vector<std::string_view> words = SearchWords(folded);
  std::vector<std::size_t> found;
  if (words.empty() || from >= places_.size())
    return found;
  const auto findIn = [](const char *from, std::size_t size, std::string_view word) {
    return FindWord(from, size, word);
  };
  std::size_t joke = from;
  while (joke < places_.size()) {
    // The rarest word over the rest of the joke's block, then the others over each joke it hits.
    const std::uint32_t blockIndex = places_[joke].block;
    const std::string &block = blocks_[blockIndex];
    const char *text = block.data();
    const std::size_t size = block.size();
    std::size_t at = places_[joke].start;
    while (at < size) {
      const char *hit = findIn(text + at, size - at, words.front());
      if (!hit)
        break;
      // Hits come in order: the joke holding this one is at or after the last joke looked at.
      const auto offset = static_cast<std::size_t>(hit - text);
      while (joke + 1 < places_.size() && places_[joke + 1].block == blockIndex &&
             places_[joke + 1].start <= offset)
        ++joke;
      const std::size_t begin = places_[joke].start;
      const std::size_t end = End(joke) + 1;
      const bool all = std::all_of(words.begin() + 1, words.end(), [&](std::string_view word) {
        return findIn(text + begin, end - begin, word) != nullptr;
      });
      if (all)
        found.push_back(joke);
      at = end;
      ++joke;
    }
    // On to the first joke of the next block.
    while (joke < places_.size() && places_[joke].block == blockIndex)
      ++joke;
  }
  return found;
}

// ---- The finder -----------------------------------------------------------------------------

JokeFinder::JokeFinder(Reader &reader)
    : reader_(reader),
      follower_(std::make_unique<LibraryFollower>(reader, [this] { FollowLibrary(); })) {}

JokeFinder::~JokeFinder() = default;

void JokeFinder::FollowLibrary() {
  const ReaderState &state = reader_.State();
  const auto count = static_cast<std::size_t>(std::max<int>(state.FileCount, 0));
  if (state.CatalogueScan == catalogueScan_ && count == fileCount_)
    return;
  catalogueScan_ = state.CatalogueScan;
  fileCount_ = count;
  Invalidate();
}

void JokeFinder::Invalidate() {
  index_.Clear();
  readAgain_ = -1;
  decltype(readAgainEntries_)().swap(readAgainEntries_);
  nextFile_ = 0;
  fileReading_.reset();
  decltype(reading_)().swap(reading_);
  readingLine_ = 0;
  StartResultsOver();
}

void JokeFinder::StartResultsOver() {
  results_.clear();
  searched_ = 0;
  ++restarts_;
  rows_.clear();
}

bool JokeFinder::Complete() {
  FollowLibrary();
  return static_cast<std::size_t>(nextFile_) >= fileCount_ && reading_.empty() && !fileReading_;
}

bool JokeFinder::ReadStep() {
  if (Complete())
    return false;
  // A long file is read, and then indexed, over several steps, so a step takes about as long
  // whatever the file.
  if (reading_.empty()) {
    if (!fileReading_)
      fileReading_ = std::make_unique<JokeFileReading>(
          reader_.Library().files,
          reader_.State().Catalogue[static_cast<std::size_t>(nextFile_++)]);
    if (fileReading_->Step(kStepBytes))
      return true;
    reading_ = fileReading_->Take().entries;
    fileReading_.reset();
    readingLine_ = 1;
  }
  const int file = nextFile_ - 1;
  std::size_t bytes = 0;
  for (; readingLine_ < reading_.size() && bytes < kStepBytes; ++readingLine_) {
    const std::string &text = reading_[readingLine_];
    bytes += text.size();
    if (!text.empty())
      index_.Add(file, static_cast<int>(readingLine_), text);
  }
  if (readingLine_ >= reading_.size())
    decltype(reading_)().swap(reading_);
  return !Complete();
}

void JokeFinder::SetQuery(std::string query) {
  query_ = std::move(query);
  StartResultsOver();
  Refresh();
}

void JokeFinder::Refresh() {
  FollowLibrary();
  // The index only grows until it is cleared, and results come in library order: the jokes
  // searched already need no second look.
  const std::vector<std::size_t> more = index_.Find(query_, searched_);
  for (const std::size_t joke : more)
    results_.push_back(joke);
  searched_ = index_.Size();
  ShowCount();
}

void JokeFinder::ShowCount() {
  std::string text;
  if (FoldForSearch(query_).empty())
    text = "Type words to find in every joke of the library.";
  else if (results_.empty())
    text = "No joke matches.";
  else if (results_.size() == 1)
    text = "1 joke found.";
  else
    text = Decimal(static_cast<long long>(results_.size())) + " jokes found.";
  resultCount.SetCaption(text);
  // The files read whole: one still being indexed is not yet read.
  const int read = nextFile_ - (reading_.empty() && !fileReading_ ? 0 : 1);
  readingNote.SetCaption(Complete() ? std::string()
                                    : "Reading the library: " + Decimal(read) + " of " +
                                          Decimal(static_cast<long long>(fileCount_)) + " files");
}

const JokeIndex::Joke &JokeFinder::Result(std::size_t result) const {
  return index_.At(results_.at(result));
}

const std::string *JokeFinder::TextNow(const JokeIndex::Joke &joke) const {
  const ReaderState &state = reader_.State();
  if (joke.file < 0 || joke.file >= state.FileCount)
    return nullptr;
  const auto line = static_cast<std::size_t>(joke.line);
  // The file on display holds its entries already.
  const JokeFile *shown = state.Current();
  if (joke.file == state.CurrentFile && shown && shown->Path + shown->Name == state.CurrentPath) {
    if (joke.line < state.CurrentLineCount() && TextHash(state.Lines[line]) == joke.hash)
      return &state.Lines[line];
  }
  if (readAgain_ != joke.file) {
    readAgainEntries_ =
        ReadJokeFile(reader_.Library().files, state.Catalogue[static_cast<std::size_t>(joke.file)])
            .entries;
    readAgain_ = joke.file;
  }
  if (line < readAgainEntries_.size() && TextHash(readAgainEntries_[line]) == joke.hash)
    return &readAgainEntries_[line];
  return nullptr;
}

std::string JokeFinder::ResultRow(std::size_t result) const {
  constexpr std::size_t kStartCharacters = 80;
  constexpr std::size_t kRowsKept = 1024;
  if (const auto made = rows_.find(result); made != rows_.end())
    return made->second;
  const JokeIndex::Joke &joke = Result(result);
  const ReaderState &state = reader_.State();
  const std::string name =
      joke.file < state.FileCount
          ? RepairUtf8(state.Catalogue[static_cast<std::size_t>(joke.file)].NameShown())
          : std::string();
  // A joke its file no longer holds as it was read still shows what was found in it.
  const std::string *now = TextNow(joke);
  const std::string_view text = now ? std::string_view(*now) : index_.Folded(results_[result]);
  // One line: white space runs become one space, as the row shows them.
  std::string start;
  bool space = false;
  for (const char c : text) {
    const bool blank = c == ' ' || (c >= '\t' && c <= '\r');
    if (!blank && space && !start.empty())
      start += ' ';
    space = blank;
    if (!blank)
      start += c;
    if (start.size() > 4 * kStartCharacters)
      break;
  }
  const std::string cut = CutToCharacters(start, kStartCharacters);
  std::string row =
      Isolated(name) + ": " + Isolated(cut) + (cut.size() < start.size() ? "\xE2\x80\xA6" : "");
  if (rows_.size() >= kRowsKept)
    rows_.clear();
  rows_.emplace(result, row);
  return row;
}

void JokeFinder::Open(std::size_t result) {
  FollowLibrary();
  if (result >= results_.size())
    return;
  const JokeIndex::Joke joke = Result(result);
  // The joke's place in the entries as loaded: at its old line, or else wherever it moved.
  const auto lineOf = [&]() {
    const ReaderState &state = reader_.State();
    const int count = state.CurrentLineCount();
    if (joke.line < count &&
        TextHash(state.Lines[static_cast<std::size_t>(joke.line)]) == joke.hash)
      return joke.line;
    for (int l = 1; l < count; ++l)
      if (TextHash(state.Lines[static_cast<std::size_t>(l)]) == joke.hash)
        return l;
    return -1;
  };
  // A joke of the file on display is only selected: reading the file again would start its
  // entries over and forget what random mode drew of them.
  const ReaderState &state = reader_.State();
  if (joke.file == state.CurrentFile && state.CurrentIsLoaded()) {
    if (const int line = lineOf(); line > 0) {
      reader_.entryList.UserClick(line);
      return;
    }
  }
  reader_.fileList.UserClick(joke.file);
  if (reader_.Ended())
    return;
  if (const int line = lineOf(); line > 0)
    reader_.entryList.UserClick(line);
}

} // namespace quibbix
