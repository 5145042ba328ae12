// Reading-time formula, resets and the number formats shared by every status text.

#include "engine/state.h"

namespace quibbix {

const JokeFile *ReaderState::Current() const {
  if (CurrentFile < 0 || CurrentFile >= kCatalogueSize)
    return nullptr;
  return &Catalogue[static_cast<std::size_t>(CurrentFile)];
}

int ReaderState::CurrentLineCount() const {
  const JokeFile *file = Current();
  return file ? file->Count() : 0;
}

std::string Decimal(long long value) { return std::to_string(value); }

std::string LineCountText(const std::optional<int> &lineCount) {
  return lineCount ? Decimal(*lineCount) : std::string();
}

int CharacterCount(const std::string &utf8) {
  int count = 0;
  for (unsigned char c : utf8)
    count += (c & 0xC0) != 0x80;
  return count;
}

void ComputeTimeDelay(SharedState &shared, const std::string &text) {
  shared.TimeDelay = shared.BaseDelay + CharacterCount(text) * shared.PerCharDelay;
}

void ResetLines(ReaderState &state, Label &label7) {
  state.CurrentLine = 0;
  state.LinesRead = 0;
  label7.SetCaption("Title  [" + state.Lines[0] + "]");
  state.ReadHistory.fill(0);
  for (std::string &line : state.Lines)
    line.clear();
  state.LinesDrawn.reset();
}

void ResetOpenedFiles(ReaderState &state) {
  state.FilesOpened = 0;
  state.OpenedHistory.fill(0);
  state.FilesDrawn.reset();
}

} // namespace quibbix
