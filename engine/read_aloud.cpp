// Read Aloud: what the voice is given, when it is cut off, and how long it holds an entry.

#include "engine/read_aloud.h"

#include <algorithm>

namespace quibbix {

namespace {

// Keeps the speech engine in step with the joke panel. Shown parks the panel's text, AfterEvent
// moves it to current_, and SayCurrent turns that into a Say or a Stop once the switch is on and
// the engine is Ready. SwitchOn and VoiceReady call SayCurrent too, so whichever condition is met
// last starts the reading. The voice's answers change state inside closures handed to deliver_,
// and speaking_ carries the result to HoldLeft.
constexpr const char *kNotBuilt =
    "Reading aloud needs Qt's speech library (libqt6texttospeech6); this Quibbix was built "
    "without it.";

} // namespace

ReadAloud::ReadAloud(const SharedState &shared, Voice *voice, LibraryMemory *memory,
                     Deliver deliver)
    : ToggleCommand([this] { Toggle(); }), readAloudItem("Read &Aloud", &ToggleCommand),
      shared_(shared), voice_(voice), memory_(memory), deliver_(std::move(deliver)) {
  // Set as the notes over the joke panel's lower edge are.
  readAloudNotice.SetFont(FontSpec{"Arial", 8.25, false, false, false});
  noticeTimer.SetInterval(kNoticeMs);
  noticeTimer.SetTickHandler([this] {
    readAloudNotice.SetCaption("");
    noticeTimer.SetEnabled(false);
  });
  if (voice_) {
    voice_->SetListener(this);
    readAloudItem.SetTip("Reads each joke aloud, unless a screen reader runs; a running mode waits "
                         "for the voice to finish.");
  } else {
    engine_ = Engine::Unavailable;
    readAloudItem.SetEnabled(false);
    readAloudItem.SetTip(kNotBuilt);
  }
}

ReadAloud::~ReadAloud() {
  if (voice_)
    voice_->SetListener(nullptr);
}

void ReadAloud::Begin(bool on) {
  if (!voice_)
    return;
  if (on)
    SwitchOn();
  else if (engine_ == Engine::Unknown)
    voice_->Probe();
}

void ReadAloud::Toggle() {
  if (on_) {
    on_ = false;
    readAloudItem.SetChecked(false);
    if (speaking_)
      voice_->Stop();
    speaking_ = false;
  } else {
    SwitchOn();
  }
  // SwitchOn may have refused, so on_ is remembered as it ended up. VoiceUnavailable clears on_
  // without coming here, which leaves the remembered choice alone.
  if (memory_)
    memory_->RememberReadAloud(on_);
}

void ReadAloud::SwitchOn() {
  if (engine_ == Engine::Unavailable)
    return;
  on_ = true;
  readAloudItem.SetChecked(true);
  // A voice that failed may have lost its daemon for good: switching on again makes a new one.
  if (engine_ == Engine::Unknown || (engine_ == Engine::Ready && voiceFailed_)) {
    engine_ = Engine::Starting;
    voiceFailed_ = false;
    failureNoticed_ = false;
    voice_->Start();
  } else if (engine_ == Engine::Ready) {
    SayCurrent();
  }
}

void ReadAloud::Shown(bool joke, const std::string &text) { pending_ = Showing{joke, text}; }

void ReadAloud::AfterEvent() {
  if (!pending_)
    return;
  // Kept even while off, so that switching on can read the joke already on the panel.
  current_ = std::move(*pending_);
  pending_.reset();
  SayCurrent();
}

void ReadAloud::ScreenReaderRunning(bool running) {
  screenReader_ = running;
  if (running && speaking_) {
    speaking_ = false;
    voice_->Stop();
  }
}

void ReadAloud::SayCurrent() {
  if (!on_ || engine_ != Engine::Ready)
    return;
  if (current_.joke && !current_.text.empty() && !screenReader_) {
    ++utterance_;
    speaking_ = true;
    spokenCharacters_ = CharacterCount(current_.text);
    voice_->Say(utterance_, current_.text);
  } else if (speaking_) {
    // A title or a notice replaces the joke: the voice follows the panel.
    speaking_ = false;
    voice_->Stop();
  }
}

// A delay of 5000 and 40 characters give a bound of 5000 + 200 * 40 = 13000, so 7000 is left after
// 6000 ms and 0 after 14000 ms.
double ReadAloud::HoldLeft(double elapsedMs, int timeDelay) const {
  if (!speaking_)
    return 0;
  const double bound =
      static_cast<double>(timeDelay) + static_cast<double>(kWatchdogPerCharMs) * spokenCharacters_;
  return std::max(0.0, bound - elapsedMs);
}

void ReadAloud::Pause() {
  if (!speaking_ || paused_)
    return;
  paused_ = true;
  voice_->Pause();
}

void ReadAloud::Resume() {
  if (!paused_)
    return;
  paused_ = false;
  // A pause is always taken back, whatever ended the joke while the window was open: one left
  // standing would hold the voice's next words.
  if (speaking_)
    voice_->Resume();
  else
    voice_->Stop();
}

void ReadAloud::Notice(const std::string &text) {
  readAloudNotice.SetForeColor(shared_.TextColour());
  readAloudNotice.SetCaption(text);
  noticeTimer.SetEnabled(false);
  noticeTimer.SetEnabled(true);
}

void ReadAloud::VoiceUnavailable(const std::string &problem) {
  deliver_([this, problem] {
    // Read before on_ is cleared: a probe that fails while the switch is off changes the item and
    // its tip but shows no notice.
    const bool wanted = on_;
    engine_ = Engine::Unavailable;
    on_ = false;
    speaking_ = false;
    readAloudItem.SetChecked(false);
    readAloudItem.SetEnabled(false);
    readAloudItem.SetTip(problem);
    if (wanted)
      Notice("Read Aloud: " + problem);
  });
}

void ReadAloud::VoiceReady() {
  deliver_([this] {
    engine_ = Engine::Ready;
    SayCurrent();
  });
}

void ReadAloud::VoiceFinished(int utterance) {
  deliver_([this, utterance] {
    if (utterance == utterance_)
      speaking_ = false;
  });
}

void ReadAloud::VoiceFailed(int utterance, const std::string &problem) {
  deliver_([this, utterance, problem] {
    if (utterance == utterance_)
      speaking_ = false;
    // While a new voice is being made, a failure is the old one's last word.
    if (engine_ != Engine::Ready)
      return;
    voiceFailed_ = true;
    if (!failureNoticed_) {
      failureNoticed_ = true;
      Notice("The voice could not read a joke: " + problem);
    }
  });
}

} // namespace quibbix
