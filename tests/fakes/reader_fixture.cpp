// Wiring of the scenario fixture: fakes, a temporary library and the main
// window's engine.

#include "tests/fakes/reader_fixture.h"

#include <cstdio>

namespace quibbix {

// Both services take the tree's root, so tree has to stay declared before them in the class.
ReaderFixture::ReaderFixture() : directory(tree.Root()), files(tree.Root()) {
  tree.Folder("jokes");
}

void ReaderFixture::Joke(const std::string &relative, const std::string &bytes) {
  tree.File("jokes/" + relative, bytes);
}

std::string ReaderFixture::Entries(std::initializer_list<const char *> entries) {
  std::string text;
  for (const char *entry : entries)
    text += std::string(entry) + "\n";
  return text;
}

void ReaderFixture::FullCatalogue() {
  char name[16];
  for (int i = 0; i < kCatalogueSize; ++i) {
    // Zero padding makes name order match number order: f002.txt sorts before f010.txt.
    std::snprintf(name, sizeof name, "f%03d.txt", i);
    Joke(name, Entries({name, "joke"}));
  }
}

Reader &ReaderFixture::Main() {
  if (!main_) {
    main_ = std::make_unique<Reader>(shared, Services{directory, files, clock, random, display,
                                                      dialogs, programEnd, &memory, &voice});
    // Attached before anyone can call Load, since the default splash script ticks this reader's
    // timers.
    dialogs.Attach(*main_, clock);
  }
  return *main_;
}

bool ReaderFixture::Start() {
  Reader &main = Main();
  return main.Deliver([&] { main.Load(); });
}

bool ReaderFixture::Do(const std::function<void()> &event) { return Main().Deliver(event); }

bool ReaderFixture::TickAfter(double seconds) {
  // The clock moves first, so the tick's handler already sees the later time.
  clock.Advance(seconds);
  Reader &main = Main();
  return main.Deliver([&] { main.countdownTimer.Tick(); });
}

// Reads main_ directly, so Main or Start must have run. Folders are ignored: of two files with the
// same name, the first catalogued is returned.
int ReaderFixture::IndexOf(const std::string &name) const {
  const ReaderState &state = main_->State();
  for (int i = 0; i < state.FileCount; ++i) {
    if (state.Catalogue[static_cast<std::size_t>(i)].Name == name)
      return i;
  }
  return -1;
}

std::string ReaderFixture::CurrentName() const {
  const JokeFile *file = main_->State().Current();
  return file ? file->Name : std::string();
}

void ReaderFixture::OnSettings(std::function<void(Settings &)> body) {
  // Only stored here; body runs at each later ShowSettingsModal, so whatever it captures by
  // reference must live that long.
  dialogs.SettingsScript = [this, body = std::move(body)] {
    Settings window(shared, Main(), clock, dialogs);
    bool open = true;
    // Set before Load, so a close requested during loading is noticed too.
    window.SetCloser([&] { open = false; });
    window.Load();
    body(window);
    WindowClosedByExit = !open;
  };
}

} // namespace quibbix
