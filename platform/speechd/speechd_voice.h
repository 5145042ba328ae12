#pragma once
// The voice through the speech dispatcher, on a connection of its own. A screen reader speaks
// through the same daemon, so this voice stops, pauses and resumes only its own messages (never
// every client's), and says each joke at a priority the screen reader's speech cuts at once.

#include <functional>
#include <memory>
#include <string>

#include "platform/voice.h"

namespace quibbix {

class SpeechdVoice final : public Voice {
public:
  // post hands a job to the program's thread. It is called from the voice's own threads, and
  // never once the destructor has returned.
  using Post = std::function<void(std::function<void()>)>;
  explicit SpeechdVoice(Post post);
  ~SpeechdVoice() override;
  SpeechdVoice(const SpeechdVoice &) = delete;
  SpeechdVoice &operator=(const SpeechdVoice &) = delete;

  // Whether a speech dispatcher answers here or can be started: its socket or its program.
  static bool Installed();

  void SetListener(VoiceListener *listener) override;
  void Probe() override;
  void Start() override;
  void Say(int utterance, const std::string &text) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;

  struct Line;

private:
  std::shared_ptr<Line> line_;
};

} // namespace quibbix
