// The main window's behaviour: start-up, the status panel, navigation, random and linear choice,
// the two modes and their countdown. Handlers nest through the lists: selecting a row from code
// runs that list's click handler, so the order of every step below is what the user sees.

#include "engine/reader.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>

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

// A random source may repeat one value for ever; after this many rejected candidates the draw
// takes the next undrawn index instead, so it always ends.
constexpr int kMaxRejectedDraws = 64;

// Draws with draw() from first..last and rejects a candidate already drawn in this cycle, but
// only while an undrawn one remains in the range.
template <std::size_t N>
int DrawUndrawn(const std::function<int()> &draw, int first, int last,
                const std::bitset<N> &drawn) {
  const auto isDrawn = [&](int i) { return drawn.test(static_cast<std::size_t>(i)); };
  int candidate = draw();
  bool undrawnLeft = false;
  for (int i = first; i <= last && !undrawnLeft; ++i)
    undrawnLeft = !isDrawn(i);
  if (!undrawnLeft)
    return candidate;
  for (int rejected = 1; isDrawn(candidate); ++rejected) {
    if (rejected >= kMaxRejectedDraws) {
      while (isDrawn(candidate))
        candidate = candidate == last ? first : candidate + 1;
      break;
    }
    candidate = draw();
  }
  return candidate;
}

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
      mnuResetL("Reset Lines", &ResetLinesCmd), mnuResetF("Reset Files", &ResetFilesCmd),
      mnuExit("E&xit", &ExitCommand), mnuLinear("Linear Mode", &LinearCommand),
      mnuRandom("Random Mode", &RandomCommand), mnuPrevL("Previous Line", &PrevLineCommand),
      mnuNextL("Next Line", &NextLineCommand), mnuPrevF("Previous File", &PrevFileCommand),
      mnuNextF("Next File", &NextFileCommand), mnuSettings("Settings", &SettingsCmd),
      mnuAbout("&About", &AboutCmd), shared_(shared), services_(services),
      gate_([this] { services_.programEnd.End(); }),
      library_{
          state_, List1, List2, Label7, Form1, Pointer, services.directory, services.files, [this] {
            RefreshFileStatus();
          }} {
  for (Label *label : {&Label2, &Label3, &Label4, &Label5, &Label6, &Label8, &Label9}) {
    label->SetCaption(" Data");
    label->SetFont(Arial(9, false));
    label->SetBorder(BorderStyle::FixedSingle);
  }
  Label10.SetCaption("Line");
  Label11.SetCaption("Line");
  Label12.SetCaption(".");
  for (Label *label : {&Label10, &Label11, &Label12})
    label->SetFont(Arial(8.25, false));
  Label7.SetFont(Arial(11.25, true));
  Label7.SetBorder(BorderStyle::FixedSingle);
  Label1.SetFont(Arial(12, true));
  Label1.SetBorder(BorderStyle::FixedSingle);

  const struct {
    Button &button;
    const char *caption;
    const Command &command;
  } buttons[] = {
      {cmdPrevLine, "&Previous Line", PrevLineCommand},
      {cmdNextLine, "&Next Line", NextLineCommand},
      {cmdPrevFile, "P&revious File", PrevFileCommand},
      {cmdNextFile, "Next &File", NextFileCommand},
      {cmdResetLines, "Re&set Lines", ResetLinesCmd},
      {cmdResetFiles, "Rese&t Files", ResetFilesCmd},
      {cmdSettings, "&Settings", SettingsCmd},
      {cmdLinear, "&Linear Mode", LinearCommand},
      {cmdAutoJoke, "&Random Mode", RandomCommand},
      {cmdExit, "E&xit", ExitCommand},
  };
  for (const auto &b : buttons) {
    b.button.SetCaption(b.caption);
    b.button.SetCommand(&b.command);
  }

  Timer3.SetInterval(kCountdownInterval);
  Timer3.SetEnabled(true);
  Timer3.SetTickHandler([this] { CountdownTick(); });
  Timer4.SetTickHandler([this] { SplashTick(); });
  List1.SetClickHandler([this] { FileListClick(); });
  List2.SetClickHandler([this] { EntryListClick(); });
}

// ---- Start-up -------------------------------------------------------------------------------

void Reader::Load() {
  Timer4.SetInterval(kSplashInterval);
  Timer4.SetEnabled(true);
  services_.dialogs.ShowSplashModal();
  services_.random.Seed(services_.clock.SecondsSinceMidnight());
  ShowDisclaimer();
  ProbeDisplay();

  state_.CurrentLine = 0;
  state_.LinesRead = 0;
  state_.FilesOpened = 0;
  shared_.BaseDelay = kStartBaseDelay;
  shared_.PerCharDelay = kStartPerCharDelay;
  ComputeTimeDelay(shared_, Label1.Caption());
  Label9.SetCaption(DelayText(shared_));

  ScanLibrary(library_);
  PickRandomFile();
  RefreshFileStatus();
  ShowCurrentLine();

  shared_.LinearMode = kModeOff;
  ApplyLinearMode();
  shared_.RandomMode = kModeOff;
  ApplyRandomMode();
  ArmCountdown();

  ApplyStartLook();
  List1.SetListIndex(0);
  List2.SetListIndex(0);
  ColourStatusLabels();
}

void Reader::ApplyStartLook() {
  Form1.SetBackColor(kWindowGrey);
  for (Button *button : {&cmdExit, &cmdPrevLine, &cmdNextLine, &cmdPrevFile, &cmdNextFile,
                         &cmdResetLines, &cmdResetFiles, &cmdSettings})
    button->SetBackColor(kGrey);

  shared_.FontRed = kStartFontRed;
  shared_.FontGreen = kStartFontGreen;
  shared_.FontBlue = kStartFontBlue;
  shared_.BackRed = kStartBackRed;
  shared_.BackGreen = kStartBackGreen;
  shared_.BackBlue = kStartBackBlue;

  Label1.SetBorder(BorderStyle::FixedSingle);
  Label1.SetBackColor(shared_.BackgroundColour());
  Label1.SetForeColor(shared_.TextColour());
  FontSpec font = Label1.Font();
  font.size = kPanelFontSize;
  Label1.SetFont(font);
}

void Reader::ColourStatusLabels() {
  const Colour back = shared_.BackgroundColour();
  const Colour fore = shared_.TextColour();
  List1.SetBackColor(back);
  List1.SetForeColor(fore);
  List2.SetBackColor(back);
  List2.SetForeColor(fore);
  for (Label *label : {&Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9,
                       &Label10, &Label11}) {
    label->SetBackColor(back);
    label->SetForeColor(fore);
  }
  Label12.SetForeColor(fore);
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

std::string Reader::PanelText() {
  if (state_.FileCount <= 0)
    return "No joke files were found in " + services_.directory.FullPath("jokes") + ".";
  if (state_.CurrentLine == 0 && !state_.LoadNotice.empty())
    return state_.LoadNotice;
  if (state_.CurrentLine < 0 || state_.CurrentLine >= kLinesSize)
    return std::string();
  return state_.Lines[static_cast<std::size_t>(state_.CurrentLine)];
}

void Reader::ShowCurrentLine() {
  shared_.StartTime = services_.clock.SecondsSinceMidnight();
  Label1.SetCaption(PanelText());
  ComputeTimeDelay(shared_, Label1.Caption());
  Label9.SetCaption(DelayText(shared_));
}

void Reader::RefreshFileStatus() {
  if (state_.CurrentFile < 0 || state_.CurrentFile >= state_.FileCount)
    return;
  List1.SetListIndex(state_.CurrentFile);

  const ReaderState &s = state_;
  const JokeFile *file = s.Current();
  if (!file)
    return;
  const std::string lineCount = LineCountOf(s);
  const int unread = s.CurrentLineCount() - s.LinesRead;
  const int unopened = s.FileCount - s.FilesOpened;
  Label2.SetCaption("Joke Files     : " + Decimal(s.FileCount));
  Label3.SetCaption("Current File   : " + file->Name);
  Label4.SetCaption("Jokes in File  : " + lineCount);
  Label5.SetCaption("Current Line   : " + Decimal(s.CurrentLine) + "  of  " + lineCount);
  Label7.SetCaption("Title  [" + s.Lines[0] + "]   (" + Decimal(s.ScreenWidth) + "x" +
                    Decimal(s.ScreenHeight) + ")");
  Label6.SetCaption("File : " + Decimal(s.CurrentFile) + " of " + Decimal(s.FileCount) +
                    " , UnOpened " + Decimal(unopened));
  Label8.SetCaption("Line :  " + Decimal(s.LinesRead) + " of " + lineCount +
                    "  Unread: " + Decimal(unread));
  Label10.SetCaption("Line :  " + Decimal(s.CurrentLine) + "  UnRead: " + Decimal(unread));
  Label11.SetCaption("File :  " + Decimal(s.CurrentFile) + "  UnOpened: " + Decimal(unopened));
  Label9.SetCaption(DelayText(shared_));
}

void Reader::RefreshLineStatus() {
  if (state_.CurrentLine >= state_.CurrentLineCount())
    return;
  List2.SetListIndex(state_.CurrentLine);

  const ReaderState &s = state_;
  const int unread = s.CurrentLineCount() - s.LinesRead;
  Label8.SetCaption("Line :  " + Decimal(s.LinesRead) + " of " + LineCountOf(s) +
                    "  Unread: " + Decimal(unread));
  Label10.SetCaption("Line :  " + Decimal(s.CurrentLine) + "  UnRead: " + Decimal(unread));
  Label11.SetCaption("File :  " + Decimal(s.CurrentFile) +
                     "  UnOpened: " + Decimal(s.FileCount - s.FilesOpened));
  Label9.SetCaption(DelayText(shared_));
}

// ---- List clicks and navigation -------------------------------------------------------------

void Reader::FileListClick() {
  if (List1.ListIndex() < 0)
    return; // a cleared selection chooses no file
  Label1.SetCaption("");
  state_.CurrentLine = 0;
  List2.SetListIndex(state_.CurrentLine);
  List2.SetListIndex(0);
  state_.CurrentFile = List1.ListIndex();
  Label9.SetCaption(DelayText(shared_));
  LoadCurrentFile(library_);
  ShowCurrentLine();
}

void Reader::EntryListClick() {
  if (List2.ListIndex() < 0)
    return; // a cleared selection chooses no entry
  state_.CurrentLine = List2.ListIndex();
  ShowCurrentLine();
  Label5.SetCaption("Current Line   : " + Decimal(state_.CurrentLine) + "  of  " +
                    LineCountOf(state_));
  Label10.SetCaption("Line :  " + Decimal(state_.CurrentLine) +
                     "  Unread: " + Decimal(state_.CurrentLineCount() - state_.LinesRead));
  Label9.SetCaption(DelayText(shared_));
}

void Reader::PreviousLine() {
  state_.CurrentLine = std::max(state_.CurrentLine - 1, 0);
  ShowCurrentLine();
  RefreshLineStatus();
}

void Reader::NextLine() {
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
  List2.SetListIndex(state_.CurrentLine);
  RefreshFileStatus();
  RefreshLineStatus();
  ShowCurrentLine();
}

void Reader::NextFile() {
  ++state_.CurrentFile;
  ++state_.FilesOpened;
  // One step past the last file is reachable: the empty catalogue slot.
  state_.CurrentFile = std::min<int>(state_.CurrentFile, state_.FileCount);
  state_.CurrentLine = 0;
  List2.SetListIndex(state_.CurrentLine);
  RefreshFileStatus();
  RefreshLineStatus();
  ShowCurrentLine();
}

void Reader::ResetFilesCommand() {
  state_.CurrentFile = 0;
  state_.FilesOpened = 0;
  List1.SetListIndex(0);
  state_.CurrentLine = 0;
  List2.SetListIndex(state_.CurrentLine);
  List2.SetListIndex(0);
  ResetOpenedFiles(state_);
  ResetLines(state_, Label7);
  RefreshFileStatus();
  RefreshLineStatus();
  LoadCurrentFile(library_);
}

void Reader::ResetLinesCommand() {
  ResetLines(state_, Label7);
  ResetOpenedFiles(state_);
  RefreshFileStatus();
  RefreshLineStatus();
  // A running mode finds the reading time long expired and advances on its next tick.
  shared_.StartTime = 0;
  LoadCurrentFile(library_);
}

void Reader::Exit() { gate_.EndProgram(); }

// ---- Random choice and linear advance -------------------------------------------------------

int Reader::DrawOver(int n) {
  if (n < 1)
    return 0;
  const double r = services_.random.Next();
  const double scaled = std::floor(static_cast<double>(n) * r);
  // A source that strays outside [0, 1) must still give an index inside the range.
  if (!(scaled >= 0))
    return 0;
  return scaled >= n ? n - 1 : static_cast<int>(scaled);
}

void Reader::PickRandomFile() {
  ResetLines(state_, Label7);
  const int fileCount = state_.FileCount;
  if (fileCount < 1)
    return; // nothing to draw
  state_.CurrentFile =
      DrawUndrawn([&] { return DrawOver(fileCount); }, 0, fileCount - 1, state_.FilesDrawn);
  state_.FilesDrawn.set(static_cast<std::size_t>(state_.CurrentFile));

  ++state_.FilesOpened;
  if (state_.FilesOpened >= 1 && state_.FilesOpened < kOpenedHistorySize)
    state_.OpenedHistory[static_cast<std::size_t>(state_.FilesOpened)] = state_.CurrentFile;
  Label11.SetCaption("File :  " + Decimal(state_.CurrentFile) +
                     "  UnOpened: " + Decimal(fileCount - state_.FilesOpened));
  if (fileCount - state_.FilesOpened < 1) {
    // The cycle is complete; the file drawn last does not count against the next one.
    ResetOpenedFiles(state_);
    ResetLines(state_, Label7);
  }
  LoadCurrentFile(library_);
}

void Reader::PickRandomLine() {
  // Candidates run 1..LineCount: never the title, and the empty slot after the last entry can
  // be drawn. A file without entries still yields 1.
  const int lineCount = std::min(state_.CurrentLineCount(), kLinesSize - 1);
  const int last = std::max(lineCount, 1);
  state_.CurrentLine =
      DrawUndrawn([&] { return DrawOver(lineCount) + 1; }, 1, last, state_.LinesDrawn);
  state_.LinesDrawn.set(static_cast<std::size_t>(state_.CurrentLine));

  ++state_.LinesRead;
  if (state_.LinesRead >= 1 && state_.LinesRead < kReadHistorySize)
    state_.ReadHistory[static_cast<std::size_t>(state_.LinesRead)] = state_.CurrentLine;
  Label9.SetCaption(Decimal(state_.CurrentLine));
  // A file without entries has no row for the drawn entry, so nothing reaches the panel here.
  const bool rowMissing = state_.CurrentLine >= List2.ListCount();
  const int fileRow = List1.ListIndex();
  List2.SetListIndex(state_.CurrentLine);

  const int count = state_.CurrentLineCount();
  const int unread = count - state_.LinesRead;
  Label9.SetCaption(DelayText(shared_));
  Label8.SetCaption("Line :  " + Decimal(state_.LinesRead) + " of " + LineCountOf(state_) +
                    "  Unread: " + Decimal(unread));
  Label10.SetCaption("Line :  " + Decimal(state_.CurrentLine) + "  UnRead: " + Decimal(unread));
  if (unread < 1)
    PickRandomFile();
  // When the next draw then lands on the same file (a library of one such file, or none), no
  // click restarted the reading time either, and every tick would reload the file at once.
  if (rowMissing && List1.ListIndex() == fileRow)
    ShowCurrentLine();
}

void Reader::AdvanceLinear() {
  ++state_.CurrentLine;
  state_.LinesRead = state_.CurrentLine;
  if (state_.CurrentLine > state_.CurrentLineCount()) {
    state_.CurrentLine = 0;
    ++state_.CurrentFile;
    state_.FilesOpened = state_.CurrentFile;
    if (state_.CurrentFile >= state_.FileCount) {
      state_.CurrentFile = 0;
      LoadCurrentFile(library_);
    }
  }
  RefreshFileStatus();
  RefreshLineStatus();
  List2.SetListIndex(state_.CurrentLine);
  ShowCurrentLine();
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
    Timer3.SetEnabled(true);
  } else {
    Timer3.SetEnabled(false);
    Label12.SetCaption(" ");
  }
}

void Reader::ApplyLinearMode() {
  if (shared_.LinearMode == kModeOn) {
    cmdLinear.SetBackColor(kYellow);
    cmdLinear.SetCaption("Linear  Off");
  } else if (shared_.LinearMode == kModeOff) {
    cmdLinear.SetBackColor(kGrey);
    cmdLinear.SetCaption("Linear  on");
  }
}

void Reader::ApplyRandomMode() {
  if (shared_.RandomMode == kModeOn) {
    cmdAutoJoke.SetBackColor(kYellow);
    cmdAutoJoke.SetCaption("Random   Off");
    // Switching random mode on always starts on a newly drawn file, showing its title.
    PickRandomFile();
    ShowCurrentLine();
  } else if (shared_.RandomMode == kModeOff) {
    cmdAutoJoke.SetBackColor(kGrey);
    cmdAutoJoke.SetCaption("Random   On");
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
  return static_cast<double>(shared_.TimeDelay) - 1000.0 * elapsed;
}

void Reader::CountdownTick() {
  const double elapsed = SecondsSinceStart(services_.clock.SecondsSinceMidnight());
  const double left = static_cast<double>(shared_.TimeDelay) - std::floor(1000.0 * elapsed);
  shared_.CountDown = static_cast<std::int32_t>(
      std::clamp(left, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  Label9.SetCaption("CountDown  : " + Decimal(shared_.CountDown) + " ms");
  if (shared_.CountDown >= 1)
    return;
  if (shared_.RandomMode == kModeOn)
    PickRandomLine();
  else if (shared_.LinearMode == kModeOn)
    AdvanceLinear();
}

void Reader::SettingsCommand() {
  if (shared_.RandomMode == kModeOn)
    Timer3.SetEnabled(false);
  if (shared_.LinearMode == kModeOn)
    Timer3.SetEnabled(false);
  services_.dialogs.ShowSettingsModal();
}

void Reader::AboutCommand() { services_.dialogs.ShowAboutModal(); }

} // namespace quibbix
