#pragma once
// The two records every operation works on: SharedState (main and settings window) and
// ReaderState (main window only), with the reading-time formula and the two resets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/collections.h"
#include "engine/model.h"
#include "engine/selection.h"

namespace quibbix {

// The tables' first sizes (indices run 0..size-1). They grow with the library and with the file
// loaded, so no file and no entry is ever dropped: the catalogue and its draw history always
// have a slot past the last file, the entries and theirs a slot past the last entry.
constexpr int kCatalogueSize = 101;
constexpr int kLinesSize = 501;
constexpr int kOpenedHistorySize = 101;
constexpr int kReadHistorySize = 501;
// Files a library may hold: all that FileCount can count.
constexpr int kMaxCatalogue = 32767;

// Start values written by the start-up sequence (the records themselves start zeroed); the
// settings window's Default restores the two reading-time ones.
constexpr std::int16_t kStartBaseDelay = 3333;
constexpr std::int16_t kStartPerCharDelay = 33;
constexpr int kStartFontRed = 254, kStartFontGreen = 254, kStartFontBlue = 254;
constexpr int kStartBackRed = 0, kStartBackGreen = 0, kStartBackBlue = 84;

constexpr int kModeOn = +1;
constexpr int kModeOff = -1;

struct SharedState {
  std::int32_t TimeDelay = 0;
  std::int16_t BaseDelay = 0;
  std::int16_t PerCharDelay = 0;
  int FontRed = 0, FontGreen = 0, FontBlue = 0;
  int BackRed = 0, BackGreen = 0, BackBlue = 0;
  int RandomMode = 0;
  int LinearMode = 0;
  float StartTime = 0;
  std::int32_t CountDown = 0;

  Colour TextColour() const { return Rgb(FontRed, FontGreen, FontBlue); }
  Colour BackgroundColour() const { return Rgb(BackRed, BackGreen, BackBlue); }
};

struct JokeFile {
  std::string Path;
  std::string Name;
  std::optional<int> LineCount; // absent until first loaded
  // Where another catalogued file has the same name, its path relative to the library, which
  // tells the two apart wherever the file is named; otherwise empty, and Name is enough.
  std::string Distinct = {};

  int Count() const { return LineCount.value_or(0); }
  // The name the user reads for the file (raw bytes; ShownFileName makes it text).
  const std::string &NameShown() const { return Distinct.empty() ? Name : Distinct; }
};

struct ReaderState {
  std::vector<JokeFile> Catalogue = std::vector<JokeFile>(kCatalogueSize);
  std::int16_t FileCount = 0;
  std::vector<std::string> Lines = std::vector<std::string>(kLinesSize);
  int CurrentFile = 0;
  int CurrentLine = 0;
  int LinesRead = 0;
  int FilesOpened = 0;
  std::vector<int> OpenedHistory = std::vector<int>(kOpenedHistorySize);
  std::vector<int> ReadHistory = std::vector<int>(kReadHistorySize);
  std::string CurrentPath;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  std::int16_t SplashTicks = 0;

  // Which files and entries were really drawn in the current cycles. The histories cannot tell:
  // their unwritten slots hold 0, the first file's index, and the counters also move without a
  // draw (Next File, Next Line, the linear walk). Cleared with the histories.
  DrawnSet FilesDrawn{kCatalogueSize};
  DrawnSet LinesDrawn{kLinesSize};
  // The cycles those fields make: of files (FilesOpened, OpenedHistory, FilesDrawn) and of the
  // current file's entries (LinesRead, ReadHistory, LinesDrawn).
  DrawCycle FileCycle() { return {FilesOpened, OpenedHistory, FilesDrawn}; }
  DrawCycle LineCycle() { return {LinesRead, ReadHistory, LinesDrawn}; }

  // Why the loaded file could not be read, in one plain sentence; empty when it was read.
  std::string LoadNotice;
  // The library folder is there but could not be listed, so nothing was catalogued.
  bool LibraryUnreadable = false;
  // Which scan made the catalogue: every scan takes a new number, so a reader of the catalogue
  // (the search index) can tell a new one without comparing its files.
  std::uint64_t CatalogueScan = 0;
  // The catalogue slot the notice describes. A step back to a file whose row did not change
  // reloads nothing, so the notice must not follow it there.
  int LoadNoticeFile = -1;
  // The loaded file is a cookie file: its entries are laid out in lines, and a line break takes
  // no reading time.
  bool CookieFile = false;

  // Every file the walk found, in walk order, included or not; the catalogue holds the included
  // ones in the same order, and CollectionOf tells each catalogue slot's collection.
  std::vector<Collection> Collections;
  std::vector<int> CollectionOf;
  // What random mode drew over the whole library, under the two rules that do.
  CollectionDraws Draws;

  // The current catalogue entry, or null when CurrentFile lies outside the table.
  const JokeFile *Current() const;
  // Whether the entries held are those of the current file: it was the one loaded last.
  bool CurrentIsLoaded() const;
  // LineCount of the current file; 0 when absent or outside the table.
  int CurrentLineCount() const;
  // Grows the catalogue and its draw history to hold files catalogue entries and the empty one
  // after them, and the entries and theirs to hold entries lines and the empty one after them.
  void MakeRoomForFiles(int files);
  void MakeRoomForLines(int lines);
};

// Decimal text with a leading "-" when negative.
std::string Decimal(long long value);
// An absent LineCount prints as empty text.
std::string LineCountText(const std::optional<int> &lineCount);
// File text or a file name set inside one of the program's own texts, between a first-strong
// isolate (U+2068) and a pop directional isolate (U+2069): a right-to-left override or any other
// direction it holds ends at its edge and cannot reorder the text around it. Empty stays empty.
std::string Isolated(const std::string &text);
// Number of characters (not bytes) of UTF-8 text. The two isolate marks are invisible and take
// no reading time, so a notice that quotes a name reads for as long as its visible text.
int CharacterCount(const std::string &utf8, bool countLineBreaks = true);

// TimeDelay = BaseDelay + characters of text * PerCharDelay.
void ComputeTimeDelay(SharedState &shared, const std::string &text, bool countLineBreaks = true);
// Clears the line state; titleLine gets the short title form of the file read before.
void ResetLines(ReaderState &state, Label &titleLine);
void ResetOpenedFiles(ReaderState &state);

} // namespace quibbix
