#pragma once
// Turns a hang into a failure: while a guard lives, a watcher thread waits for it to go away and
// ends the test binary with a message when it lives longer than its bound. A call that blocks in
// the kernel (a FIFO read with no writer, say) can only be caught from another thread.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace quibbix {

class HangGuard {
public:
  HangGuard(std::chrono::seconds bound, std::string what)
      : what_(std::move(what)), watcher_([this, bound] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, bound, [this] { return finished_; })) {
            std::fprintf(stderr, "HANG: %s did not finish within %lld s\n", what_.c_str(),
                         static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::_Exit(3);
          }
        }) {}

  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
  }

  HangGuard(const HangGuard &) = delete;
  HangGuard &operator=(const HangGuard &) = delete;

private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_; // last: starts once everything it uses exists
};

} // namespace quibbix
