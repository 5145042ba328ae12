#pragma once
// A voice that reads text aloud: the desktop's speech engine, reached through a service of its
// own. Speech engines start slowly, may hang in their constructor and may never report the end
// of what they say, so every call returns at once and every answer comes later, through the
// listener, as an event of its own on the program's one thread.

#include <string>

namespace quibbix {

class VoiceListener {
public:
  virtual ~VoiceListener() = default;
  // Probe found no speech engine, or Start found it unusable (no voice, an engine in error):
  // problem says what is missing in one sentence a user can act on.
  virtual void VoiceUnavailable(const std::string &problem) = 0;
  // Start made the engine, and it has a voice.
  virtual void VoiceReady() = 0;
  // The voice has said utterance to its end, or a screen reader's speech took its place; nothing
  // comes for one that Stop or a later Say cut off.
  virtual void VoiceFinished(int utterance) = 0;
  // Saying utterance failed; problem is the engine's own account of it.
  virtual void VoiceFailed(int utterance, const std::string &problem) = 0;
};

class Voice {
public:
  virtual ~Voice() = default;
  virtual void SetListener(VoiceListener *listener) = 0;
  // Looks whether a speech engine is installed at all; answers only when none is.
  virtual void Probe() = 0;
  // Makes the engine, in place of one that has failed since it was made; answers VoiceReady or
  // VoiceUnavailable.
  virtual void Start() = 0;
  // Says text, cutting off whatever is being said. Before VoiceReady nothing is said.
  virtual void Say(int utterance, const std::string &text) = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

} // namespace quibbix
