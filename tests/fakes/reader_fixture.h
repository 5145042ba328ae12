#pragma once
// A main window engine over a real library folder in a temporary tree and the
// service fakes, so a scenario test is a few lines: write jokes, Start(),
// deliver commands and ticks, look.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/reader.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/fake_services.h"
#include "tests/fakes/fake_voice.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {

class ReaderFixture {
public:
  ReaderFixture();
  ReaderFixture(const ReaderFixture &) = delete;
  ReaderFixture &operator=(const ReaderFixture &) = delete;

  // Writes jokes/<relative> into the library.
  void Joke(const std::string &relative, const std::string &bytes);
  // A joke file of these entries, one a line: the title first.
  static std::string Entries(std::initializer_list<const char *> entries);
  // A library that fills the catalogue: f000.txt .. f100.txt, each a title and one joke.
  void FullCatalogue();

  // The main window's engine, made on first use (after the library was
  // written).
  Reader &Main();
  // Runs the start-up sequence; false when the program ended in it.
  bool Start();
  // Delivers one event; false once the program has ended.
  bool Do(const std::function<void()> &event);
  // Moves the clock on by seconds, then delivers one countdown tick.
  bool TickAfter(double seconds);
  // Catalogue index of the entry of that name; -1 when it is not catalogued.
  int IndexOf(const std::string &name) const;
  // The name of the file on display.
  std::string CurrentName() const;

  // The next settings commands open a settings window over this main window,
  // load it, run body and close it; WindowClosedByExit tells whether body left
  // it through Exit.
  void OnSettings(std::function<void(Settings &)> body);
  bool WindowClosedByExit = false;

  TempTree tree;
  PosixDirectoryListing directory;
  PosixTextFiles files;
  FakeClock clock;
  FakeRandom random;
  FakeDisplay display;
  FakeDialogs dialogs;
  FakeProgramEnd programEnd;
  FakeLibraryMemory memory;
  FakeVoice voice;
  SharedState shared;

private:
  std::unique_ptr<Reader> main_;
};

} // namespace quibbix
