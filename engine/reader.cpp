// The main window's behaviour: start-up, the status panel, navigation, random and linear choice,
// the two modes and their countdown. Handlers nest through the lists: selecting a row from code
// runs that list's click handler, so the order of every step below is what the user sees.

#include "engine/reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/cookie_format.h"
#include "engine/encoding.h"
#include "engine/selection.h"

namespace quibbix {

namespace {

constexpr Colour kGrey = Rgb(200, 200, 200);
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kWindowGrey = Rgb(64, 64, 64);
constexpr double kSecondsPerDay = 86400.0;
constexpr int kSplashTicksShown = 30;
constexpr int kSplashInterval = 100;
constexpr int kCountdownInterval = 1;
constexpr double kPanelFontSize = 18;

std::string DelayText(const SharedState &shared) {
  return "TimeDelay  : " + Decimal(shared.TimeDelay);
}

// LineCount of the current file as printed: empty when absent or outside the catalogue.
std::string LineCountOf(const ReaderState &state) {
  const JokeFile *file = state.Current();
  return file ? LineCountText(file->LineCount) : std::string();
}

FontSpec Arial(double size, bool bold) { return FontSpec{"Arial", size, bold, false, false}; }

} // namespace

Reader::Reader(SharedState &shared, const Services &services)
    : PrevLineCommand([this] { PreviousLine(); }), NextLineCommand([this] { NextLine(); }),
      PrevFileCommand([this] { PreviousFile(); }), NextFileCommand([this] { NextFile(); }),
      ResetLinesCmd([this] { ResetLinesCommand(); }),
      ResetFilesCmd([this] { ResetFilesCommand(); }), ExitCommand([this] { Exit(); }),
      LinearCommand([this] { LinearToggle(); }), RandomCommand([this] { RandomToggle(); }),
      SettingsCmd([this] { SettingsCommand(); }), AboutCmd([this] { AboutCommand(); }),
      OpenLibraryCmd([this] { OpenLibraryCommand(); }),
      resetLinesItem("Reset Lines", &ResetLinesCmd), resetFilesItem("Reset Files", &ResetFilesCmd),
      exitItem("E&xit", &ExitCommand), linearItem("Linear Mode", &LinearCommand),
      randomItem("Random Mode", &RandomCommand),
      previousLineItem("Previous Line", &PrevLineCommand),
      nextLineItem("Next Line", &NextLineCommand),
      previousFileItem("Previous File", &PrevFileCommand),
      nextFileItem("Next File", &NextFileCommand), settingsItem("Settings", &SettingsCmd),
      aboutItem("&About", &AboutCmd), openLibraryItem("&Open Library...", &OpenLibraryCmd),
      readAloud(shared, services.voice, services.memory,
                [this](const std::function<void()> &event) { return Deliver(event); }),
      keptSettings(shared, *this, services), choices(*this, services), shared_(shared),
      services_(services),
      gate_([this] { services_.programEnd.End(); }), library_{state_,
                                                              fileList,
                                                              entryList,
                                                              titleLine,
                                                              mainWindow,
                                                              Pointer,
                                                              services.directory,
                                                              services.files,
                                                              [this] { RefreshFileStatus(); }} {
  for (Label *label : StatusLabels()) {
    label->SetFont(Arial(9, false));
    label->SetBorder(BorderStyle::FixedSingle);
  }
  ShowDesignCaptions();
  for (Label *label : {&panelLineNote, &panelFileNote, &modeMarker})
    label->SetFont(Arial(8.25, false));
  titleLine.SetFont(Arial(11.25, true));
  titleLine.SetBorder(BorderStyle::FixedSingle);
  jokePanel.SetFont(Arial(12, true));
  jokePanel.SetBorder(BorderStyle::FixedSingle);

  const struct {
    Button &button;
    const char *caption;
    const Command &command;
  } buttons[] = {
      {previousLineButton, "&Previous Line", PrevLineCommand},
      {nextLineButton, "&Next Line", NextLineCommand},
      {previousFileButton, "P&revious File", PrevFileCommand},
      {nextFileButton, "Next &File", NextFileCommand},
      {resetLinesButton, "Re&set Lines", ResetLinesCmd},
      {resetFilesButton, "Rese&t Files", ResetFilesCmd},
      {settingsButton, "&Settings", SettingsCmd},
      {linearButton, "&Linear Mode", LinearCommand},
      {randomButton, "&Random Mode", RandomCommand},
      {exitButton, "E&xit", ExitCommand},
  };
  for (const auto &b : buttons) {
    b.button.SetCaption(b.caption);
    b.button.SetCommand(&b.command);
  }

  countdownTimer.SetInterval(kCountdownInterval);
  countdownTimer.SetEnabled(true);
  countdownTimer.SetTickHandler([this] { CountdownTick(); });
  splashTimer.SetTickHandler([this] { SplashTick(); });
  zoom.SetChanged([this] { keptSettings.Save(); });
  fileList.SetClickHandler([this] { FileListClick(); });
  entryList.SetClickHandler([this] { EntryListClick(); });
}

// ---- Start-up -------------------------------------------------------------------------------

void Reader::Load() {
  startingUp_ = true;
  splashTimer.SetInterval(kSplashInterval);
  splashTimer.SetEnabled(true);
  services_.dialogs.ShowSplashModal();
  splashClosed_ = true;
  services_.random.Seed(services_.clock.SecondsSinceMidnight());
  ShowDisclaimer();
  ProbeDisplay();
  choices.Recall();

  state_.CurrentLine = 0;
  state_.LinesRead = 0;
  state_.FilesOpened = 0;
  shared_.BaseDelay = kStartBaseDelay;
  shared_.PerCharDelay = kStartPerCharDelay;
  ComputePanelTimeDelay();
  timingLine.SetCaption(DelayText(shared_));

  ReadLibrary();
  startingUp_ = false;

  ApplyStartLook();
  fileList.SetListIndex(0);
  entryList.SetListIndex(0);
  ColourStatusLabels();
}

void Reader::ReadLibrary() {
  library_.choices = choices.RecallFor(LibraryPath());
  ScanLibrary(library_);
  choices.ShowChoices();
  PickRandomFile();
  RefreshFileStatus();
  ShowCurrentLine();

  shared_.LinearMode = kModeOff;
  ApplyLinearMode();
  shared_.RandomMode = kModeOff;
  ApplyRandomMode();
  ArmCountdown();
}

void Reader::SetLibraryFolder(const std::string &folder) {
  library_.folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (library_.folder.empty())
    library_.folder = kLibraryFolder;
}

std::string Reader::LibraryPath() {
  std::string folder = library_.folder;
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return services_.directory.FullPath(folder);
}

void Reader::SwitchLibrary(const std::string &folder) {
  SetLibraryFolder(folder);
  // Nothing of the old library may outlive the switch: its catalogue, entries, counters, cycles
  // of drawn files and entries, and what the window shows of them. An empty library leaves all
  // of it as a fresh start does. Only the splash belongs to the run rather than the library.
  const std::int16_t splashTicks = state_.SplashTicks;
  state_ = ReaderState{};
  state_.SplashTicks = splashTicks;
  ShowDesignCaptions();
  ProbeDisplay();
  ComputePanelTimeDelay();
  timingLine.SetCaption(DelayText(shared_));

  ReadLibrary();

  fileList.SetListIndex(0);
  entryList.SetListIndex(0);
  ColourStatusLabels();
  for (LibraryFollower *follower : std::vector<LibraryFollower *>(followers_))
    follower->switched_();
}

LibraryFollower::LibraryFollower(Reader &reader, std::function<void()> switched)
    : reader_(reader), switched_(std::move(switched)) {
  reader_.followers_.push_back(this);
}

LibraryFollower::~LibraryFollower() { std::erase(reader_.followers_, this); }

void Reader::OpenLibraryCommand() {
  const std::optional<std::string> chosen = services_.dialogs.ChooseLibraryFolder(LibraryPath());
  if (!chosen || chosen->empty())
    return;
  SwitchLibrary(*chosen);
  if (services_.memory)
    services_.memory->Remember(*chosen);
}

void Reader::ShowDesignCaptions() {
  for (Label *label : StatusLabels())
    label->SetCaption(" Data");
  panelLineNote.SetCaption("Line");
  panelFileNote.SetCaption("Line");
  modeMarker.SetCaption(".");
  jokePanel.SetCaption("");
  titleLine.SetCaption("");
  mainWindow.SetTitle("");
  fileList.Clear();
  entryList.Clear();
}

void Reader::ApplyStartLook() {
  mainWindow.SetBackColor(kWindowGrey);
  for (Button *button : {&exitButton, &previousLineButton, &nextLineButton, &previousFileButton,
                         &nextFileButton, &resetLinesButton, &resetFilesButton, &settingsButton})
    button->SetBackColor(kGrey);

  shared_.FontRed = kStartFontRed;
  shared_.FontGreen = kStartFontGreen;
  shared_.FontBlue = kStartFontBlue;
  shared_.BackRed = kStartBackRed;
  shared_.BackGreen = kStartBackGreen;
  shared_.BackBlue = kStartBackBlue;

  jokePanel.SetBorder(BorderStyle::FixedSingle);
  jokePanel.SetBackColor(shared_.BackgroundColour());
  jokePanel.SetForeColor(shared_.TextColour());
  FontSpec font = jokePanel.Font();
  font.size = kPanelFontSize;
  jokePanel.SetFont(font);
}

void Reader::ColourStatusLabels() {
  const Colour back = shared_.BackgroundColour();
  const Colour fore = shared_.TextColour();
  fileList.SetBackColor(back);
  fileList.SetForeColor(fore);
  entryList.SetBackColor(back);
  entryList.SetForeColor(fore);
  const auto colour = [&](Label *label) {
    label->SetBackColor(back);
    label->SetForeColor(fore);
  };
  for (Label *label : StatusLabels())
    colour(label);
  for (Label *label : {&titleLine, &panelLineNote, &panelFileNote})
    colour(label);
  modeMarker.SetForeColor(fore);
}

void Reader::ShowDisclaimer() {
  static const char *const pieces[] = {
      "Disclaimer ",
      " The tasteless jokes that appear in the program are taken from the Internet  ",
      " and the viewsexpressed in the jokes are not the programmer's own principle views and "
      "takes a firm stand ",
      " from these inhumane joke .... Select Yes, because in their sole discretion ..   ",
      "Sensitive persons are advised to Choose NO! ",
      " The Programmer would like to avoid unwarranted criticism aimed at him because the user "
      "selected Yes",
  };
  std::string text;
  for (const char *piece : pieces) {
    if (!text.empty())
      text += "\r\n";
    text += piece;
  }
  if (!services_.dialogs.AskYesNo(text, "Quibbix: D i s c l a i m e r  "))
    gate_.EndProgram();
}

void Reader::ProbeDisplay() {
  const ScreenSize size = services_.display.Resolution();
  state_.ScreenWidth = size.width;
  state_.ScreenHeight = size.height;
}

void Reader::SplashTick() {
  if (state_.SplashTicks < std::numeric_limits<std::int16_t>::max())
    ++state_.SplashTicks;
  if (state_.SplashTicks <= kSplashTicksShown)
    return;
  services_.dialogs.CloseSplash();
}

// ---- Display and status panel ---------------------------------------------------------------

std::string Reader::PanelText() { return EntryText(state_.CurrentLine); }

std::string Reader::EntryText(int line) {
  if (state_.FileCount <= 0) {
    const std::string folder = Isolated(LibraryPath());
    return state_.LibraryUnreadable ? "The folder " + folder + " could not be read."
                                    : "No joke files were found in " + folder + ".";
  }
  if (line == 0 && !state_.LoadNotice.empty() && state_.LoadNoticeFile == state_.CurrentFile)
    return state_.LoadNotice;
  if (line < 0 || static_cast<std::size_t>(line) >= state_.Lines.size())
    return std::string();
  return state_.Lines[static_cast<std::size_t>(line)];
}

void Reader::ComputePanelTimeDelay() {
  ComputeTimeDelay(shared_, jokePanel.Caption(), !state_.CookieFile);
}

void Reader::ShowCurrentLine() {
  shared_.StartTime = services_.clock.SecondsSinceMidnight();
  const std::string text = PanelText();
  // A cookie's line breaks are its author's; a comma file's lines are the reader's to wrap.
  jokePanel.SetCaption(text, !state_.CookieFile       ? CaptionLines::Wrapped
                             : LaidOutInColumns(text) ? CaptionLines::Columns
                                                      : CaptionLines::AsWritten);
  ComputePanelTimeDelay();
  timingLine.SetCaption(DelayText(shared_));
  // Entry 0 is the title or a notice, and an empty library shows only a notice.
  readAloud.Shown(state_.FileCount > 0 && state_.CurrentLine > 0, jokePanel.Caption());
}

void Reader::ShowNotice(const std::string &text) {
  shared_.StartTime = services_.clock.SecondsSinceMidnight();
  jokePanel.SetCaption(text);
  ComputePanelTimeDelay();
  timingLine.SetCaption(DelayText(shared_));
  readAloud.Shown(false, jokePanel.Caption());
}

void Reader::RefreshFileStatus() {
  if (state_.CurrentFile < 0 || state_.CurrentFile >= state_.FileCount)
    return;
  fileList.SetListIndex(state_.CurrentFile);

  const ReaderState &s = state_;
  const JokeFile *file = s.Current();
  if (!file)
    return;
  const std::string lineCount = LineCountOf(s);
  const int unread = s.CurrentLineCount() - s.LinesRead;
  const int unopened = s.FileCount - s.FilesOpened;
  fileCountLabel.SetCaption("Joke Files     : " + Decimal(s.FileCount));
  currentFileLabel.SetCaption("Current File   : " + Isolated(ShownFileName(file->NameShown())));
  jokeCountLabel.SetCaption("Jokes in File  : " + lineCount);
  currentLineLabel.SetCaption("Current Line   : " + Decimal(s.CurrentLine) + "  of  " + lineCount);
  titleLine.SetCaption("Title  [" + Isolated(s.Lines[0]) + "]   (" + Decimal(s.ScreenWidth) + "x" +
                       Decimal(s.ScreenHeight) + ")");
  fileProgressLabel.SetCaption("File : " + Decimal(s.CurrentFile) + " of " + Decimal(s.FileCount) +
                               " , UnOpened " + Decimal(unopened));
  lineProgressLabel.SetCaption("Line :  " + Decimal(s.LinesRead) + " of " + lineCount +
                               "  Unread: " + Decimal(unread));
  panelLineNote.SetCaption("Line :  " + Decimal(s.CurrentLine) + "  UnRead: " + Decimal(unread));
  panelFileNote.SetCaption("File :  " + Decimal(s.CurrentFile) +
                           "  UnOpened: " + Decimal(unopened));
  timingLine.SetCaption(DelayText(shared_));
}

void Reader::RefreshLineStatus() {
  if (state_.CurrentLine >= state_.CurrentLineCount())
    return;
  entryList.SetListIndex(state_.CurrentLine);

  const ReaderState &s = state_;
  const int unread = s.CurrentLineCount() - s.LinesRead;
  lineProgressLabel.SetCaption("Line :  " + Decimal(s.LinesRead) + " of " + LineCountOf(s) +
                               "  Unread: " + Decimal(unread));
  panelLineNote.SetCaption("Line :  " + Decimal(s.CurrentLine) + "  UnRead: " + Decimal(unread));
  panelFileNote.SetCaption("File :  " + Decimal(s.CurrentFile) +
                           "  UnOpened: " + Decimal(s.FileCount - s.FilesOpened));
  timingLine.SetCaption(DelayText(shared_));
}

// ---- List clicks and navigation -------------------------------------------------------------

void Reader::LoadFile() {
  // A library without files has nothing to load: it stays as a fresh start shows it, without a
  // title, a row or a count, whatever command asked.
  if (state_.FileCount > 0)
    LoadCurrentFile(library_);
}

void Reader::FileListClick() {
  if (fileList.ListIndex() < 0)
    return; // a cleared selection chooses no file
  jokePanel.SetCaption("");
  state_.CurrentLine = 0;
  entryList.SetListIndex(state_.CurrentLine);
  entryList.SetListIndex(0);
  state_.CurrentFile = fileList.ListIndex();
  timingLine.SetCaption(DelayText(shared_));
  LoadFile();
  ShowCurrentLine();
}

void Reader::EntryListClick() {
  if (entryList.ListIndex() < 0)
    return; // a cleared selection chooses no entry
  state_.CurrentLine = entryList.ListIndex();
  ShowCurrentLine();
  currentLineLabel.SetCaption("Current Line   : " + Decimal(state_.CurrentLine) + "  of  " +
                              LineCountOf(state_));
  panelLineNote.SetCaption("Line :  " + Decimal(state_.CurrentLine) +
                           "  Unread: " + Decimal(state_.CurrentLineCount() - state_.LinesRead));
  timingLine.SetCaption(DelayText(shared_));
}

void Reader::PreviousLine() {
  state_.CurrentLine = std::max(state_.CurrentLine - 1, 0);
  ShowCurrentLine();
  RefreshLineStatus();
}

void Reader::NextLine() {
  if (state_.FileCount <= 0) {
    ShowCurrentLine();
    return;
  }
  ++state_.CurrentLine;
  ++state_.LinesRead;
  // The last step lands on the empty slot after the file's last entry.
  state_.CurrentLine = std::min(state_.CurrentLine, state_.CurrentLineCount());
  ShowCurrentLine();
  RefreshLineStatus();
}

void Reader::PreviousFile() {
  --state_.CurrentFile;
  if (state_.CurrentFile < 1)
    state_.CurrentFile = 0;
  state_.CurrentLine = 0;
  entryList.SetListIndex(state_.CurrentLine);
  RefreshFileStatus();
  RefreshLineStatus();
  ShowCurrentLine();
}

void Reader::NextFile() {
  if (state_.FileCount <= 0) {
    ShowCurrentLine();
    return;
  }
  ++state_.CurrentFile;
  ++state_.FilesOpened;
  // One step past the last file is reachable: the empty catalogue slot.
  state_.CurrentFile = std::min<int>(state_.CurrentFile, state_.FileCount);
  state_.CurrentLine = 0;
  entryList.SetListIndex(state_.CurrentLine);
  RefreshFileStatus();
  RefreshLineStatus();
  ShowCurrentLine();
}

void Reader::ResetFilesCommand() {
  state_.CurrentFile = 0;
  state_.FilesOpened = 0;
  fileList.SetListIndex(0);
  state_.CurrentLine = 0;
  entryList.SetListIndex(state_.CurrentLine);
  entryList.SetListIndex(0);
  ResetOpenedFiles(state_);
  ResetLines(state_, titleLine);
  state_.Draws.Forget();
  RefreshFileStatus();
  RefreshLineStatus();
  LoadFile();
}

void Reader::ResetLinesCommand() {
  ResetLines(state_, titleLine);
  ResetOpenedFiles(state_);
  state_.Draws.Forget();
  RefreshFileStatus();
  RefreshLineStatus();
  // A running mode finds the reading time long expired and advances on its next tick.
  shared_.StartTime = 0;
  LoadFile();
}

void Reader::Exit() { gate_.EndProgram(); }

// ---- Random choice and linear advance -------------------------------------------------------

void Reader::PickRandomFile() {
  ResetLines(state_, titleLine);
  const int fileCount = state_.FileCount;
  if (fileCount < 1)
    return; // nothing to draw
  DrawCycle files = state_.FileCycle();
  state_.CurrentFile = files.Draw(services_.random, DrawPool(0, fileCount));
  files.Record(state_.CurrentFile);
  panelFileNote.SetCaption("File :  " + Decimal(state_.CurrentFile) +
                           "  UnOpened: " + Decimal(files.Left(fileCount)));
  if (files.Complete(fileCount)) {
    // The cycle is complete; the file drawn last does not count against the next one.
    ResetOpenedFiles(state_);
    ResetLines(state_, titleLine);
  }
  LoadFile();
}

void Reader::PickRandomLine() {
  if (state_.FileCount < 1) {
    // Nothing to draw from: the panel's sentence simply stays up for another reading time, and
    // no count claims an entry was read.
    ShowCurrentLine();
    return;
  }
  if (choices.Rule() != DrawRule::FileAtATime) {
    DrawFromLibrary();
    return;
  }
  // Candidates run 1..LineCount: never the title, and the empty slot after the last entry can
  // be drawn. A file without entries still yields 1.
  const int lineCount =
      std::min(state_.CurrentLineCount(), static_cast<int>(state_.LinesDrawn.size()) - 1);
  DrawCycle lines = state_.LineCycle();
  // Of a chosen length, only jokes of it, and never the empty slot; a file with none left to
  // draw is left for the next.
  const bool byLength = choices.Length() != JokeLength::Any;
  const DrawPool pool = byLength ? DrawPool(1, lineCount, [this](int line) { return FitsAt(line); })
                                 : DrawPool(1, lineCount);
  if (byLength && !lines.UndrawnLeft(pool)) {
    PickRandomFile();
    return;
  }
  state_.CurrentLine = lines.Draw(services_.random, pool);
  lines.Record(state_.CurrentLine);
  timingLine.SetCaption(Decimal(state_.CurrentLine));
  // A file without entries has no row for the drawn entry, so nothing reaches the panel here.
  const bool rowMissing = state_.CurrentLine >= entryList.ListCount();
  const int fileRow = fileList.ListIndex();
  entryList.SetListIndex(state_.CurrentLine);

  const int count = state_.CurrentLineCount();
  const int unread = lines.Left(count);
  timingLine.SetCaption(DelayText(shared_));
  lineProgressLabel.SetCaption("Line :  " + Decimal(state_.LinesRead) + " of " +
                               LineCountOf(state_) + "  Unread: " + Decimal(unread));
  panelLineNote.SetCaption("Line :  " + Decimal(state_.CurrentLine) +
                           "  UnRead: " + Decimal(unread));
  if (lines.Complete(count) || (byLength && !lines.UndrawnLeft(pool)))
    PickRandomFile();
  // When the next draw then lands on the same file (a library of one such file, or none), no
  // click restarted the reading time either, and every tick would reload the file at once.
  if (rowMissing && fileList.ListIndex() == fileRow)
    ShowCurrentLine();
}

void Reader::AdvanceLinear() {
  if (state_.FileCount <= 0) {
    ShowCurrentLine(); // the panel's sentence stays up for another reading time
    return;
  }
  LinearStep step = NextInOrder(state_.CurrentFile, state_.CurrentLine, state_.CurrentLineCount(),
                                state_.FileCount);
  // Of a chosen length, the walk passes over the entries of other lengths within the file.
  if (choices.Length() != JokeLength::Any)
    while (!step.filesOpened && !FitsAt(step.line))
      step = NextInOrder(step.file, step.line, state_.CurrentLineCount(), state_.FileCount);
  state_.CurrentLine = step.line;
  state_.LinesRead = step.linesRead;
  state_.CurrentFile = step.file;
  if (step.filesOpened)
    state_.FilesOpened = *step.filesOpened;
  if (step.cameRound)
    LoadFile();
  RefreshFileStatus();
  RefreshLineStatus();
  entryList.SetListIndex(state_.CurrentLine);
  ShowCurrentLine();
}

bool Reader::FitsAt(int line) const {
  return line >= 1 && line < state_.CurrentLineCount() &&
         choices.Fits(state_.Lines[static_cast<std::size_t>(line)]);
}

void Reader::DrawFromLibrary() {
  const std::optional<CollectionDraws::Drawn> drawn = state_.Draws.Draw(
      services_.random, choices.Rule(), state_.Collections,
      [this](int c) { return choices.JokesOf(c); },
      [this](int c) { return choices.DrawableLines(c); });
  const int row = drawn ? state_.Collections[static_cast<std::size_t>(drawn->collection)].row : -1;
  if (row < 0 || row >= fileList.ListCount()) {
    ShowCurrentLine(); // nothing to draw: the panel stays up for another reading time
    return;
  }
  if (row != state_.CurrentFile || fileList.ListIndex() != row || !state_.CurrentIsLoaded())
    fileList.UserClick(row);
  if (Ended())
    return;
  // The file may hold fewer jokes than its index said; its last one stands in.
  const int line = std::min(drawn->line, state_.CurrentLineCount() - 1);
  if (line < 1) {
    ShowCurrentLine();
    return;
  }
  entryList.UserClick(line);
}

void Reader::CollectionsChanged() {
  const std::size_t before = static_cast<std::size_t>(state_.CurrentFile);
  const int kept = before < state_.CollectionOf.size() ? state_.CollectionOf[before] : -1;
  ShowIncluded(library_);
  ResetOpenedFiles(state_);
  ResetLines(state_, titleLine);
  state_.Draws.Forget();
  if (state_.FileCount <= 0) {
    // Nothing included: the window shows what an empty library shows.
    state_.CurrentFile = 0;
    ShowDesignCaptions();
    state_.LoadNotice.clear();
    ShowCurrentLine();
    return;
  }
  const int row = kept >= 0 ? state_.Collections[static_cast<std::size_t>(kept)].row : -1;
  fileList.UserClick(row >= 0 ? row : 0);
}

// ---- Modes and countdown --------------------------------------------------------------------

void Reader::RandomToggle() {
  shared_.RandomMode = -shared_.RandomMode;
  shared_.LinearMode = kModeOff;
  ArmCountdown();
  ApplyLinearMode();
  ApplyRandomMode();
}

void Reader::LinearToggle() {
  shared_.LinearMode = -shared_.LinearMode;
  shared_.RandomMode = kModeOff;
  ArmCountdown();
  ApplyLinearMode();
  ApplyRandomMode();
}

void Reader::ArmCountdown() {
  shared_.StartTime = services_.clock.SecondsSinceMidnight();
  if (shared_.RandomMode == kModeOn || shared_.LinearMode == kModeOn) {
    countdownTimer.SetEnabled(true);
  } else {
    countdownTimer.SetEnabled(false);
    modeMarker.SetCaption(" ");
  }
}

void Reader::ApplyLinearMode() {
  if (shared_.LinearMode == kModeOn) {
    linearButton.SetBackColor(kYellow);
    linearButton.SetCaption("Linear  Off");
    linearButton.SetChecked(true);
  } else if (shared_.LinearMode == kModeOff) {
    linearButton.SetBackColor(kGrey);
    linearButton.SetCaption("Linear  on");
    linearButton.SetChecked(false);
  }
}

void Reader::ApplyRandomMode() {
  if (shared_.RandomMode == kModeOn) {
    randomButton.SetBackColor(kYellow);
    randomButton.SetCaption("Random   Off");
    randomButton.SetChecked(true);
    // Switching random mode on always starts on a newly drawn file, showing its title.
    PickRandomFile();
    ShowCurrentLine();
  } else if (shared_.RandomMode == kModeOff) {
    randomButton.SetBackColor(kGrey);
    randomButton.SetCaption("Random   On");
    randomButton.SetChecked(false);
  }
}

double Reader::SecondsSinceStart(float now) const {
  double elapsed = static_cast<double>(now) - static_cast<double>(shared_.StartTime);
  // The clock restarts at midnight; the entry shown before it has waited across the change.
  if (elapsed < 0)
    elapsed += kSecondsPerDay;
  return elapsed;
}

double Reader::MillisecondsLeft() {
  // The tick advances once floor(1000 * elapsed) reaches TimeDelay, that is once this is <= 0.
  const double elapsed = SecondsSinceStart(services_.clock.SecondsSinceMidnight());
  const double left = static_cast<double>(shared_.TimeDelay) - 1000.0 * elapsed;
  // While the voice holds the entry, nothing is due before the watchdog.
  if (left <= 0)
    return std::max(left, readAloud.HoldLeft(1000.0 * elapsed, shared_.TimeDelay));
  return left;
}

void Reader::CountdownTick() {
  const double elapsed = SecondsSinceStart(services_.clock.SecondsSinceMidnight());
  const double left = static_cast<double>(shared_.TimeDelay) - std::floor(1000.0 * elapsed);
  shared_.CountDown = static_cast<std::int32_t>(
      std::clamp(left, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  // The reading time is over but the voice is still reading: the countdown waits at 0.
  const bool held = shared_.CountDown < 1 && readAloud.Holds(1000.0 * elapsed, shared_.TimeDelay);
  if (held)
    shared_.CountDown = 0;
  timingLine.SetCaption("CountDown  : " + Decimal(shared_.CountDown) + " ms");
  if (shared_.CountDown >= 1 || held)
    return;
  if (shared_.RandomMode == kModeOn)
    PickRandomLine();
  else if (shared_.LinearMode == kModeOn)
    AdvanceLinear();
}

void Reader::SettingsCommand() {
  if (shared_.RandomMode == kModeOn)
    countdownTimer.SetEnabled(false);
  if (shared_.LinearMode == kModeOn)
    countdownTimer.SetEnabled(false);
  readAloud.Pause();
  services_.dialogs.ShowSettingsModal();
  keptSettings.Save();
  readAloud.Resume();
}

void Reader::AboutCommand() { services_.dialogs.ShowAboutModal(); }

} // namespace quibbix
