#pragma once
// A voice that records what it is asked to do and answers only when the test says so.

#include <string>
#include <vector>

#include "platform/voice.h"

namespace quibbix {

class FakeVoice : public Voice {
public:
  // Every call, in order: "probe", "start", "say <utterance>: <text>", "stop", "pause",
  // "resume".
  std::vector<std::string> Calls;
  // The texts said, in order.
  std::vector<std::string> Said;
  int LastUtterance = 0;

  void SetListener(VoiceListener *listener) override { listener_ = listener; }
  void Probe() override { Calls.push_back("probe"); }
  void Start() override { Calls.push_back("start"); }
  void Say(int utterance, const std::string &text) override {
    LastUtterance = utterance;
    Said.push_back(text);
    Calls.push_back("say " + std::to_string(utterance) + ": " + text);
  }
  void Stop() override { Calls.push_back("stop"); }
  void Pause() override { Calls.push_back("pause"); }
  void Resume() override { Calls.push_back("resume"); }

  // The engine's answers.
  void Ready() { listener_->VoiceReady(); }
  void Unavailable(const std::string &problem) { listener_->VoiceUnavailable(problem); }
  void Finish() { listener_->VoiceFinished(LastUtterance); }
  void Finish(int utterance) { listener_->VoiceFinished(utterance); }
  void Fail(const std::string &problem) { listener_->VoiceFailed(LastUtterance, problem); }

private:
  VoiceListener *listener_ = nullptr;
};

} // namespace quibbix
