#pragma once
// Read Aloud: each joke that reaches the joke panel is read by the desktop's voice, and a running
// mode holds an entry until its reading time has run out and the voice has finished it. The
// voice is a service (platform/voice.h) that answers later, so nothing here ever waits for it: a
// voice that never comes, never ends or fails only shortens the hold to the watchdog.

#include <functional>
#include <optional>
#include <string>

#include "engine/model.h"
#include "engine/state.h"
#include "platform/services.h"
#include "platform/voice.h"

namespace quibbix {

class ReadAloud : private VoiceListener {
public:
  using Deliver = std::function<bool(const std::function<void()> &)>;

  // Without a voice the item is unavailable from the start. Answers of the voice enter through
  // deliver, as events from outside; memory keeps the user's choice. The notice is written in
  // the panel's text colour.
  ReadAloud(const SharedState &shared, Voice *voice, LibraryMemory *memory, Deliver deliver);
  ~ReadAloud() override;
  ReadAloud(const ReadAloud &) = delete;
  ReadAloud &operator=(const ReadAloud &) = delete;

  // Once the window shows: switches on when the user last left it on, else only looks whether
  // a speech engine is there.
  void Begin(bool on);
  void Toggle();
  bool On() const { return on_; }

  // The joke panel now shows text; joke is false for a title, a notice and an empty panel. What
  // an event showed last is what the voice gets, once the event is over (AfterEvent): an entry
  // that only passed through the panel on the way to another is not read.
  void Shown(bool joke, const std::string &text);
  void AfterEvent();

  // Whether the entry on display is still held, elapsedMs after its reading time started: the
  // voice is reading it and the watchdog has not run out. HoldLeft: milliseconds until the
  // watchdog runs out.
  bool Holds(double elapsedMs, int timeDelay) const { return HoldLeft(elapsedMs, timeDelay) > 0; }
  double HoldLeft(double elapsedMs, int timeDelay) const;

  // While a screen reader runs it reads each joke itself, as news, in the user's own voice and
  // on a braille display; the voice then reads nothing, so no joke is heard twice and the screen
  // reader's speech never waits behind ours. A joke being read when one starts is stopped; a
  // running mode then waits for the reading time alone.
  void ScreenReaderRunning(bool running);

  // While the settings window is open the voice waits too; every pause is taken back by a
  // resume, or by a stop when the joke ended meanwhile.
  void Pause();
  void Resume();

  // The watchdog's allowance on top of the reading time: a voice reads about 15 characters a
  // second; 200 ms a character covers the slowest rate and a slow engine start.
  static constexpr int kWatchdogPerCharMs = 200;
  // How long a notice stays on the panel.
  static constexpr int kNoticeMs = 8000;

  const Command ToggleCommand;
  ToggleItem readAloudItem;
  // A line at the panel's lower edge that tells what went wrong with the voice, once for each
  // time it is started.
  Label readAloudNotice;
  Timer noticeTimer;

private:
  void VoiceUnavailable(const std::string &problem) override;
  void VoiceReady() override;
  void VoiceFinished(int utterance) override;
  void VoiceFailed(int utterance, const std::string &problem) override;

  enum class Engine { Unknown, Starting, Ready, Unavailable };
  struct Showing {
    bool joke = false;
    std::string text;
  };
  void SwitchOn();
  void SayCurrent();
  void Notice(const std::string &text);

  const SharedState &shared_;
  Voice *voice_;
  LibraryMemory *memory_;
  Deliver deliver_;
  Engine engine_ = Engine::Unknown;
  bool on_ = false;
  std::optional<Showing> pending_;
  Showing current_;
  int utterance_ = 0;
  bool speaking_ = false; // said and neither finished, failed nor cut off
  bool paused_ = false;   // the voice was paused and has not been resumed or stopped since
  bool screenReader_ = false;
  int spokenCharacters_ = 0;
  bool voiceFailed_ = false;    // since the voice was last started
  bool failureNoticed_ = false; // the same
};

} // namespace quibbix
