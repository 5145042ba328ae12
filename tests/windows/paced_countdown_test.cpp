// The countdown at the display's pace: captions written by timer ticks reach the screen once a
// frame without losing the last one, the countdown timer ticks at the frame pace and exactly when
// due, and the main window still advances on the first tick whose CountDown is below 1.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model.h"
#include "engine/reader.h"
#include "platform/posix/clock_random.h"
#include "qt/binding/binding.h"
#include "qt/widgets/caption_label.h"
#include "qt/windows/main_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

TEST(PacedInterval, FramePaceUntilNearThenExactlyWhenDueThenTheTimersOwn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double left;
    int expected;
  } cases[] = {
      {5000, kFramePeriodMs},
      {kFramePeriodMs + 0.5, kFramePeriodMs},
      {kFramePeriodMs, kFramePeriodMs},
      {7.2, 8},
      {0.3, 1},
      {0, 1},
      {-40, 1},
      {nan, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(PacedInterval(1, c.left), c.expected) << c.left;
  EXPECT_EQ(PacedInterval(100, 5000), 100) << "never faster than the timer's own interval";
}

TEST(PacedCaptions, TicksShowTheLatestCaptionOnceAFrameAndLoseNone) {
  EventGate gate{[] {}};
  Label label;
  Timer model;
  CaptionLabel widget;
  QTimer timer;
  Binder binder([&](const std::function<void()> &event) { return gate.Deliver(event); });
  binder.BindLabel(label, &widget, LabelLook{});
  binder.BindTimer(model, &timer, true);

  // Each tick writes three captions; the fifth and the sixth stop the timer with their caption
  // unshown.
  int ticks = 0;
  QStringList seenAtTicks;
  model.SetTickHandler([&] {
    seenAtTicks << widget.text();
    ++ticks;
    for (const char *step : {"a", "b", "c"})
      label.SetCaption(std::to_string(ticks) + step);
    EXPECT_EQ(widget.text(), seenAtTicks.back()) << "nothing shows while the tick runs";
    if (ticks >= 5)
      model.SetEnabled(false);
  });
  model.SetInterval(1);
  model.SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.text() == "5c"; }))
      << "the last caption never showed: " << widget.text().toStdString();
  EXPECT_EQ(ticks, 5);
  for (const QString &seen : seenAtTicks)
    EXPECT_TRUE(seen.isEmpty() || seen.endsWith('c')) << "a caption between two others showed";

  // A caption written outside a tick shows at once, and no frame brings an older one back.
  model.SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 6; }));
  label.SetCaption("typed");
  EXPECT_EQ(widget.text(), "typed");
  QTest::qWait(3 * kFramePeriodMs);
  EXPECT_EQ(widget.text(), "typed");
}

TEST(PacedCountdown, AdvancesOnTheFirstTickBelowOneThroughTheRealWindow) {
  // The real clock, so the paced timer meets real deadlines.
  RealClockRig rig;
  rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "One", "Two", "Three"}));
  rig.tree.File("jokes/b.txt", WindowRig::Entries({"Beta", "Uno", "Dos"}));
  ASSERT_TRUE(rig.Start());
  SharedState &shared = rig.shared;
  Reader &reader = rig.reader;
  MainWindow &form = rig.form;

  // Short reading times, so a few advances come quickly.
  shared.BaseDelay = 40;
  shared.PerCharDelay = 0;
  struct Tick {
    int countDown;
    bool advanced;
  };
  std::vector<Tick> ticks;
  float start = 0;
  auto *timer3 = form.findChild<QTimer *>("countdownTimer");
  ASSERT_NE(timer3, nullptr);
  // Connected after the binding, so it sees each tick once it is done.
  QObject::connect(timer3, &QTimer::timeout, &form, [&] {
    ticks.push_back({shared.CountDown, shared.StartTime != start});
    start = shared.StartTime;
  });
  form.findChild<QPushButton *>("randomButton")->click();
  start = shared.StartTime;
  const auto advances = [&] {
    int n = 0;
    for (const Tick &t : ticks)
      n += t.advanced;
    return n;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return advances() >= 4; }, 10000));

  for (std::size_t i = 0; i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i].advanced, ticks[i].countDown < 1)
        << "tick " << i << " with CountDown " << ticks[i].countDown;
  // Far fewer ticks than milliseconds: the timer ran at the frame pace between deadlines.
  EXPECT_LT(ticks.size(), 4u * 40u);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return form.findChild<QLabel *>("timingLine")->text() ==
           QString::fromStdString(reader.timingLine.Caption());
  })) << "the timing line never caught up with the engine";
}

} // namespace
} // namespace quibbix
