// The keyboard focus is plainly visible on every control of the main, settings and About
// windows, in their own colours and under a dark desktop theme: rendered before and after each
// Tab, the control that takes the focus looks clearly different. Following the focus makes no
// palette or style.

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qt/windows/about_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

void Activate(QWidget *window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// How the control looks in its window, whatever lies over it.
QImage Look(QWidget *control) {
  QWidget *window = control->window();
  return window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size())).toImage();
}

// Pixels that differ by at least a quarter of the colour range in some component.
int VisiblyChanged(const QImage &before, const QImage &after) {
  if (before.size() != after.size())
    return -1;
  int changed = 0;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
      changed += std::abs(a.red() - b.red()) >= 64 || std::abs(a.green() - b.green()) >= 64 ||
                 std::abs(a.blue() - b.blue()) >= 64;
    }
  }
  return changed;
}

// Counts palette and style changes anywhere in the program.
struct RestyleCounter : QObject {
  int count = 0;
  RestyleCounter() { qApp->installEventFilter(this); }
  ~RestyleCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override {
    count += event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
    return false;
  }
};

// A ring two pixels wide round a control's edge has about 4 * (width + height) pixels; showing
// the focus must change three in four of them. Qt's own one-pixel outline changes half as many.
int RingPixels(const QWidget *control) { return 3 * (control->width() + control->height()); }

// Gives control the keyboard focus and waits until the program agrees. On a busy machine the
// platform may hand a window's activation over late, after the test has moved on to another
// window, and the keyboard then has to be taken back.
bool Hold(QWidget *window, QWidget *control) {
  return QTest::qWaitFor(
      [&] {
        if (QApplication::activeWindow() != window)
          window->activateWindow();
        else if (QApplication::focusWidget() != control)
          control->setFocus(Qt::TabFocusReason);
        return QApplication::activeWindow() == window && QApplication::focusWidget() == control;
      },
      5000);
}

// Tabs once round the window from first; each control that takes the focus must show it.
void ExpectEveryTabVisible(QWidget *window, QWidget *first, std::size_t controls) {
  Activate(window);
  RestyleCounter restyles;
  std::size_t seen = 0;
  QWidget *focus = first;
  do {
    QWidget *next = focus->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible())
      next = next->nextInFocusChain();
    ASSERT_TRUE(Hold(window, focus)) << focus->objectName().toStdString();
    const QImage before = Look(next);
    QTest::keyClick(focus, Qt::Key_Tab);
    // Tab moved the window's focus; the window then has the keyboard, as a user's window would.
    ASSERT_EQ(window->focusWidget(), next) << next->objectName().toStdString();
    ASSERT_TRUE(Hold(window, next)) << next->objectName().toStdString();
    const QImage after = Look(next);
    EXPECT_GE(VisiblyChanged(before, after), RingPixels(next))
        << next->objectName().toStdString() << " shows the focus faintly or not at all";
    focus = next;
    ++seen;
  } while (focus != first && seen < 40);
  EXPECT_EQ(seen, controls) << "Tab came back after " << seen;
  EXPECT_EQ(restyles.count, 0) << "following the focus made palettes or styles";
}

void ExpectFocusVisibleEverywhere() {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  ExpectEveryTabVisible(&rig.Window(), rig.Find("fileList"), 12);
  // A mode button in its yellow, too.
  rig.Click("randomButton");
  ExpectEveryTabVisible(&rig.Window(), rig.Find("fileList"), 12);

  bool ran = false;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&ran](QWidget *settings) {
              ran = true;
              ExpectEveryTabVisible(settings, settings->findChild<QWidget *>("baseDelayBar"), 11);
              settings->findChild<QPushButton *>("exitSettingsButton")->click();
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);

  // The About window has one control: compare it with the focus and without.
  AboutWindow about;
  about.show();
  Activate(&about);
  QWidget *ok = about.findChild<QWidget *>("okButton");
  ok->setFocus(Qt::TabFocusReason);
  const QImage focused = Look(ok);
  ok->clearFocus();
  EXPECT_GE(VisiblyChanged(Look(ok), focused), RingPixels(ok));
}

TEST(FocusRingTest, EveryControlShowsTheFocus) { ExpectFocusVisibleEverywhere(); }

TEST(FocusRingTest, EveryControlShowsTheFocusUnderADarkTheme) {
  const QPalette light = QApplication::palette();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
  dark.setColor(QPalette::Text, QColor(220, 220, 220));
  dark.setColor(QPalette::Button, QColor(60, 60, 60));
  dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
  dark.setColor(QPalette::Highlight, QColor(40, 80, 140));
  dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  QApplication::setPalette(dark);
  ExpectFocusVisibleEverywhere();
  QApplication::setPalette(light);
}

} // namespace
} // namespace quibbix
