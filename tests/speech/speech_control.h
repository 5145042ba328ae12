#pragma once
// What the test speech engine (test_speech_plugin.cpp) does, set by the test that loads it, and
// what it was asked to do. The plugin holds the one instance; a test reaches it through
// TestSpeech(), resolved from the plugin's file. Engine and test run on different threads, so
// everything goes through the lock.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quibbix {

struct SpeechControl {
  // How the engine comes up: with a voice, in Error from the start (and never a stateChanged),
  // without a voice, or not at all until Release().
  enum class Start { Ready, Error, NoVoice, Block };
  // What saying does: end after SpeakMs, stay Speaking for ever, or fail.
  enum class Speech { End, Hang, Fail };

  std::mutex lock;
  std::condition_variable changed;
  Start start = Start::Ready;
  Speech speech = Speech::End;
  int speakMs = 0;
  bool released = false;
  int made = 0;     // engines constructed, blocked ones included
  int finished = 0; // sayings that ended
  int alive = 0;    // engines constructed and not yet destroyed, over every test
  // "say <text>", "stop", "pause", "resume", "ready" (the engine's own end of a saying).
  std::vector<std::string> log;

  void Set(Start s, Speech sp = Speech::End, int ms = 0) {
    const std::lock_guard<std::mutex> guard(lock);
    start = s;
    speech = sp;
    speakMs = ms;
    released = false;
    made = finished = 0;
    log.clear();
  }
  void Record(std::string entry) {
    const std::lock_guard<std::mutex> guard(lock);
    log.push_back(std::move(entry));
    changed.notify_all();
  }
  std::vector<std::string> Log() {
    const std::lock_guard<std::mutex> guard(lock);
    return log;
  }
  int Made() {
    const std::lock_guard<std::mutex> guard(lock);
    return made;
  }
  int Alive() {
    const std::lock_guard<std::mutex> guard(lock);
    return alive;
  }
  void SetSpeech(Speech sp, int ms = 0) {
    const std::lock_guard<std::mutex> guard(lock);
    speech = sp;
    speakMs = ms;
  }
  void Release() {
    const std::lock_guard<std::mutex> guard(lock);
    released = true;
    changed.notify_all();
  }
  // Waits on the calling thread, which must not be the engine's, until done() holds.
  bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, limit, done);
  }
};

} // namespace quibbix

// Exported by the plugin.
extern "C" quibbix::SpeechControl *QuibbixTestSpeech();
