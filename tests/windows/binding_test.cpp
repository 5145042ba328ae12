// The binding on its own controls: mirroring never runs a handler a second time, user actions
// run it exactly once, and labels show text as written with the look the control asks for.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "engine/model.h"
#include "qt/binding/binding.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/pick_list.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

class BindingTest : public ::testing::Test {
protected:
  EventSink Sink() {
    return [this](const std::function<void()> &event) { return gate.Deliver(event); };
  }
  EventGate gate{[] {}};
};

TEST_F(BindingTest, ListClicksRunOncePerPickAndNeverForMirroredChanges) {
  ListBox model;
  std::vector<int> clicks;
  model.SetClickHandler([&] { clicks.push_back(model.ListIndex()); });
  PickList widget;
  widget.resize(120, 200);
  Binder binder(Sink()); // after the controls, which must outlive it
  binder.BindList(model, &widget);
  widget.show();
  for (const char *row : {"a", "b", "c", "d"})
    model.AddItem(row);
  ASSERT_EQ(widget.count(), 4);

  model.SetListIndex(1); // from code: the model runs the click, the widget only follows
  EXPECT_EQ(widget.currentRow(), 1);
  EXPECT_EQ(clicks, (std::vector<int>{1}));

  auto press = [&](int row) {
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier,
                      widget.RowRect(row).center());
  };
  press(2);
  press(2); // the current row again is still a click
  QTest::keyClick(&widget, Qt::Key_Down);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(model.ListIndex(), 3);

  // Other buttons choose nothing, and the widget keeps showing the engine's row.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
    QTest::mouseClick(widget.viewport(), button, Qt::NoModifier, widget.RowRect(0).center());
  EXPECT_EQ(clicks.size(), 4u);
  EXPECT_EQ(widget.currentRow(), 3);

  model.Clear(); // clearing the widget must not report a pick
  EXPECT_EQ(widget.count(), 0);
  EXPECT_EQ(clicks.size(), 4u);
  model.AddItem("again");
  EXPECT_EQ(widget.count(), 1);
  EXPECT_EQ(widget.currentRow(), -1);

  // Tabbing into a list without a current row picks nothing.
  widget.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  widget.clearFocus();
  widget.setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(widget.hasFocus());
  EXPECT_EQ(clicks.size(), 4u);
  EXPECT_EQ(widget.currentRow(), -1);
}

TEST_F(BindingTest, ScrollBarRunsItsHandlerOncePerChange) {
  ScrollBar model(0, 255, 0);
  std::vector<int> changes;
  model.SetChangeHandler([&] { changes.push_back(model.Value()); });
  QScrollBar widget(Qt::Horizontal);
  Binder binder(Sink()); // after the controls, which must outlive it
  binder.BindScrollBar(model, &widget);
  EXPECT_EQ(widget.maximum(), 255);

  model.SetValue(84);
  EXPECT_EQ(widget.value(), 84);
  widget.triggerAction(QAbstractSlider::SliderSingleStepAdd); // as an arrow click does
  widget.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(changes, (std::vector<int>{84, 85, 255}));
  EXPECT_EQ(model.Value(), 255);
}

TEST_F(BindingTest, LabelShowsPlainTextAndTheLookItIsGiven) {
  Label model;
  CaptionLabel widget;
  LabelLook design;
  design.caption = "design";
  design.font = {"Arial", 9, false, false, false};
  Binder binder(Sink()); // after the controls, which must outlive it
  binder.BindLabel(model, &widget, design);
  EXPECT_EQ(widget.text(), "design") << "no caption set yet: the design caption shows";
  EXPECT_EQ(widget.frameShape(), QFrame::NoFrame);
  EXPECT_FALSE(widget.autoFillBackground());

  model.SetCaption("<b>x</b> &amp; &x");
  EXPECT_EQ(widget.text(), "<b>x</b> &amp; &x");
  EXPECT_EQ(widget.textFormat(), Qt::PlainText);
  model.SetCaption("");
  EXPECT_EQ(widget.text(), "");

  model.SetBorder(BorderStyle::FixedSingle);
  EXPECT_EQ(widget.frameShape(), QFrame::Box);
  model.SetBackColor(Rgb(0, 0, 84));
  model.SetForeColor(Rgb(254, 254, 254));
  EXPECT_TRUE(widget.autoFillBackground());
  EXPECT_EQ(RoleColour(&widget, QPalette::Window), Rgb(0, 0, 84));
  EXPECT_EQ(RoleColour(&widget, QPalette::WindowText), Rgb(254, 254, 254));
  model.SetBackColor(kSystemHighlightText);
  EXPECT_EQ(widget.palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::HighlightedText));

  model.SetFont({"Verdana", 36, true, false, true});
  EXPECT_EQ(widget.font().pixelSize(), 48) << "points at 96 dots per inch";
  EXPECT_TRUE(widget.font().bold());
  EXPECT_FALSE(widget.font().italic());
  EXPECT_TRUE(widget.font().strikeOut());
  // The other way round, so no style can stand in for another.
  model.SetFont({"Verdana", 36, false, true, false});
  EXPECT_FALSE(widget.font().bold());
  EXPECT_TRUE(widget.font().italic());
  EXPECT_FALSE(widget.font().strikeOut());
}

TEST_F(BindingTest, TimerRunsWhileEnabledWithAnInterval) {
  Timer model;
  int ticks = 0;
  model.SetTickHandler([&] { ++ticks; });
  QTimer timer;
  Binder binder(Sink()); // after the controls, which must outlive it
  binder.BindTimer(model, &timer, true);
  EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
  model.SetEnabled(true);
  EXPECT_FALSE(timer.isActive()) << "an interval of 0 never ticks";
  model.SetInterval(1);
  EXPECT_TRUE(timer.isActive());
  // Waits for the tick, not for a time: a busy machine may not run this process for a while.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 20000));
  model.SetEnabled(false);
  EXPECT_FALSE(timer.isActive());
}

TEST_F(BindingTest, NothingReachesTheEngineAfterTheProgramEnded) {
  Button model;
  model.SetCaption("&Next Line");
  int clicks = 0;
  Command command([&] { ++clicks; });
  model.SetCommand(&command);
  QPushButton widget;
  Binder binder(Sink()); // after the controls, which must outlive it
  binder.BindButton(model, &widget);
  EXPECT_EQ(widget.text(), "&Next Line");
  EXPECT_EQ(widget.accessibleName(), "Next Line");
  widget.click();
  gate.Deliver([&] { gate.EndProgram(); });
  widget.click();
  EXPECT_EQ(clicks, 1);
}

TEST(WindowTitleTest, PlaceholderTextIsShownAsWritten) {
  QWidget window;
  window.setWindowTitle(PlainWindowTitle("Quibbix  [a[*]b [*][*].txt]  "));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowHandle()->title(), "Quibbix  [a[*]b [*][*].txt]  ");
}

} // namespace
} // namespace quibbix
