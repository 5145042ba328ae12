// Every label and button of every window reads at a contrast of at least 4.5:1, under a light
// and under a dark desktop palette: where the design sets one of a control's two colours, the
// other is chosen to go with it.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qt/windows/about_window.h"
#include "qt/windows/splash_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines define them.
double Luminance(const QColor &colour) {
  auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

double Contrast(const QColor &a, const QColor &b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour behind a widget: its own when it paints its background, else that of the nearest
// widget under it that does; a button's face.
QColor Behind(const QWidget *widget) {
  if (qobject_cast<const QAbstractButton *>(widget))
    return widget->palette().color(QPalette::Button);
  for (const QWidget *w = widget; w; w = w->parentWidget())
    if (w->autoFillBackground() || w->isWindow())
      return w->palette().color(w->backgroundRole());
  return widget->palette().color(QPalette::Window);
}

QColor TextColour(const QWidget *widget) {
  return widget->palette().color(qobject_cast<const QAbstractButton *>(widget)
                                     ? QPalette::ButtonText
                                     : widget->foregroundRole());
}

// Every label and button of window whose text is too faint.
std::vector<std::string> Faint(const QWidget *window) {
  std::vector<std::string> faint;
  std::vector<const QWidget *> widgets;
  for (const QLabel *label : window->findChildren<QLabel *>())
    if (!label->text().trimmed().isEmpty())
      widgets.push_back(label);
  for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
    widgets.push_back(button);
  for (const QWidget *widget : widgets) {
    const double ratio = Contrast(TextColour(widget), Behind(widget));
    if (ratio < 4.5)
      faint.push_back(widget->objectName().toStdString() + " " + std::to_string(ratio));
  }
  return faint;
}

// A dark desktop palette of the kind a dark GTK theme gives.
QPalette DarkPalette() {
  QPalette dark;
  const QColor window(53, 53, 53), base(36, 36, 36), text(238, 238, 236);
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, window);
    dark.setColor(group, QPalette::WindowText, text);
    dark.setColor(group, QPalette::Base, base);
    dark.setColor(group, QPalette::AlternateBase, window);
    dark.setColor(group, QPalette::Text, text);
    dark.setColor(group, QPalette::Button, window);
    dark.setColor(group, QPalette::ButtonText, text);
    dark.setColor(group, QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(group, QPalette::HighlightedText, Qt::white);
    dark.setColor(group, QPalette::Light, QColor(80, 80, 80));
    dark.setColor(group, QPalette::Midlight, QColor(66, 66, 66));
    dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
    dark.setColor(group, QPalette::Dark, QColor(30, 30, 30));
    dark.setColor(group, QPalette::Shadow, Qt::black);
    dark.setColor(group, QPalette::ToolTipBase, window);
    dark.setColor(group, QPalette::ToolTipText, text);
    dark.setColor(group, QPalette::PlaceholderText, QColor(150, 150, 150));
  }
  return dark;
}

QPalette LightPalette() {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  return fusion->standardPalette();
}

class ContrastTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QApplication::setPalette(GetParam() ? DarkPalette() : LightPalette());
  }
  void TearDown() override { QApplication::setPalette(saved_); }
  QPalette saved_;
};

TEST_P(ContrastTest, EveryLabelAndButtonReads) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(Faint(&rig.Window()), std::vector<std::string>{}) << "main window";
  rig.Click("randomButton"); // a yellow mode button
  EXPECT_EQ(Faint(&rig.Window()), std::vector<std::string>{}) << "random mode";

  bool seen = false;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              seen = true;
              EXPECT_EQ(Faint(settings), std::vector<std::string>{}) << "settings window";
              settings->findChild<QPushButton *>("exitSettingsButton")->click();
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(seen);

  SplashWindow splash;
  EXPECT_EQ(Faint(&splash), std::vector<std::string>{}) << "splash";
  AboutWindow about;
  EXPECT_EQ(Faint(&about), std::vector<std::string>{}) << "About";
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

// A theme whose text is a mid grey, 3.4:1 on white: readable enough on the theme's own white, but
// not where the design sets a light back colour of its own, so there the grey is replaced.
TEST(ContrastRuleTest, AFaintThemeTextIsReplacedOnTheDesignsBackColours) {
  const QPalette saved = QApplication::palette();
  QPalette faint = LightPalette();
  const QColor grey(140, 140, 140);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    faint.setColor(role, grey);
  faint.setColor(QPalette::HighlightedText, Qt::white);
  faint.setColor(QPalette::Base, Qt::white);
  ASSERT_NEAR(Contrast(grey, Qt::white), 3.4, 0.05);
  QApplication::setPalette(faint);
  {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    rig.Click("randomButton"); // yellow, 3.1:1 under the grey
    const QWidget *random = rig.Find("randomButton");
    EXPECT_GE(Contrast(TextColour(random), Behind(random)), 4.5);
    bool seen = false;
    WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
              [&](QWidget *settings) {
                seen = true;
                for (const char *name : {"readingTimeValue", "baseDelayValue"}) {
                  const QWidget *label = settings->findChild<QLabel *>(name);
                  ASSERT_NE(label, nullptr) << name;
                  EXPECT_GE(Contrast(TextColour(label), Behind(label)), 4.5) << name;
                }
                settings->findChild<QPushButton *>("exitSettingsButton")->click();
              });
    rig.Click("settingsButton");
    EXPECT_TRUE(seen);
  }
  QApplication::setPalette(saved);
}

} // namespace
} // namespace quibbix
