// The voice behind Qt TextToSpeech on a thread of its own, and Read Aloud's place in the window.

#include "qt/services/read_aloud.h"

#include <QObject>
#include <QTimer>

#include "engine/reader.h"
#include "qt/binding/binding.h"
#include "qt/binding/qt_text.h"
#include "qt/services/screen_reader.h"
#include "qt/widgets/caption_label.h"
#include "qt/windows/geometry.h"

#if QUIBBIX_SPEECHD
#include "platform/speechd/speechd_voice.h"
#endif

#if QUIBBIX_READ_ALOUD || QUIBBIX_SPEECHD
#include <QMetaObject>
#endif

#if QUIBBIX_READ_ALOUD
#include <QTextToSpeech>
#include <QThread>

#include <mutex>
#endif

namespace quibbix {

#if QUIBBIX_READ_ALOUD

namespace {

// One line each: they also show on the panel's lower edge.
constexpr const char *kNoEngine =
    "No speech engine: install qt6-speech-speechd-plugin and speech-dispatcher-espeak-ng.";
constexpr const char *kNoVoice =
    "The speech engine has no voice: install speech-dispatcher-espeak-ng.";
// How long leaving waits for the speech thread; one stuck in an engine's constructor is left.
constexpr unsigned long kJoinMs = 2000;

// Where the speech thread's answers go: an object of the window's thread, for as long as the
// voice lives. The lock keeps the voice from going while an answer is being posted.
struct AnswerChannel {
  std::mutex lock;
  QObject *home = nullptr;
  VoiceListener *listener = nullptr;

  void Post(std::function<void(VoiceListener &)> answer) {
    const std::lock_guard<std::mutex> guard(lock);
    if (!home)
      return;
    QMetaObject::invokeMethod(
        home,
        [this, answer = std::move(answer)] {
          // Runs on the window's thread, where the listener is set and cleared.
          if (listener)
            answer(*listener);
        },
        Qt::QueuedConnection);
  }
};

// The engine and what the speech thread knows of it; touched only on that thread.
struct Speaker {
  QString engineName;
  std::shared_ptr<AnswerChannel> channel;
  std::unique_ptr<QTextToSpeech> engine;
  int utterance = 0;
  // Said, and the engine has not yet reported speaking it: a Ready before that belongs to the
  // joke that was cut off.
  bool awaitingSpeech = false;
  bool speaking = false;
  // The engine has reported an error since it was made.
  bool failed = false;

  void Unavailable(const QString &problem) {
    channel->Post([text = problem.toStdString()](VoiceListener &l) { l.VoiceUnavailable(text); });
  }

  void Make() {
    if (engine && !failed) {
      channel->Post([](VoiceListener &l) { l.VoiceReady(); });
      return;
    }
    // One that failed may hold a connection to a daemon that is gone: it makes way for a new one.
    engine.reset();
    failed = speaking = awaitingSpeech = false;
    if (QTextToSpeech::availableEngines().isEmpty()) {
      Unavailable(QLatin1String(kNoEngine));
      return;
    }
    engine = engineName.isEmpty() ? std::make_unique<QTextToSpeech>()
                                  : std::make_unique<QTextToSpeech>(engineName);
    if (engine->state() == QTextToSpeech::Error) {
      const QString reason = engine->errorString();
      engine.reset();
      Unavailable(QStringLiteral("The speech engine could not start") +
                  (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason));
      return;
    }
    if (engine->availableVoices().isEmpty()) {
      engine.reset();
      Unavailable(QLatin1String(kNoVoice));
      return;
    }
    QObject::connect(engine.get(), &QTextToSpeech::stateChanged, engine.get(),
                     [this](QTextToSpeech::State state) { StateChanged(state); });
    QObject::connect(engine.get(), &QTextToSpeech::errorOccurred, engine.get(),
                     [this](QTextToSpeech::ErrorReason, const QString &text) { Failed(text); });
    channel->Post([](VoiceListener &l) { l.VoiceReady(); });
  }

  void StateChanged(QTextToSpeech::State state) {
    switch (state) {
    case QTextToSpeech::Speaking:
      awaitingSpeech = false;
      speaking = true;
      break;
    case QTextToSpeech::Ready:
      if (speaking && !awaitingSpeech) {
        speaking = false;
        channel->Post([u = utterance](VoiceListener &l) { l.VoiceFinished(u); });
      }
      break;
    case QTextToSpeech::Error:
      Failed(engine->errorString());
      break;
    case QTextToSpeech::Paused:
      break;
    }
  }

  void Failed(const QString &text) {
    failed = true;
    if (!speaking && !awaitingSpeech)
      return; // already reported
    speaking = awaitingSpeech = false;
    channel->Post([u = utterance, problem = text.toStdString()](VoiceListener &l) {
      l.VoiceFailed(u, problem);
    });
  }

  void Say(int id, const QString &text) {
    if (!engine)
      return;
    utterance = id;
    awaitingSpeech = true;
    speaking = false;
    if (engine->state() == QTextToSpeech::Error) {
      // An engine in error says nothing and reports nothing more: the joke fails at once.
      Failed(engine->errorString());
      return;
    }
    engine->stop();
    engine->say(text);
  }

  void Stop() {
    speaking = awaitingSpeech = false;
    if (engine)
      engine->stop();
  }
};

class QtVoice final : public Voice {
public:
  explicit QtVoice(const QString &engine)
      : channel_(std::make_shared<AnswerChannel>()), speaker_(std::make_shared<Speaker>()) {
    channel_->home = &home_;
    speaker_->engineName = engine;
    speaker_->channel = channel_;
  }

  ~QtVoice() override {
    {
      const std::lock_guard<std::mutex> guard(channel_->lock);
      channel_->home = nullptr;
    }
    if (!thread_)
      return;
    // The voice ends with the program, mid-joke too.
    OnSpeechThread([](Speaker &s) {
      s.Stop();
      s.engine.reset();
    });
    thread_->quit();
    if (thread_->wait(kJoinMs)) {
      delete context_;
      delete thread_;
    }
    // Otherwise the thread is still inside the engine; it and what it holds are left to the
    // end of the process rather than waited for.
  }

  void SetListener(VoiceListener *listener) override { channel_->listener = listener; }
  void Probe() override {
    OnSpeechThread([](Speaker &s) {
      if (QTextToSpeech::availableEngines().isEmpty())
        s.Unavailable(QLatin1String(kNoEngine));
    });
  }
  void Start() override {
    OnSpeechThread([](Speaker &s) { s.Make(); });
  }
  void Say(int utterance, const std::string &text) override {
    OnSpeechThread([utterance, text = ToQt(text)](Speaker &s) { s.Say(utterance, text); });
  }
  void Stop() override {
    OnSpeechThread([](Speaker &s) { s.Stop(); });
  }
  void Pause() override {
    OnSpeechThread([](Speaker &s) {
      if (s.engine)
        s.engine->pause();
    });
  }
  void Resume() override {
    OnSpeechThread([](Speaker &s) {
      if (s.engine)
        s.engine->resume();
    });
  }

private:
  // Queues job for the speech thread, which starts with the first one.
  void OnSpeechThread(std::function<void(Speaker &)> job) {
    if (!thread_) {
      thread_ = new QThread;
      thread_->setObjectName(QStringLiteral("speech"));
      context_ = new QObject;
      context_->moveToThread(thread_);
      thread_->start();
    }
    QMetaObject::invokeMethod(
        context_, [speaker = speaker_, job = std::move(job)] { job(*speaker); },
        Qt::QueuedConnection);
  }

  QObject home_;
  std::shared_ptr<AnswerChannel> channel_;
  std::shared_ptr<Speaker> speaker_;
  QThread *thread_ = nullptr;
  QObject *context_ = nullptr;
};

} // namespace

#endif

#if QUIBBIX_SPEECHD

namespace {

// The speech dispatcher's voice, its answers brought to the window's thread through an object
// that outlives it.
class DispatcherVoice final : public Voice {
public:
  DispatcherVoice()
      : voice_([this](std::function<void()> job) {
          QMetaObject::invokeMethod(&home_, std::move(job), Qt::QueuedConnection);
        }) {}

  void SetListener(VoiceListener *listener) override { voice_.SetListener(listener); }
  void Probe() override { voice_.Probe(); }
  void Start() override { voice_.Start(); }
  void Say(int utterance, const std::string &text) override { voice_.Say(utterance, text); }
  void Stop() override { voice_.Stop(); }
  void Pause() override { voice_.Pause(); }
  void Resume() override { voice_.Resume(); }

private:
  QObject home_;
  SpeechdVoice voice_;
};

} // namespace

#endif

std::unique_ptr<Voice> MakeDesktopVoice(const QString &engine) {
#if QUIBBIX_SPEECHD
  // Qt's own speech dispatcher engine pauses, resumes and cancels every client of the daemon,
  // the screen reader too; this one touches only its own speech.
  if (engine == QLatin1String("speechd") || (engine.isEmpty() && SpeechdVoice::Installed()))
    return std::make_unique<DispatcherVoice>();
#endif
#if QUIBBIX_READ_ALOUD
  return std::make_unique<QtVoice>(engine);
#else
  (void)engine;
  return nullptr;
#endif
}

void BuildReadAloud(Reader &reader, Binder &binder, QWidget *client) {
  ReadAloud &model = reader.readAloud;
  // Over the panel's lower edge, left of the file and line notes, above the mode marker.
  auto *notice = new CaptionLabel(client);
  notice->setObjectName(QStringLiteral("readAloudNotice"));
  notice->setGeometry(TwipsRect(240, 6000, 8400, 255));
  notice->setAccessibleDescription(QStringLiteral("Read Aloud notice"));
  LabelLook look;
  look.transparent = true;
  look.wrap = false;
  binder.BindLabel(model.readAloudNotice, notice, look);
  auto *timer = new QTimer(client);
  timer->setObjectName(QStringLiteral("noticeTimer"));
  binder.BindTimer(model.noticeTimer, timer, false);
  new ScreenReaderWatch(client, [&reader, &model](bool running) {
    reader.Deliver([&model, running] { model.ScreenReaderRunning(running); });
  });
}

} // namespace quibbix
