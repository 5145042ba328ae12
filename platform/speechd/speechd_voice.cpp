// The speech dispatcher's client on a thread of its own: opening the connection can block for as
// long as the daemon does not answer, so every call is a job queued for that thread, and the
// daemon's events (a message ended or was cancelled) come back through post.

#include "platform/speechd/speechd_voice.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace quibbix {

namespace {

constexpr const char *kNoVoice =
    "The speech dispatcher has no voice: install speech-dispatcher-espeak-ng.";
// How long the destructor waits for the speech thread; one stuck opening a connection to a
// daemon that never answers is left to the end of the process.
constexpr auto kJoinTime = std::chrono::seconds(2);

// Jokes are read at text priority. A screen reader speaks at message priority (Orca does), and
// a message cancels any text being spoken or waiting, so the user's own voice is never held up
// behind a joke, nor cut by one. Text is above notification, which is dropped whenever anything
// else is speaking: a joke that comes while the screen reader talks waits for it instead.
constexpr SPDPriority kJokePriority = SPD_TEXT;

bool IsSocket(const char *path) {
  struct stat info {};
  return path && ::stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool OnPath(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

} // namespace

struct SpeechdVoice::Line : std::enable_shared_from_this<SpeechdVoice::Line> {
  // The program's side: set and read on its thread only.
  VoiceListener *listener = nullptr;

  // Jobs for the speech thread.
  std::mutex jobsLock;
  std::condition_variable jobsChanged;
  std::deque<std::function<void(Line &)>> jobs;
  bool quit = false;
  bool done = false;

  // Answers stop once the voice is gone.
  std::mutex postLock;
  Post post;

  // The speech thread's own.
  SPDConnection *connection = nullptr;
  bool failed = false;
  bool paused = false;

  // Our messages still under way, by the daemon's id, and events that arrived before their
  // message's id did (the client library's reader thread can be quicker than spd_say's return).
  std::mutex messagesLock;
  std::map<int, int> utteranceOf;
  std::map<int, SPDNotificationType> early;

  void Answer(std::function<void(VoiceListener &)> answer) {
    const std::lock_guard<std::mutex> guard(postLock);
    if (!post)
      return;
    post([this, answer = std::move(answer)] {
      if (listener)
        answer(*listener);
    });
  }

  void Run() {
    for (;;) {
      std::function<void(Line &)> job;
      {
        std::unique_lock<std::mutex> guard(jobsLock);
        jobsChanged.wait(guard, [this] { return quit || !jobs.empty(); });
        if (jobs.empty())
          break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job(*this);
    }
    Close();
    const std::lock_guard<std::mutex> guard(jobsLock);
    done = true;
    jobsChanged.notify_all();
  }

  void Make();
  void Close();
  void Say(int utterance, const std::string &text);
  void CancelOwn();
  void Event(int message, SPDNotificationType type);
};

namespace {

// The client library's callbacks carry no context, only the connection's client id.
std::mutex linesLock;
std::map<size_t, std::weak_ptr<SpeechdVoice::Line>> lines;

void OnEvent(size_t message, size_t client, SPDNotificationType type) {
  std::shared_ptr<SpeechdVoice::Line> line;
  {
    const std::lock_guard<std::mutex> guard(linesLock);
    const auto it = lines.find(client);
    if (it != lines.end())
      line = it->second.lock();
  }
  if (line)
    line->Event(static_cast<int>(message), type);
}

} // namespace

void SpeechdVoice::Line::Make() {
  if (connection && !failed) {
    Answer([](VoiceListener &l) { l.VoiceReady(); });
    return;
  }
  Close(); // one that failed may hold a daemon that is gone
  failed = paused = false;
  char *error = nullptr;
  SPDConnection *made =
      spd_open2("quibbix", "read-aloud", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  if (!made) {
    std::string problem = "The speech dispatcher could not start";
    problem += error ? std::string(": ") + error : std::string(".");
    std::free(error);
    Answer([problem](VoiceListener &l) { l.VoiceUnavailable(problem); });
    return;
  }
  std::free(error);
  bool voiced = false;
  if (char **modules = spd_list_modules(made)) {
    for (char **m = modules; *m; ++m)
      voiced = voiced || std::string(*m) != "dummy";
    free_spd_modules(modules);
  }
  if (!voiced) {
    spd_close(made);
    Answer([](VoiceListener &l) { l.VoiceUnavailable(kNoVoice); });
    return;
  }
  connection = made;
  connection->callback_end = OnEvent;
  connection->callback_cancel = OnEvent;
  spd_set_notification_on(connection, SPD_END);
  spd_set_notification_on(connection, SPD_CANCEL);
  {
    const std::lock_guard<std::mutex> guard(linesLock);
    lines[static_cast<size_t>(spd_get_client_id(connection))] = weak_from_this();
  }
  Answer([](VoiceListener &l) { l.VoiceReady(); });
}

void SpeechdVoice::Line::Close() {
  if (!connection)
    return;
  CancelOwn();
  {
    const std::lock_guard<std::mutex> guard(linesLock);
    lines.erase(static_cast<size_t>(spd_get_client_id(connection)));
  }
  // Closing joins the client library's reader thread: no event of this connection comes after.
  spd_close(connection);
  connection = nullptr;
}

// Cancels this client's messages, spoken and waiting, and takes back a pause of its own, so
// nothing of ours is left held in the daemon.
void SpeechdVoice::Line::CancelOwn() {
  {
    const std::lock_guard<std::mutex> guard(messagesLock);
    utteranceOf.clear();
    early.clear();
  }
  if (!connection)
    return;
  spd_cancel(connection);
  if (paused) {
    spd_resume(connection);
    paused = false;
  }
}

void SpeechdVoice::Line::Say(int utterance, const std::string &text) {
  if (!connection)
    return;
  CancelOwn();
  const int message = failed ? -1 : spd_say(connection, kJokePriority, text.c_str());
  if (message < 0) {
    failed = true;
    Answer([utterance](VoiceListener &l) {
      l.VoiceFailed(utterance, "the speech dispatcher did not take the joke");
    });
    return;
  }
  std::optional<SPDNotificationType> came;
  {
    const std::lock_guard<std::mutex> guard(messagesLock);
    const auto it = early.find(message);
    if (it != early.end())
      came = it->second;
    else
      utteranceOf[message] = utterance;
    early.clear();
  }
  if (came)
    Answer([utterance](VoiceListener &l) { l.VoiceFinished(utterance); });
}

// On the client library's reader thread. A message of ours cancelled by another client's speech
// (a screen reader's) ends the joke as its end does: the hold is over and the user has moved on.
void SpeechdVoice::Line::Event(int message, SPDNotificationType type) {
  int utterance = 0;
  {
    const std::lock_guard<std::mutex> guard(messagesLock);
    const auto it = utteranceOf.find(message);
    if (it == utteranceOf.end()) {
      early[message] = type;
      return;
    }
    utterance = it->second;
    utteranceOf.erase(it);
  }
  Answer([utterance](VoiceListener &l) { l.VoiceFinished(utterance); });
}

SpeechdVoice::SpeechdVoice(Post post) : line_(std::make_shared<Line>()) {
  line_->post = std::move(post);
  std::thread([line = line_] { line->Run(); }).detach();
}

SpeechdVoice::~SpeechdVoice() {
  {
    const std::lock_guard<std::mutex> guard(line_->postLock);
    line_->post = nullptr;
  }
  std::unique_lock<std::mutex> guard(line_->jobsLock);
  line_->quit = true;
  line_->jobsChanged.notify_all();
  // The thread cancels what is ours, takes back our pause and closes the connection. One still
  // inside spd_open2 keeps its own share of the line and ends when the daemon lets it go.
  line_->jobsChanged.wait_for(guard, kJoinTime, [this] { return line_->done; });
}

bool SpeechdVoice::Installed() {
  char *error = nullptr;
  SPDConnectionAddress *address = spd_get_default_address(&error);
  std::free(error);
  const bool socket =
      address && address->method == SPD_METHOD_UNIX_SOCKET && IsSocket(address->unix_socket_name);
  if (address)
    SPDConnectionAddress__free(address);
  return socket || OnPath("speech-dispatcher");
}

void SpeechdVoice::SetListener(VoiceListener *listener) { line_->listener = listener; }

void SpeechdVoice::Probe() {
  if (!Installed())
    line_->Answer([](VoiceListener &l) {
      l.VoiceUnavailable("No speech engine: install speech-dispatcher-espeak-ng.");
    });
}

namespace {

void Queue(SpeechdVoice::Line &line, std::function<void(SpeechdVoice::Line &)> job) {
  const std::lock_guard<std::mutex> guard(line.jobsLock);
  line.jobs.push_back(std::move(job));
  line.jobsChanged.notify_all();
}

} // namespace

void SpeechdVoice::Start() {
  Queue(*line_, [](Line &l) { l.Make(); });
}

void SpeechdVoice::Say(int utterance, const std::string &text) {
  Queue(*line_, [utterance, text](Line &l) { l.Say(utterance, text); });
}

void SpeechdVoice::Stop() {
  Queue(*line_, [](Line &l) { l.CancelOwn(); });
}

void SpeechdVoice::Pause() {
  Queue(*line_, [](Line &l) {
    if (l.connection && !l.paused && spd_pause(l.connection) == 0)
      l.paused = true;
  });
}

void SpeechdVoice::Resume() {
  Queue(*line_, [](Line &l) {
    if (l.connection && l.paused) {
      spd_resume(l.connection);
      l.paused = false;
    }
  });
}

} // namespace quibbix
