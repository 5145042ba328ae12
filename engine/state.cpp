// Reading-time formula, resets and the number formats shared by every status text.

#include "engine/state.h"

#include <algorithm>

namespace quibbix {

const JokeFile *ReaderState::Current() const {
  if (CurrentFile < 0 || static_cast<std::size_t>(CurrentFile) >= Catalogue.size())
    return nullptr;
  // The pointer goes into the vector itself, so a MakeRoomForFiles call that enlarges the
  // catalogue leaves it dangling.
  return &Catalogue[static_cast<std::size_t>(CurrentFile)];
}

bool ReaderState::CurrentIsLoaded() const {
  const JokeFile *file = Current();
  return file && file->Path + file->Name == CurrentPath;
}

int ReaderState::CurrentLineCount() const {
  const JokeFile *file = Current();
  return file ? file->Count() : 0;
}

namespace {
// Never shrinks: a smaller request leaves the table and its contents alone, and added slots are
// value-initialised (empty or 0).
template <typename T> void GrowTo(std::vector<T> &table, std::size_t size) {
  if (table.size() < size)
    table.resize(size);
}
} // namespace

void ReaderState::MakeRoomForFiles(int files) {
  // A negative count is taken as 0. 100 files need 101 slots, which the first size already gives;
  // 101 files grow the tables to 102.
  const auto size = static_cast<std::size_t>(std::max(files, 0)) + 1;
  GrowTo(Catalogue, size);
  GrowTo(OpenedHistory, size);
  FilesDrawn.GrowTo(size);
}

void ReaderState::MakeRoomForLines(int lines) {
  const auto size = static_cast<std::size_t>(std::max(lines, 0)) + 1;
  GrowTo(Lines, size);
  GrowTo(ReadHistory, size);
  LinesDrawn.GrowTo(size);
}

std::string Decimal(long long value) { return std::to_string(value); }

std::string LineCountText(const std::optional<int> &lineCount) {
  return lineCount ? Decimal(*lineCount) : std::string();
}

namespace {
// U+2068 and U+2069 in UTF-8: both start E2 81, then A8 or A9.
constexpr const char *kFirstStrongIsolate = "\xE2\x81\xA8";
constexpr const char *kPopDirectionalIsolate = "\xE2\x81\xA9";

// compare stops at the end of the text, so a mark cut short there is simply unequal; at must not
// exceed the size, or compare throws.
bool IsIsolateAt(const std::string &utf8, std::size_t at) {
  return utf8.compare(at, 3, kFirstStrongIsolate) == 0 ||
         utf8.compare(at, 3, kPopDirectionalIsolate) == 0;
}
} // namespace

std::string Isolated(const std::string &text) {
  if (text.empty())
    return text;
  return kFirstStrongIsolate + text + kPopDirectionalIsolate;
}

int CharacterCount(const std::string &utf8, bool countLineBreaks) {
  int count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xE2 && IsIsolateAt(utf8, i)) {
      // Two bytes here and one from the loop's ++i step over the three-byte mark.
      i += 2;
      continue;
    }
    // Continuation bytes (10xxxxxx) add nothing, so "é\n" counts 2, or 1 without line breaks.
    count += (c & 0xC0) != 0x80 && (countLineBreaks || c != '\n');
  }
  return count;
}

void ComputeTimeDelay(SharedState &shared, const std::string &text, bool countLineBreaks) {
  // In 64 bits: a million characters at the longest delay per character would overflow.
  const std::int64_t delay =
      std::int64_t{shared.BaseDelay} +
      std::int64_t{CharacterCount(text, countLineBreaks)} * shared.PerCharDelay;
  shared.TimeDelay =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(delay, INT32_MIN, INT32_MAX));
}

void ResetLines(ReaderState &state, Label &titleLine) {
  state.CurrentLine = 0;
  state.LineCycle().Restart();
  titleLine.SetCaption("Title  [" + Isolated(state.Lines[0]) + "]");
  // Clearing writes into a text's own storage, which for a slot left empty by an earlier clear
  // is a cache miss to no purpose: after a large file, most slots are.
  for (std::string &line : state.Lines)
    if (!line.empty())
      line.clear();
}

void ResetOpenedFiles(ReaderState &state) { state.FileCycle().Restart(); }

} // namespace quibbix
