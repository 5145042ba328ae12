// A speech engine for the tests, loaded by Qt TextToSpeech through its plugin interface like any
// engine ("quibbix-test"). It records what it is asked to say and behaves as SpeechControl says:
// it ends, hangs or fails a saying, comes up in Error or without a voice, or blocks in its
// constructor the way an engine waiting for its daemon does.

#include <QLocale>
#include <QObject>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QTimer>
#include <QVoice>

#include "tests/speech/speech_control.h"

namespace {

// Makes engines that answer requests to speak with state changes and timers instead of sound, and
// keeps their counts and log in one shared control object. The plugin class may hold an engine's
// construction back, then hands it its start mode for life, while the speech settings are read
// again for a new saying. Say, stop, pause and resume are logged first and then move the state.
// The control's lock is let go before a signal is emitted, so a slot may use the control.
constexpr auto kLongestBlock = std::chrono::seconds(60); // never a test that hangs for good

quibbix::SpeechControl control;

class TestEngine : public QTextToSpeechEngine {
public:
  TestEngine(quibbix::SpeechControl::Start start, QObject *parent)
      : QTextToSpeechEngine(parent), start_(start) {
    // Assigned directly, not through SetState, so no signal is sent; a client learns of this Error
    // by asking state().
    if (start_ == quibbix::SpeechControl::Start::Error)
      state_ = QTextToSpeech::Error;
  }
  ~TestEngine() override {
    const std::lock_guard<std::mutex> guard(control.lock);
    --control.alive;
    control.changed.notify_all();
  }
  TestEngine(const TestEngine &) = delete;
  TestEngine &operator=(const TestEngine &) = delete;

  QList<QLocale> availableLocales() const override { return {QLocale()}; }
  QList<QVoice> availableVoices() const override {
    if (start_ == quibbix::SpeechControl::Start::NoVoice)
      return {};
    return {createVoice(QStringLiteral("Test"), QLocale(), QVoice::Female, QVoice::Adult, {})};
  }

  void say(const QString &text) override {
    control.Record("say " + text.toStdString());
    // A new number makes a timer left from an earlier saying stale. If A is 1 and B cuts in as 2,
    // A's timer finds 1 against 2 and returns, and only B counts as finished.
    ++saying_;
    SetState(QTextToSpeech::Speaking);
    quibbix::SpeechControl::Speech speech;
    {
      const std::lock_guard<std::mutex> guard(control.lock);
      speech = control.speech;
    }
    if (speech == quibbix::SpeechControl::Speech::End) {
      EndLater();
    } else if (speech == quibbix::SpeechControl::Speech::Fail) {
      errorString_ = QStringLiteral("the test engine failed");
      emit errorOccurred(QTextToSpeech::ErrorReason::Playback, errorString_);
      SetState(QTextToSpeech::Error);
    }
  }
  void stop(QTextToSpeech::BoundaryHint) override {
    control.Record("stop");
    ++saying_; // a pending end belongs to what was cut off
    if (state_ == QTextToSpeech::Speaking || state_ == QTextToSpeech::Paused)
      SetState(QTextToSpeech::Ready);
  }
  void pause(QTextToSpeech::BoundaryHint) override {
    control.Record("pause");
    if (state_ != QTextToSpeech::Speaking)
      return;
    ++saying_; // the end waits for resume
    SetState(QTextToSpeech::Paused);
  }
  void resume() override {
    control.Record("resume");
    if (state_ != QTextToSpeech::Paused)
      return;
    SetState(QTextToSpeech::Speaking);
    // The timer starts over with the whole speakMs, not with what was left: with 100 set and a
    // pause after 60, the end comes 100 ms after resume.
    EndLater();
  }

  double rate() const override { return 0; }
  bool setRate(double) override { return true; }
  double pitch() const override { return 0; }
  bool setPitch(double) override { return true; }
  QLocale locale() const override { return QLocale(); }
  bool setLocale(const QLocale &) override { return true; }
  double volume() const override { return 1; }
  bool setVolume(double) override { return true; }
  QVoice voice() const override {
    const QList<QVoice> voices = availableVoices();
    return voices.isEmpty() ? QVoice() : voices.first();
  }
  bool setVoice(const QVoice &) override { return true; }
  QTextToSpeech::State state() const override { return state_; }
  QTextToSpeech::ErrorReason errorReason() const override {
    return state_ == QTextToSpeech::Error ? QTextToSpeech::ErrorReason::Initialization
                                          : QTextToSpeech::ErrorReason::NoError;
  }
  QString errorString() const override {
    return start_ == quibbix::SpeechControl::Start::Error ? QStringLiteral("no audio device")
                                                          : errorString_;
  }

private:
  void SetState(QTextToSpeech::State state) {
    if (state_ == state)
      return;
    state_ = state;
    emit stateChanged(state);
  }
  void EndLater() {
    int ms;
    {
      const std::lock_guard<std::mutex> guard(control.lock);
      ms = control.speakMs;
    }
    // The engine is the timer's context, so destroying the engine cancels the call. The saying's
    // number is copied now and compared with the current one when the timer fires.
    QTimer::singleShot(ms, this, [this, saying = saying_] {
      if (saying != saying_ || state_ != QTextToSpeech::Speaking)
        return;
      {
        // The block closes before Record, which takes the same non-recursive mutex. Record then
        // wakes the waiters, so a test waiting on finished sees the new count.
        const std::lock_guard<std::mutex> guard(control.lock);
        ++control.finished;
      }
      control.Record("ready");
      SetState(QTextToSpeech::Ready);
    });
  }

  quibbix::SpeechControl::Start start_;
  QTextToSpeech::State state_ = QTextToSpeech::Ready;
  QString errorString_;
  int saying_ = 0;
};

} // namespace

class QuibbixTestSpeechPlugin : public QObject, public QTextToSpeechPlugin {
  Q_OBJECT
  Q_INTERFACES(QTextToSpeechPlugin)
  Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "test_speech_plugin.json")

public:
  QTextToSpeechEngine *createTextToSpeechEngine(const QVariantMap &, QObject *parent,
                                                QString *) const override {
    std::unique_lock<std::mutex> guard(control.lock);
    // Counted before the wait, so a test can tell that a blocked engine is under way; alive goes
    // up only after it.
    ++control.made;
    control.changed.notify_all();
    // Waiting lets go of the lock so that Release() can get in, and a release that came earlier
    // ends the wait at once. After the limit the engine is made anyway, and then acts like a Ready
    // one.
    if (control.start == quibbix::SpeechControl::Start::Block)
      control.changed.wait_for(guard, kLongestBlock, [] { return control.released; });
    ++control.alive;
    return new TestEngine(control.start, parent);
  }
};

extern "C" Q_DECL_EXPORT quibbix::SpeechControl *QuibbixTestSpeech() { return &control; }

#include "test_speech_plugin.moc"
