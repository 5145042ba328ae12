#pragma once
// What both window programs of the benchmark share: telling the runner when a window is first
// on screen, and the process's CPU time.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

#include "bench/harness.h"

namespace quibbix::bench {

// CPU seconds of the whole process so far, user and system, every thread.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs then once the window is exposed and its first paint, done while the expose event is
// handled, is over.
class WhenShown : public QObject {
public:
  WhenShown(QWidget &window, std::function<void()> then) : then_(std::move(then)) {
    window.windowHandle()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!done_ && event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
      done_ = true;
      QTimer::singleShot(0, this, then_);
    }
    return false;
  }

private:
  std::function<void()> then_;
  bool done_ = false;
};

// How long a start-up run stays after its window shows, before it quits.
constexpr int kStartupSettleMs = 300;

inline void ReportShown() {
  std::printf("shown %.9f\n", Now());
  std::fflush(stdout);
}

inline void ReportCpu(double cpu, double wall) {
  std::printf("cpu %.6f %.6f\n", cpu, wall);
  std::fflush(stdout);
}

} // namespace quibbix::bench
