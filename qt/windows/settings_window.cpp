// The settings window's widgets at their design places, bound to a Settings engine.

#include "qt/windows/settings_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

#include "qt/access/assistive.h"
#include "qt/access/focus_ring.h"
#include "qt/widgets/caption_label.h"
#include "qt/windows/fixed_frame.h"
#include "qt/windows/geometry.h"
#include "qt/windows/placement.h"
#include "qt/windows/tab_order.h"

namespace quibbix {

namespace {

const FontSpec kBannerFont{"Verdana", 12, true, false, false};

// The value labels: single border, centred, on a light system colour.
LabelLook ValueLook(Colour back) {
  LabelLook look;
  look.border = BorderStyle::FixedSingle;
  look.back = back;
  look.alignment = Qt::AlignCenter;
  look.wrap = false;
  return look;
}

CaptionLabel *NewLabel(QWidget *parent, const char *name, const QRect &twips) {
  auto *label = new CaptionLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(TwipsRect(twips));
  return label;
}

QGroupBox *NewFrame(QWidget *parent, const char *name, const char *caption, const QRect &twips) {
  auto *frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QLatin1String(name));
  frame->setGeometry(TwipsRect(twips));
  return frame;
}

// role names the bar for assistive technology, which says its value as unit does (%1 the value).
QScrollBar *NewScrollBar(QWidget *parent, const char *name, const QRect &twips, const QString &role,
                         const QString &unit) {
  auto *bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(QLatin1String(name));
  SpeakAsSlider(bar, unit);
  bar->setGeometry(TwipsRect(twips));
  bar->setAccessibleName(role);
  // Qt's scroll bars take no focus of their own; here they are the window's main controls, set
  // from the keyboard with the arrows, Page Up and Down, Home and End. Their keys are inverted
  // for scrolling a page; here Right and Up raise the value, the way the thumb moves.
  bar->setFocusPolicy(Qt::StrongFocus);
  bar->setInvertedControls(false);
  return bar;
}

QPushButton *NewButton(QWidget *parent, const char *name, const QRect &twips) {
  auto *button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(TwipsRect(twips));
  button->setAutoDefault(false);
  return button;
}

} // namespace

SettingsWindow::SettingsWindow(Settings &settings, Reader &gate, QWidget *parent)
    : QDialog(parent), settings_(settings), binder_(GateOf(gate)) {
  setObjectName(QStringLiteral("settingsWindow"));
  setWindowTitle(QStringLiteral("Quibbix Settings"));
  setWindowFlags(Qt::Dialog | kFixedFrame);
  setFixedSize(kClientGeometry.size());
  setGeometry(kClientGeometry);
  KeepOnScreen(this);
  // A window manager may tell the frame only after the window has shown.
  OnFrameChange(this, [this] { KeepOnScreen(this); });

  auto *content = new QFrame(this);
  content->setObjectName(QStringLiteral("settingsFrame"));
  content->setFrameStyle(QFrame::Box | QFrame::Sunken);
  content->setGeometry(TwipsRect(120, 120, 6375, 5055));

  BuildDelayFrame(content);
  BuildColourFrame(content, false);
  BuildColourFrame(content, true);
  BuildFontFrame(content);

  exitButton_ = NewButton(content, "exitSettingsButton", {360, 4080, 2415, 735});
  binder_.BindButton(settings.exitSettingsButton, exitButton_);

  LabelLook bannerLook;
  bannerLook.caption = "Quibbix\nVer 0.1";
  bannerLook.font = kBannerFont;
  bannerLook.border = BorderStyle::FixedSingle;
  bannerLook.fore = Rgb(0, 255, 0);
  bannerLook.back = Rgb(0, 0, 0);
  bannerLook.alignment = Qt::AlignCenter;
  CaptionLabel *banner = NewLabel(content, "banner", {2880, 4080, 3255, 735});
  banner->setAccessibleDescription(QStringLiteral("Banner"));
  binder_.BindLabel(settings.banner, banner, bannerLook);

  // Group by group, in the order the groups are read: delays, text colour, background colour,
  // font, then Exit.
  SetTabOrder(content, {"baseDelayBar", "perCharDelayBar", "defaultDelaysButton", "textRedBar",
                        "textGreenBar", "textBlueBar", "backRedBar", "backGreenBar", "backBlueBar",
                        "changeFontButton", "exitSettingsButton"});
  InstallFocusRing(this);
}

void SettingsWindow::BuildDelayFrame(QWidget *content) {
  QGroupBox *frame = NewFrame(content, "delayGroup", "TimeDelay", {360, 240, 2415, 2415});
  CaptionLabel *readingTime = NewLabel(frame, "readingTimeValue", {360, 360, 1815, 375});
  readingTime->setAccessibleDescription(QStringLiteral("Reading time"));
  // The reading time the bars make is news to one moving a bar, heard at a listener's pace.
  LabelLook readingTimeLook = ValueLook(kSystemHighlightText);
  readingTimeLook.announce = true;
  readingTimeLook.spokenPace = 1000;
  readingTimeLook.newsFormat = "Reading time %1 milliseconds";
  binder_.BindLabel(settings_.readingTimeValue, readingTime, readingTimeLook);
  CaptionLabel *baseDelay = NewLabel(frame, "baseDelayValue", {360, 840, 855, 375});
  baseDelay->setAccessibleDescription(QStringLiteral("Base delay"));
  binder_.BindLabel(settings_.baseDelayValue, baseDelay, ValueLook(kSystemTitleBarText));
  CaptionLabel *perCharDelay = NewLabel(frame, "perCharDelayValue", {1320, 840, 855, 375});
  perCharDelay->setAccessibleDescription(QStringLiteral("Delay per character"));
  binder_.BindLabel(settings_.perCharDelayValue, perCharDelay, ValueLook(kSystemTitleBarText));
  binder_.BindScrollBar(settings_.baseDelayBar,
                        NewScrollBar(frame, "baseDelayBar", {360, 1320, 855, 375},
                                     QStringLiteral("Base delay"),
                                     QStringLiteral("%1 milliseconds")));
  binder_.BindScrollBar(settings_.perCharDelayBar,
                        NewScrollBar(frame, "perCharDelayBar", {1320, 1320, 855, 375},
                                     QStringLiteral("Delay per character"),
                                     QStringLiteral("%1 milliseconds per character")));
  binder_.BindButton(settings_.defaultDelaysButton,
                     NewButton(frame, "defaultDelaysButton", {360, 1920, 1815, 375}));
}

void SettingsWindow::BuildColourFrame(QWidget *content, bool background) {
  struct Row {
    const char *captionName;
    const char *caption;
    ScrollBar Settings::*bar;
    const char *barName;
    Label Settings::*value;
    const char *valueName;
  };
  const Row textRows[] = {
      {"textRedCaption", "Red", &Settings::textRedBar, "textRedBar", &Settings::textRedValue,
       "textRedValue"},
      {"textGreenCaption", "Green", &Settings::textGreenBar, "textGreenBar",
       &Settings::textGreenValue, "textGreenValue"},
      {"textBlueCaption", "Blue", &Settings::textBlueBar, "textBlueBar", &Settings::textBlueValue,
       "textBlueValue"},
  };
  const Row backRows[] = {
      {"backRedCaption", "Red", &Settings::backRedBar, "backRedBar", &Settings::backRedValue,
       "backRedValue"},
      {"backGreenCaption", "Green", &Settings::backGreenBar, "backGreenBar",
       &Settings::backGreenValue, "backGreenValue"},
      {"backBlueCaption", "Blue", &Settings::backBlueBar, "backBlueBar", &Settings::backBlueValue,
       "backBlueValue"},
  };
  QGroupBox *frame =
      background ? NewFrame(content, "backColorGroup", "Background Color", {2880, 2160, 3255, 1815})
                 : NewFrame(content, "textColorGroup", "Font Color", {2880, 240, 3255, 1815});
  const QString group = background ? QStringLiteral("Background ") : QStringLiteral("Text ");
  const int tops[] = {240, 720, 1200};
  for (int i = 0; i < 3; ++i) {
    const Row &row = background ? backRows[i] : textRows[i];
    CaptionLabel *caption = NewLabel(frame, row.captionName, {120, tops[i], 615, 375});
    caption->setText(QString::fromLatin1(row.caption));
    caption->setAlignment(Qt::AlignCenter);
    const QString role = group + QString::fromLatin1(row.caption).toLower();
    QScrollBar *bar = NewScrollBar(frame, row.barName, {960, tops[i], 1215, 375}, role,
                                   QStringLiteral("%1 of 255"));
    binder_.BindScrollBar(settings_.*row.bar, bar);
    CaptionLabel *value = NewLabel(frame, row.valueName, {2280, tops[i], 735, 375});
    value->setAccessibleDescription(role);
    binder_.BindLabel(settings_.*row.value, value, ValueLook(kSystemTitleBarText));
  }
}

void SettingsWindow::BuildFontFrame(QWidget *content) {
  QGroupBox *frame = NewFrame(content, "fontGroup", "Font Face", {360, 2880, 2415, 1095});
  binder_.BindButton(settings_.changeFontButton,
                     NewButton(frame, "changeFontButton", {240, 360, 1815, 615}));
}

void SettingsWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  KeepOnScreen(this);
}

void SettingsWindow::reject() {
  // Escape and the close box leave the window the way Exit does: a mode that was on while the
  // window was open runs on, rather than staying on with nothing moving until Settings is opened
  // again.
  exitButton_->click();
  if (isVisible())
    QDialog::reject();
}

} // namespace quibbix
