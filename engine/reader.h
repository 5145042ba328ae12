#pragma once
// The main window's engine: its controls as model objects, its state, and every handler and
// operation behind them. The Qt window only mirrors these controls and forwards events.
//
// The window, top to bottom, and the names of what it shows:
//   titleLine            the file's title and the screen size, across the top
//   jokePanel            the large panel with the entry on display; over its lower edge, small:
//     modeMarker           at the left, a one-character marker, blank from start-up on
//     panelFileNote        at the right, the file's number and how many files are unopened
//     panelLineNote        under it, the entry's number and how many entries are unread
//   the status panel, lower left, one line each:
//     fileCountLabel       how many joke files the library holds
//     currentFileLabel     the current file's name
//     jokeCountLabel       how many entries it has
//     currentLineLabel     which entry is on display, of how many
//     fileProgressLabel    the file's number and how many are unopened
//     lineProgressLabel    how many entries have been read, and how many not
//     timingLine           the reading time, or the countdown while a mode runs
//   fileList, entryList  beside it: the catalogued files, and the numbers of the file's entries
//   the buttons, at the right: previousLineButton nextLineButton, previousFileButton
//     nextFileButton, resetLinesButton resetFilesButton, settingsButton; then linearButton,
//     randomButton and exitButton in the column at the far right
//   the menus (fileMenu, modeMenu, jokesMenu, preferencesMenu, helpMenu): each item (the
//     ...Item controls) holds the same command as its button twin
//
// One automatic step in random mode; each Pick takes its index from a DrawCycle
// (engine/selection.h), then writes the controls:
//   countdownTimer tick --CountDown < 1--> PickRandomLine --entryList row--> EntryListClick
//     --> ShowCurrentLine (panel, StartTime, TimeDelay) --> status labels
//     --file used up--> PickRandomFile --> LoadCurrentFile --fileList row--> FileListClick (title)
// Linear mode takes the same road through AdvanceLinear, which NextInOrder tells where to go.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/kept_settings.h"
#include "engine/library_choices.h"
#include "engine/library_view.h"
#include "engine/model.h"
#include "engine/read_aloud.h"
#include "engine/state.h"
#include "engine/zoom.h"
#include "platform/services.h"

namespace quibbix {

class Reader;

// Runs a function after every switch of a reader's library, for as long as it lives.
class LibraryFollower {
public:
  LibraryFollower(Reader &reader, std::function<void()> switched);
  ~LibraryFollower();
  LibraryFollower(const LibraryFollower &) = delete;
  LibraryFollower &operator=(const LibraryFollower &) = delete;

private:
  friend class Reader;
  Reader &reader_;
  std::function<void()> switched_;
};

class Reader {
public:
  Reader(SharedState &shared, const Services &services);
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

  // Every event from outside enters here; false once the program has ended. Once it is over, the
  // voice gets what it left on the panel.
  bool Deliver(const std::function<void()> &event) {
    return gate_.Deliver([&] {
      event();
      readAloud.AfterEvent();
    });
  }
  bool Ended() const { return gate_.Ended(); }
  // Whether the splash window has closed, for good: from then on a splash tick only counts.
  bool SplashClosed() const { return splashClosed_; }
  // From the start of Load until it arms the countdown: a countdown tick then only writes the
  // timing line, which start-up writes over before the window first shows.
  bool StartingUp() const { return startingUp_; }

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
  // File > Open Library: asks for a folder and, unless cancelled, switches to it and keeps it
  // for the next run.
  void OpenLibraryCommand();

  // Milliseconds until a countdown tick would advance, by the clock now; zero or less when one
  // would advance now. Changes nothing, so a view may ask it to tick only as often as needed.
  double MillisecondsLeft();

  // What the joke panel shows for entry line, which is also the entry list's row line: the
  // title or a notice for line 0, an empty text past the last entry.
  std::string EntryText(int line);

  // TimeDelay for the text the panel shows; a cookie's line breaks are its layout and take no
  // reading time.
  void ComputePanelTimeDelay();

  // Operations.
  // Puts a notice in the joke panel in place of the entry, with a reading time as an entry has.
  void ShowNotice(const std::string &text);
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

  // The library is the folder jokes/ below the working directory unless set here, before Load:
  // a path, absolute or relative to the working directory, that takes the place of jokes/.
  void SetLibraryFolder(const std::string &folder);
  // The library folder's absolute path, for messages and the folder chooser.
  std::string LibraryPath();
  // Reads another library for the rest of the run: what start-up does from the library on
  // (counters and histories cleared, the scan, a first file drawn and loaded, both modes off,
  // the countdown armed, the first rows selected), without splash or disclaimer and keeping
  // the reading-time settings, the colours and the font.
  void SwitchLibrary(const std::string &folder);

  // The seven lines of the status panel, top to bottom.
  std::array<Label *, 7> StatusLabels() {
    return {&fileCountLabel,    &currentFileLabel,  &jokeCountLabel, &currentLineLabel,
            &fileProgressLabel, &lineProgressLabel, &timingLine};
  }

  // Controls of the main window.
  Window mainWindow;
  MousePointer Pointer;
  Label jokePanel, fileCountLabel, currentFileLabel, jokeCountLabel, currentLineLabel,
      fileProgressLabel, titleLine, lineProgressLabel, timingLine, panelLineNote, panelFileNote,
      modeMarker;
  ListBox fileList, entryList;
  Timer countdownTimer, splashTimer;

  // Commands: each button and its menu twin hold the same one.
  const Command PrevLineCommand, NextLineCommand, PrevFileCommand, NextFileCommand, ResetLinesCmd,
      ResetFilesCmd, ExitCommand, LinearCommand, RandomCommand, SettingsCmd, AboutCmd,
      OpenLibraryCmd;

  Button previousLineButton, nextLineButton, previousFileButton, nextFileButton, resetLinesButton,
      resetFilesButton, settingsButton, linearButton, randomButton, exitButton;

  MenuItem resetLinesItem, resetFilesItem, exitItem, linearItem, randomItem, previousLineItem,
      nextLineItem, previousFileItem, nextFileItem, settingsItem, aboutItem, openLibraryItem;

  // Preferences > Read Aloud, and the hold it puts on a running mode.
  ReadAloud readAloud;
  // Zoom In, Zoom Out and Normal Size over the joke panel's font.
  Zoom zoom{jokePanel};
  // Preferences > Keep Settings Between Runs.
  SettingsKeeper keptSettings;

  // Which collections take part, how random mode draws and which lengths the modes show.
  LibraryChoices choices;
  // Shows the included collections after an include or exclude: cycles and draws start over, and
  // the file on display stays when it is still included (else the first row is loaded).
  void CollectionsChanged();
  // An advance under a rule that draws over the whole library: the drawn joke shown as a click
  // on its file's row and then on its own row would show it.
  void DrawFromLibrary();

private:
  // Loads Catalogue(CurrentFile), when the library has a file.
  void LoadFile();
  // What start-up and a library switch share: the scan, a first file drawn, loaded and shown,
  // both modes off and the countdown armed.
  void ReadLibrary();
  // Captions, title and lists as the window is designed, before any library is read.
  void ShowDesignCaptions();
  // The window's look at start-up, before and after the first rows are selected.
  void ApplyStartLook();
  void ColourStatusLabels();
  // What the joke panel shows for the current entry.
  std::string PanelText();
  // Whether entry line of the file on display is a joke of the chosen length.
  bool FitsAt(int line) const;
  // Seconds from StartTime to now; across midnight the clock has restarted at 0.
  double SecondsSinceStart(float now) const;

  SharedState &shared_;
  ReaderState state_;
  Services services_;
  friend class LibraryFollower;
  std::vector<LibraryFollower *> followers_;
  EventGate gate_;
  bool splashClosed_ = false;
  bool startingUp_ = false;
  LibraryView library_;
};

} // namespace quibbix
