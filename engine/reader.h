#pragma once
// The main window's engine: its controls as model objects, its state, and every handler and
// operation behind them. The Qt window only mirrors these controls and forwards events.
//
// One automatic step in random mode:
//   Timer3 tick --CountDown < 1--> PickRandomLine --List2 row--> EntryListClick
//     --> ShowCurrentLine (panel, StartTime, TimeDelay) --> status labels
//     --file used up--> PickRandomFile --> LoadCurrentFile --List1 row--> FileListClick (title)
// Linear mode takes the same road through AdvanceLinear.

#include <functional>
#include <string>

#include "engine/library.h"
#include "engine/model.h"
#include "engine/state.h"
#include "platform/services.h"

namespace quibbix {

class Reader {
public:
  Reader(SharedState &shared, const Services &services);
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

  // Every event from outside enters here; false once the program has ended.
  bool Deliver(const std::function<void()> &event) { return gate_.Deliver(event); }
  bool Ended() const { return gate_.Ended(); }

  SharedState &Shared() { return shared_; }
  ReaderState &State() { return state_; }
  const ReaderState &State() const { return state_; }
  LibraryView &Library() { return library_; }

  // Handlers.
  void Load(); // start-up sequence, runs before the window is first shown
  void SplashTick();
  void CountdownTick();
  void FileListClick();
  void EntryListClick();
  void PreviousLine();
  void NextLine();
  void PreviousFile();
  void NextFile();
  void ResetLinesCommand();
  void ResetFilesCommand();
  [[noreturn]] void Exit();
  void RandomToggle();
  void LinearToggle();
  void SettingsCommand();
  void AboutCommand();

  // Milliseconds until a countdown tick would advance, by the clock now; zero or less when one
  // would advance now. Changes nothing, so a view may ask it to tick only as often as needed.
  double MillisecondsLeft();

  // Operations.
  void ShowCurrentLine();
  void RefreshFileStatus();
  void RefreshLineStatus();
  void PickRandomFile();
  void PickRandomLine();
  void AdvanceLinear();
  void ArmCountdown();
  void ApplyLinearMode();
  void ApplyRandomMode();
  void ShowDisclaimer();
  void ProbeDisplay();

  // Controls of the main window.
  Window Form1;
  MousePointer Pointer;
  Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11,
      Label12;
  ListBox List1, List2;
  Timer Timer3, Timer4;

  // Commands: each button and its menu twin hold the same one.
  const Command PrevLineCommand, NextLineCommand, PrevFileCommand, NextFileCommand, ResetLinesCmd,
      ResetFilesCmd, ExitCommand, LinearCommand, RandomCommand, SettingsCmd, AboutCmd;

  Button cmdPrevLine, cmdNextLine, cmdPrevFile, cmdNextFile, cmdResetLines, cmdResetFiles,
      cmdSettings, cmdLinear, cmdAutoJoke, cmdExit;

  MenuItem mnuResetL, mnuResetF, mnuExit, mnuLinear, mnuRandom, mnuPrevL, mnuNextL, mnuPrevF,
      mnuNextF, mnuSettings, mnuAbout;

private:
  // The window's look at start-up, before and after the first rows are selected.
  void ApplyStartLook();
  void ColourStatusLabels();
  // What the joke panel shows for the current entry.
  std::string PanelText();
  // Seconds from StartTime to now; across midnight the clock has restarted at 0.
  double SecondsSinceStart(float now) const;
  // floor(n * r) for one value r of the random source, kept inside 0..n-1 (0 when n < 1).
  int DrawOver(int n);

  SharedState &shared_;
  ReaderState state_;
  Services services_;
  EventGate gate_;
  LibraryView library_;
};

} // namespace quibbix
