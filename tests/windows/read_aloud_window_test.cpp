// Read Aloud through Qt TextToSpeech: the desktop voice driving a test engine loaded through
// Qt's plugin interface (tests/speech), the window staying live while that engine blocks in its
// constructor, a new engine after one failed, and the real speech dispatcher with espeak-ng
// reading the sample library.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "qt/services/qt_services.h"
#include "qt/services/read_aloud.h"
#include "tests/windows/window_rig.h"

#ifdef QUIBBIX_TEST_SPEECH_PLUGIN
#include "tests/speech/speech_control.h"
#endif

#if QUIBBIX_SPEECHD
#include <libspeechd.h>
#endif

namespace quibbix {
namespace {

// Whether Read Aloud was left on is kept in the settings file, beside the library.
TEST(ReadAloudMemoryTest, KeepsTheChoiceBesideTheLibrary) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QtLibraryMemory memory(folder.filePath("quibbix/quibbix.conf"));
  EXPECT_FALSE(memory.ReadAloudWasOn()) << "off until switched on";
  memory.Remember(folder.path().toStdString());
  memory.RememberReadAloud(true);
  EXPECT_TRUE(memory.ReadAloudWasOn());
  EXPECT_EQ(memory.Recall(), folder.path().toStdString());
  memory.RememberReadAloud(false);
  EXPECT_FALSE(memory.ReadAloudWasOn());
  QFile file(folder.filePath("quibbix/quibbix.conf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("[General]\nreadAloud=perhaps\n");
  file.close();
  EXPECT_FALSE(memory.ReadAloudWasOn()) << "what is not a yes is a no";
}

#ifdef QUIBBIX_TEST_SPEECH_PLUGIN

using Texts = std::vector<std::string>;
using std::chrono::milliseconds;

// The test engine's control, in the plugin Qt loads; its folder joins Qt's plugin paths.
SpeechControl &Engine() {
  static SpeechControl *control = [] {
    const QString plugin = QStringLiteral(QUIBBIX_TEST_SPEECH_PLUGIN);
    QCoreApplication::addLibraryPath(QFileInfo(plugin).dir().absoluteFilePath(".."));
    QLibrary library(plugin);
    auto *get = reinterpret_cast<SpeechControl *(*)()>(library.resolve("QuibbixTestSpeech"));
    return get ? get() : nullptr;
  }();
  if (!control)
    ADD_FAILURE() << "the test speech engine could not be loaded";
  return *control;
}

// What a voice answers, and what it was asked, in order, with the milliseconds since it was
// made; it passes everything on between a voice and its listener.
class VoiceRecorder : public Voice, public VoiceListener {
public:
  explicit VoiceRecorder(Voice &voice) : voice_(voice) {
    voice_.SetListener(this);
    clock_.start();
  }
  struct Event {
    std::string what;
    qint64 ms;
  };
  std::vector<Event> Events;
  Texts What() const {
    Texts texts;
    for (const Event &e : Events)
      texts.push_back(e.what);
    return texts;
  }
  bool Has(const std::string &what) const {
    for (const Event &e : Events)
      if (e.what == what)
        return true;
    return false;
  }
  int Count(const std::string &prefix) const {
    int n = 0;
    for (const Event &e : Events)
      n += e.what.rfind(prefix, 0) == 0;
    return n;
  }

  void SetListener(VoiceListener *listener) override { listener_ = listener; }
  void Probe() override { voice_.Probe(); }
  void Start() override { voice_.Start(); }
  void Say(int utterance, const std::string &text) override {
    Log("say " + std::to_string(utterance) + ": " + text);
    voice_.Say(utterance, text);
  }
  void Stop() override { voice_.Stop(); }
  void Pause() override { voice_.Pause(); }
  void Resume() override { voice_.Resume(); }

  void VoiceUnavailable(const std::string &problem) override {
    Log("unavailable: " + problem);
    if (listener_)
      listener_->VoiceUnavailable(problem);
  }
  void VoiceReady() override {
    Log("ready");
    if (listener_)
      listener_->VoiceReady();
  }
  void VoiceFinished(int utterance) override {
    Log("finished " + std::to_string(utterance));
    if (listener_)
      listener_->VoiceFinished(utterance);
  }
  void VoiceFailed(int utterance, const std::string &problem) override {
    Log("failed " + std::to_string(utterance) + ": " + problem);
    if (listener_)
      listener_->VoiceFailed(utterance, problem);
  }

private:
  void Log(std::string what) { Events.push_back({std::move(what), clock_.elapsed()}); }
  Voice &voice_;
  VoiceListener *listener_ = nullptr;
  QElapsedTimer clock_;
};

TEST(DesktopVoiceTest, SaysEndsPausesAndCutsOffThroughThePluginInterface) {
  SpeechControl &engine = Engine();
  engine.Set(SpeechControl::Start::Ready, SpeechControl::Speech::End, 50);
  const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("quibbix-test"));
  ASSERT_NE(voice, nullptr);
  VoiceRecorder rec(*voice);
  rec.Say(1, "too early"); // nothing is said before the engine is made
  rec.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("ready"); }, 5000));
  rec.Say(2, "one");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("finished 2"); }, 5000));

  // A joke that would never end is cut off by the next one, whose end alone is reported.
  {
    const std::lock_guard<std::mutex> guard(engine.lock);
    engine.speech = SpeechControl::Speech::Hang;
  }
  rec.Say(3, "two");
  ASSERT_TRUE(engine.WaitFor([&] { return engine.log.back() == "say two"; }, milliseconds(5000)));
  {
    const std::lock_guard<std::mutex> guard(engine.lock);
    engine.speech = SpeechControl::Speech::End;
    engine.speakMs = 300;
  }
  rec.Say(4, "three");
  ASSERT_TRUE(engine.WaitFor([&] { return engine.log.back() == "say three"; }, milliseconds(5000)));
  rec.Pause();
  QTest::qWait(500);
  EXPECT_FALSE(rec.Has("finished 4")) << "paused";
  rec.Resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("finished 4"); }, 5000));
  EXPECT_EQ(rec.What(), (Texts{"say 1: too early", "ready", "say 2: one", "finished 2",
                               "say 3: two", "say 4: three", "finished 4"}));
  EXPECT_EQ(engine.Log(), (Texts{"stop", "say one", "ready", "stop", "say two", "stop", "say three",
                                 "pause", "resume", "ready"}));
}

TEST(DesktopVoiceTest, AnEngineThatCannotSpeakSaysWhy) {
  const struct {
    SpeechControl::Start start;
    SpeechControl::Speech speech;
    const char *answer;
  } cases[] = {
      {SpeechControl::Start::Error, SpeechControl::Speech::End,
       "unavailable: The speech engine could not start: no audio device"},
      {SpeechControl::Start::NoVoice, SpeechControl::Speech::End,
       "unavailable: The speech engine has no voice: install speech-dispatcher-espeak-ng."},
      {SpeechControl::Start::Ready, SpeechControl::Speech::Fail,
       "failed 1: the test engine failed"},
  };
  for (const auto &c : cases) {
    SpeechControl &engine = Engine();
    engine.Set(c.start, c.speech);
    const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("quibbix-test"));
    VoiceRecorder rec(*voice);
    rec.Probe(); // the engine is installed: the probe answers nothing
    rec.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.Events.empty(); }, 5000)) << c.answer;
    if (rec.Has("ready"))
      rec.Say(1, "one");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Events.back().what == c.answer; }, 5000))
        << rec.Events.back().what;
  }
}

// The milliseconds between one joke reaching the panel and the next, in a running mode.
std::vector<qint64> SayGaps(const VoiceRecorder &rec) {
  std::vector<qint64> gaps;
  qint64 last = -1;
  for (const VoiceRecorder::Event &e : rec.Events) {
    if (e.what.rfind("say ", 0) != 0)
      continue;
    if (last >= 0)
      gaps.push_back(e.ms - last);
    last = e.ms;
  }
  return gaps;
}

// Every joke said after the first waited for the end of the one before it.
void ExpectEachHeardBeforeTheNext(const VoiceRecorder &rec) {
  int said = 0;
  bool previousEnded = true;
  for (const VoiceRecorder::Event &e : rec.Events) {
    if (e.what.rfind("say ", 0) == 0) {
      EXPECT_TRUE(previousEnded) << e.what << " at " << e.ms << " ms, before utterance " << said
                                 << " had ended";
      said = std::stoi(e.what.substr(4));
      previousEnded = false;
    } else if (e.what == "finished " + std::to_string(said)) {
      previousEnded = true;
    }
  }
}

// Runs linear mode for 1.5 s at 50 ms a step and reports how many steps it took and the longest
// time the timing line went without a paint.
struct Pace {
  int steps = 0;
  qint64 longestPaintGap = 0;
};
Pace MeasurePace(RealClockRig &rig) {
  rig.shared.BaseDelay = 50;
  rig.shared.PerCharDelay = 0;
  rig.shared.TimeDelay = 50; // the title's too
  QWidget *timing = rig.form.findChild<QWidget *>("timingLine");
  Pace pace;
  QElapsedTimer sincePaint;
  struct PaintWatch : QObject {
    std::function<void()> painted;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint)
        painted();
      return false;
    }
  } watch;
  watch.painted = [&] {
    pace.longestPaintGap = std::max(pace.longestPaintGap, sincePaint.restart());
  };
  timing->installEventFilter(&watch);
  float shownAt = rig.shared.StartTime;
  const QMetaObject::Connection ticks = QObject::connect(
      rig.form.findChild<QTimer *>("countdownTimer"), &QTimer::timeout, &rig.form, [&] {
        pace.steps += rig.shared.StartTime != shownAt;
        shownAt = rig.shared.StartTime;
      });
  rig.form.findChild<QPushButton *>("linearButton")->click();
  shownAt = rig.shared.StartTime;
  sincePaint.start();
  QTest::qWait(1500);
  pace.longestPaintGap = std::max(pace.longestPaintGap, sincePaint.elapsed());
  timing->removeEventFilter(&watch);
  QObject::disconnect(ticks);
  return pace;
}

TEST(ReadAloudWindowTest, AnEngineBlockedInItsConstructorNeverHoldsUpTheWindow) {
  SpeechControl &engine = Engine();
  engine.Set(SpeechControl::Start::Block, SpeechControl::Speech::End, 250);
  const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("quibbix-test"));
  // A failing check must not leave the engine's thread blocked.
  struct Release {
    ~Release() { Engine().Release(); }
  } release;
  VoiceRecorder rec(*voice);
  RealClockRig rig(&rec);
  rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "one", "two", "six", "ten", "owl",
                                                   "cat", "dog", "emu", "yak", "elk"}));
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.reader.Deliver([&] { rig.reader.readAloud.readAloudItem.Click(); }));
  ASSERT_TRUE(engine.WaitFor([&] { return engine.made == 1; }, milliseconds(5000)));

  // While the engine hangs in its constructor the mode keeps its pace and the window paints.
  const Pace pace = MeasurePace(rig);
  std::cout << "[ measured ] engine blocked: " << pace.steps << " steps in 1500 ms, longest time "
            << "without a paint " << pace.longestPaintGap << " ms" << std::endl;
  EXPECT_GE(pace.steps, 8) << "50 ms a step: some 20 steps, fewer on a busy machine";
  EXPECT_LT(pace.longestPaintGap, 500);
  EXPECT_EQ(rec.Count("say "), 0) << "no engine yet, nothing said";

  // Once the engine is up, every joke is heard in full (250 ms) before the next one shows, though
  // the reading time is 50 ms.
  engine.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Count("finished ") >= 5; }, 10000));
  rig.form.findChild<QPushButton *>("linearButton")->click(); // off
  ExpectEachHeardBeforeTheNext(rec);
  for (const qint64 gap : SayGaps(rec))
    EXPECT_GE(gap, 240) << "a joke held for the voice";
}

// An engine that fails, as one does whose daemon died: Read Aloud switched off and on through
// its menu item makes a new engine, which reads the joke on display, and a failure of that one
// is shown again.
TEST(ReadAloudWindowTest, OffAndOnAfterAFailureMakesANewEngineWhoseFailureIsShownAgain) {
  SpeechControl &engine = Engine();
  engine.Set(SpeechControl::Start::Ready, SpeechControl::Speech::Fail);
  {
    const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("quibbix-test"));
    VoiceRecorder rec(*voice);
    RealClockRig rig(&rec);
    rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "one", "two"}));
    ASSERT_TRUE(rig.Start());
    auto *item = rig.form.findChild<QAction *>(QStringLiteral("readAloudItem"));
    auto *notice = rig.form.findChild<QLabel *>(QStringLiteral("readAloudNotice"));
    auto *next = rig.form.findChild<QPushButton *>(QStringLiteral("nextLineButton"));
    ASSERT_TRUE(item && notice && next);
    const auto noticed = [&] { return notice->text().contains("the test engine failed"); };
    const auto clearNotice = [&] {
      ASSERT_TRUE(rig.reader.Deliver([&] { rig.reader.readAloud.noticeTimer.Tick(); }));
      ASSERT_EQ(notice->text(), "");
    };

    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("ready"); }, 5000));
    next->click();
    ASSERT_TRUE(QTest::qWaitFor(noticed, 5000)) << "the first failure";
    clearNotice();
    // The engine in error fails the next joke at once, and that is no news.
    next->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("failed 2: the test engine failed"); }, 5000));
    EXPECT_FALSE(noticed());

    engine.SetSpeech(SpeechControl::Speech::End, 50);
    item->trigger();
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.Has("finished 3"); }, 5000));
    EXPECT_EQ(engine.Made(), 2);
    EXPECT_EQ(engine.Alive(), 1) << "the failed engine is gone";
    EXPECT_EQ(rec.What(),
              (Texts{"ready", "say 1: one", "failed 1: the test engine failed", "say 2: two",
                     "failed 2: the test engine failed", "ready", "say 3: two", "finished 3"}));

    engine.SetSpeech(SpeechControl::Speech::Fail);
    rig.form.findChild<QPushButton *>(QStringLiteral("previousLineButton"))->click();
    EXPECT_TRUE(QTest::qWaitFor(noticed, 5000)) << "the new engine's failure";
  }
  EXPECT_EQ(engine.Alive(), 0);
}

// The speech dispatcher ends a few seconds after its last client has gone, so every engine made
// must be gone with the voice: here after fast switching on jokes that fail and never end, with
// engines being remade and cut off mid-joke as the window goes.
TEST(ReadAloudWindowTest, EveryEngineMadeIsGoneWithTheVoiceAfterFastSwitching) {
  SpeechControl &engine = Engine();
  engine.Set(SpeechControl::Start::Ready, SpeechControl::Speech::Fail);
  {
    const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("quibbix-test"));
    RealClockRig rig(voice.get());
    rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "one", "two", "six"}));
    ASSERT_TRUE(rig.Start());
    auto *item = rig.form.findChild<QAction *>(QStringLiteral("readAloudItem"));
    auto *next = rig.form.findChild<QPushButton *>(QStringLiteral("nextLineButton"));
    ASSERT_TRUE(item && next);
    next->click();
    for (int i = 0; i < 70; ++i) {
      // Some engines fail their first joke, and so are remade; the others hang in it.
      engine.SetSpeech(i % 4 < 2 ? SpeechControl::Speech::Fail : SpeechControl::Speech::Hang);
      item->trigger();
      QTest::qWait(i % 3 == 0 ? 20 : 1);
    }
    EXPECT_GT(engine.Made(), 5) << "a new engine after each failure";
  }
  EXPECT_EQ(engine.Alive(), 0);
}

// Sets an environment variable for as long as it lives.
class Environment {
public:
  Environment(const char *name, const QByteArray &value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~Environment() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  Environment(const Environment &) = delete;
  Environment &operator=(const Environment &) = delete;

private:
  const char *name_;
  bool had_;
  QByteArray old_;
};

bool SpeechdPluginInstalled() {
  return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           "/texttospeech/libqtexttospeech_speechd.so");
}

// A speech dispatcher socket that takes connections and never answers: the speechd engine's
// constructor waits for the daemon's greeting for good.
TEST(ReadAloudWindowTest, ASpeechDaemonThatNeverAnswersHoldsUpNothing) {
  if (!SpeechdPluginInstalled())
    GTEST_SKIP() << "qt6-speech-speechd-plugin is not installed";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  ASSERT_TRUE(QDir(runtime.path()).mkpath("speech-dispatcher"));
  const std::string path = runtime.filePath("speech-dispatcher/speechd.sock").toStdString();
  const int daemon = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(daemon, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size());
  ASSERT_EQ(::bind(daemon, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(daemon, 8), 0);
  const Environment runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  const Environment speechd("SPEECHD_ADDRESS", QByteArray("unix_socket:") + path.c_str());

  const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("speechd"));
  VoiceRecorder rec(*voice);
  {
    RealClockRig rig(&rec);
    rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "one", "two", "six", "ten"}));
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.reader.Deliver([&] { rig.reader.readAloud.Begin(true); }));
    const Pace pace = MeasurePace(rig);
    std::cout << "[ measured ] daemon silent: " << pace.steps << " steps in 1500 ms, longest time "
              << "without a paint " << pace.longestPaintGap << " ms" << std::endl;
    EXPECT_GE(pace.steps, 8);
    EXPECT_LT(pace.longestPaintGap, 500);
    EXPECT_EQ(rec.What(), Texts{}) << "the engine is still being made";
  }
  // Closing the socket lets the engine's constructor fail, so the speech thread can end.
  ::close(daemon);
}

// The speech dispatcher with espeak-ng, its sound going to libao's null output, in a home of its
// own; missing says why it cannot run here. The daemon it started ends with it.
struct DispatcherHome {
  QTemporaryDir home;
  std::string missing;
  std::optional<Environment> homeDir, configDir, runtimeDir;

  DispatcherHome() {
    for (const QString &needed :
         {QStringLiteral("/usr/bin/speech-dispatcher"),
          QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")}) {
      if (!QFileInfo::exists(needed))
        missing = "the speech dispatcher with espeak-ng is not installed (" + needed.toStdString() +
                  " is missing): tools/deps test installs it";
    }
    const QDir root(home.path());
    if (!missing.empty() || !root.mkpath("config/speech-dispatcher") || !root.mkpath("run")) {
      missing += missing.empty() ? "no home for the speech dispatcher" : "";
      return;
    }
    QFile(root.filePath("run"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write("config/speech-dispatcher/speechd.conf",
          "AudioOutputMethod \"libao\"\n"
          "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
          "DefaultModule espeak-ng\n"
          "Timeout 5\n");
    Write(".libao", "default_driver=null\n");
    homeDir.emplace("HOME", root.path().toLocal8Bit());
    configDir.emplace("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
    runtimeDir.emplace("XDG_RUNTIME_DIR", root.filePath("run").toLocal8Bit());
  }
  ~DispatcherHome() {
    QFile pid(home.filePath("run/speech-dispatcher/pid"));
    if (pid.open(QIODevice::ReadOnly)) {
      const int daemon = pid.readAll().trimmed().toInt();
      if (daemon > 0)
        ::kill(daemon, SIGTERM); // the dispatcher this test started
    }
  }
  std::string Socket() const {
    return home.filePath("run/speech-dispatcher/speechd.sock").toStdString();
  }
  void Write(const char *name, const char *text) {
    QFile file(home.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
      missing = std::string("could not write ") + name;
  }
};

// The speech dispatcher with espeak-ng, its sound going to libao's null output, in a home of its
// own: linear mode over the sample library with a reading time of 1 ms, so only the hold keeps
// each joke up until the voice is done with it.
TEST(ReadAloudWindowTest, TheSpeechDispatcherReadsEachJokeOfTheSampleLibraryBeforeTheNext) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the speech dispatcher's client library reads the voice list with one string "
                  "search per line over the whole reply; under AddressSanitizer's checked string "
                  "functions that takes minutes. The build without sanitizers runs this test.";
#endif
  DispatcherHome dispatcher;
  if (!dispatcher.missing.empty())
    GTEST_SKIP() << dispatcher.missing;
  const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("speechd"));
  VoiceRecorder rec(*voice);
  {
    RealClockRig rig(&rec);
    std::filesystem::copy(QUIBBIX_SAMPLE_LIBRARY, rig.tree.Root() + "/jokes",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(rig.Start());
    rig.shared.BaseDelay = 1;
    rig.shared.PerCharDelay = 0;
    rig.shared.TimeDelay = 1;
    ASSERT_TRUE(rig.reader.Deliver([&] { rig.reader.readAloud.Begin(true); }));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rec.Has("ready") || rec.Count("unavailable") > 0; }, 30000));
    ASSERT_TRUE(rec.Has("ready")) << rec.Events.back().what;
    rig.form.findChild<QPushButton *>("linearButton")->click();
    const bool enough = QTest::qWaitFor([&] { return rec.Count("finished ") >= 12; }, 60000);
    rig.form.findChild<QPushButton *>("linearButton")->click();
    EXPECT_TRUE(enough) << rec.Count("finished ") << " jokes finished in 60 s";
    EXPECT_EQ(rec.Count("failed"), 0);
    ExpectEachHeardBeforeTheNext(rec);
    qint64 said = 0;
    for (const VoiceRecorder::Event &e : rec.Events) {
      if (e.what.rfind("say ", 0) == 0)
        said = e.ms;
      else if (e.what.rfind("finished ", 0) == 0)
        std::cout << "[ measured ] " << e.what << " after " << e.ms - said << " ms" << std::endl;
    }
  }
}
#if QUIBBIX_SPEECHD

// What one client of the speech dispatcher hears of its own messages: the screen reader's
// stand-in. The client library's callbacks carry only the client's id.
struct OtherClient {
  static inline std::mutex lock;
  static inline std::vector<std::string> heard;
  SPDConnection *connection = nullptr;

  explicit OtherClient(const std::string &socket) {
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    std::string path = socket;
    address.unix_socket_name = path.data();
    char *error = nullptr;
    connection =
        spd_open2("screen-reader", "main", nullptr, SPD_MODE_THREADED, &address, 1, &error);
    std::free(error);
    if (!connection)
      return;
    const auto note = [](size_t message, size_t, SPDNotificationType type) {
      static const char *const names[] = {"begin", "end", "mark", "cancel", "pause", "resume"};
      const std::lock_guard<std::mutex> guard(lock);
      heard.push_back(std::string(names[type]) + " " + std::to_string(message));
    };
    connection->callback_begin = connection->callback_end = connection->callback_cancel =
        connection->callback_pause = connection->callback_resume = note;
    spd_set_notification_on(connection, SPD_ALL);
  }
  ~OtherClient() {
    if (connection)
      spd_close(connection);
  }
  static std::vector<std::string> Heard() {
    const std::lock_guard<std::mutex> guard(lock);
    return heard;
  }
};

// Sits between a client and the daemon and keeps everything the client sends.
class WireTap {
public:
  WireTap(const std::string &path, const std::string &daemon) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un at = Address(path);
    ok_ = ::bind(listening_, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0 &&
          ::listen(listening_, 1) == 0;
    thread_ = std::thread([this, daemon] { Run(daemon); });
  }
  ~WireTap() {
    stop_ = true;
    thread_.join();
    ::close(listening_);
  }
  bool Ok() const { return ok_; }
  std::string Sent() {
    const std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }

private:
  static sockaddr_un Address(const std::string &path) {
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path, path.c_str(), std::min(path.size(), sizeof at.sun_path - 1));
    return at;
  }
  void Run(const std::string &daemon) {
    pollfd wait{listening_, POLLIN, 0};
    while (!stop_ && ::poll(&wait, 1, 50) <= 0) {
    }
    if (stop_)
      return;
    const int client = ::accept(listening_, nullptr, nullptr);
    const int upstream = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un at = Address(daemon);
    if (::connect(upstream, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0) {
      pollfd both[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
      char buffer[4096];
      while (!stop_) {
        if (::poll(both, 2, 50) <= 0)
          continue;
        if (both[0].revents) {
          const ssize_t n = ::read(client, buffer, sizeof buffer);
          if (n <= 0 || ::write(upstream, buffer, static_cast<size_t>(n)) != n)
            break;
          const std::lock_guard<std::mutex> guard(lock_);
          sent_.append(buffer, static_cast<size_t>(n));
        }
        if (both[1].revents) {
          const ssize_t n = ::read(upstream, buffer, sizeof buffer);
          if (n <= 0 || ::write(client, buffer, static_cast<size_t>(n)) != n)
            break;
        }
      }
    }
    ::close(upstream);
    ::close(client);
  }
  int listening_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::string sent_;
};

// The screen reader's client has paused itself with a message waiting. Read Aloud says, pauses,
// resumes and stops its own jokes on the same daemon: none of it reaches the other client (a
// resume of every client would start its message, a cancel of every client would drop it), and
// nothing Quibbix sends names all clients.
TEST(ReadAloudWindowTest, TheSpeechDispatcherVoiceTouchesOnlyItsOwnSpeech) {
  DispatcherHome dispatcher;
  if (!dispatcher.missing.empty())
    GTEST_SKIP() << dispatcher.missing;
  OtherClient other(dispatcher.Socket()); // starts the daemon
  ASSERT_NE(other.connection, nullptr);
  ASSERT_EQ(spd_pause(other.connection), 0);
  const int waiting = spd_say(other.connection, SPD_MESSAGE, "The screen reader speaks.");
  ASSERT_GT(waiting, 0);

  const std::string tapPath = dispatcher.home.filePath("run/tap.sock").toStdString();
  WireTap tap(tapPath, dispatcher.Socket());
  ASSERT_TRUE(tap.Ok());
  const Environment address("SPEECHD_ADDRESS", QByteArray("unix_socket:") + tapPath.c_str());
  {
    const std::unique_ptr<Voice> voice = MakeDesktopVoice(QStringLiteral("speechd"));
    VoiceRecorder rec(*voice);
    voice->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.Events.empty(); }, 30000));
    ASSERT_EQ(rec.What(), Texts{"ready"});
    rec.Say(1, "A joke, to be read.");
    voice->Pause();
    voice->Resume();
    rec.Say(2, "Another joke, cut off.");
    voice->Pause();
    voice->Stop();
    rec.Say(3, "The last joke.");
    // The daemon has taken the last joke (its reply came back through the tap); anything a
    // command of ours did to the other client has come by then too.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tap.Sent().find("The last joke.") != std::string::npos; }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(OtherClient::Heard(), Texts{}) << "the screen reader's message was touched";
  } // the voice ends, and cancels what is left of its own
  QTest::qWait(300);
  EXPECT_EQ(OtherClient::Heard(), Texts{}) << "ending the voice touched the screen reader";
  EXPECT_EQ(spd_resume(other.connection), 0) << "the other client's pause is still its own";

  const std::string sent = tap.Sent();
  // The target of a command is its second word: SELF, never ALL (every client).
  std::istringstream lines(sent);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string command, target;
    words >> command >> target;
    EXPECT_NE(QString::fromStdString(target).toUpper(), QLatin1String("ALL")) << line;
  }
  for (const char *own : {"SET SELF PRIORITY TEXT", "PAUSE SELF", "RESUME SELF", "CANCEL SELF"})
    EXPECT_NE(sent.find(own), std::string::npos) << own << " in:\n" << sent;
}

#endif

#else

TEST(ReadAloudWindowTest, NeedsQtsSpeechModule) {
  EXPECT_EQ(MakeDesktopVoice(), nullptr);
  GTEST_SKIP() << "built without Qt's speech module: Read Aloud is not built in";
}

#endif

} // namespace
} // namespace quibbix
