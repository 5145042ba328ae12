// The settings window's widgets at their design places, bound to a Settings engine.

#include "windows/form2.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "windows/tab_order.h"

namespace quibbix {

namespace {

const FontSpec kBannerFont{"Verdana", 12, true, false, false};

// The value labels: single border, centred, on a light system colour.
LabelLook ValueLook(Colour back) {
  // The caption and the text colour stay at LabelLook's defaults; only the background differs
  // between callers.
  LabelLook look;
  look.border = BorderStyle::FixedSingle;
  look.back = back;
  look.alignment = Qt::AlignCenter;
  // A value stays on one line, as its box is small: 735 twips wide for a colour.
  look.wrap = false;
  return look;
}

// The position is relative to the parent, so nested frames add up: Label16 at 360, 360 in a frame
// at 360, 240 within Frame1 at 120, 120 lies 840 across and 720 down in the window. The parent
// also owns the label and deletes it.
QLabel *NewLabel(QWidget *parent, const char *name, const QRect &twips) {
  auto *label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  return label;
}

// The caption is fixed text set on the widget directly, since the group boxes are not bound to any
// control of the engine.
QGroupBox *NewFrame(QWidget *parent, const char *name, const char *caption, const QRect &twips) {
  auto *frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QLatin1String(name));
  frame->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  return frame;
}

QScrollBar *NewScrollBar(QWidget *parent, const char *name, const QRect &twips,
                         const QString &role) {
  auto *bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(QLatin1String(name));
  bar->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  // A scroll bar shows no text of its own, so without this name a screen reader could not tell one
  // from another.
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
  button->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  // Qt makes buttons in a dialog auto-default, and Enter pressed on a scroll bar would then click
  // one of them.
  button->setAutoDefault(false);
  return button;
}

} // namespace

// The controls come from settings, while gate serves only to give the binder its gate and is not
// kept. Both settings and whatever GateOf refers to are used by the bindings, so they are expected
// to outlive the window.
Form2::Form2(Settings &settings, Reader &gate, QWidget *parent)
    : QDialog(parent), settings_(settings), binder_(GateOf(gate)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Quibbix Settings"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // There is no menu bar here, so the design geometry is used as it is, without the shift Form1
  // makes.
  setFixedSize(kClientGeometry.size());
  setGeometry(kClientGeometry);

  auto *frame1 = new QFrame(this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame1->setGeometry(TwipsRect(120, 120, 6375, 5055));

  BuildDelayFrame(frame1);
  BuildColourFrame(frame1, false);
  BuildColourFrame(frame1, true);
  BuildFontFrame(frame1);

  // Kept in a member because keyPressEvent clicks it for Escape.
  exitButton_ = NewButton(frame1, "cmdExitSettings", {360, 4080, 2415, 735});
  binder_.BindButton(settings.cmdExitSettings, exitButton_, "Exit");

  LabelLook banner;
  banner.caption = "Quibbix\nVer 0.1";
  banner.font = kBannerFont;
  banner.border = BorderStyle::FixedSingle;
  banner.fore = Rgb(0, 255, 0);
  banner.back = Rgb(0, 0, 0);
  banner.alignment = Qt::AlignCenter;
  QLabel *label8 = NewLabel(frame1, "Label8", {2880, 4080, 3255, 735});
  label8->setAccessibleDescription(QStringLiteral("Banner"));
  binder_.BindLabel(settings.Label8, label8, banner);

  // Group by group, in the order the groups are read: delays, text colour, background colour,
  // font, then Exit.
  SetTabOrder(frame1,
              {"HScroll4", "HScroll8", "cmdDefaultTimeDelay", "HScroll1", "HScroll2", "HScroll3",
               "HScroll7", "HScroll6", "HScroll5", "cmdFont", "cmdExitSettings"});
}

// Two columns, each a value label above its scroll bar: Label7 with HScroll4 and Label15 with
// HScroll8. Label16 spans both, from 360 to 2175, which is where the right column ends (1320 +
// 855). No range or value is set here; the widgets go to the binder as they are made.
void Form2::BuildDelayFrame(QWidget *frame1) {
  QGroupBox *frame = NewFrame(frame1, "Frame3Delay", "TimeDelay", {360, 240, 2415, 2415});
  QLabel *label16 = NewLabel(frame, "Label16", {360, 360, 1815, 375});
  label16->setAccessibleDescription(QStringLiteral("Reading time"));
  binder_.BindLabel(settings_.Label16, label16, ValueLook(kSystemHighlightText));
  QLabel *label7 = NewLabel(frame, "Label7", {360, 840, 855, 375});
  label7->setAccessibleDescription(QStringLiteral("Base delay"));
  binder_.BindLabel(settings_.Label7, label7, ValueLook(kSystemTitleBarText));
  QLabel *label15 = NewLabel(frame, "Label15", {1320, 840, 855, 375});
  label15->setAccessibleDescription(QStringLiteral("Delay per character"));
  binder_.BindLabel(settings_.Label15, label15, ValueLook(kSystemTitleBarText));
  binder_.BindScrollBar(settings_.HScroll4, NewScrollBar(frame, "HScroll4", {360, 1320, 855, 375},
                                                         QStringLiteral("Base delay")));
  binder_.BindScrollBar(settings_.HScroll8, NewScrollBar(frame, "HScroll8", {1320, 1320, 855, 375},
                                                         QStringLiteral("Delay per character")));
  binder_.BindButton(settings_.cmdDefaultTimeDelay,
                     NewButton(frame, "cmdDefaultTimeDelay", {360, 1920, 1815, 375}), "Default");
}

// Builds either colour group from the same layout: Font Color when background is false, Background
// Color when it is true. The constructor calls it once for each.
void Form2::BuildColourFrame(QWidget *frame1, bool background) {
  struct Row {
    const char *captionName;
    const char *caption;
    ScrollBar Settings::*bar;
    const char *barName;
    Label Settings::*value;
    const char *valueName;
  };
  const Row textRows[] = {
      {"Label1", "Red", &Settings::HScroll1, "HScroll1", &Settings::Label2, "Label2"},
      {"Label3", "Green", &Settings::HScroll2, "HScroll2", &Settings::Label4, "Label4"},
      {"Label5", "Blue", &Settings::HScroll3, "HScroll3", &Settings::Label6, "Label6"},
  };
  // The numbering runs downwards here, with red on HScroll7 and blue on HScroll5, unlike the text
  // rows. Each bar must stay beside its own value label, and the names must match those in the tab
  // order.
  const Row backRows[] = {
      {"Label14", "Red", &Settings::HScroll7, "HScroll7", &Settings::Label13, "Label13"},
      {"Label12", "Green", &Settings::HScroll6, "HScroll6", &Settings::Label11, "Label11"},
      {"Label10", "Blue", &Settings::HScroll5, "HScroll5", &Settings::Label9, "Label9"},
  };
  QGroupBox *frame = background
                         ? NewFrame(frame1, "Frame4", "Background Color", {2880, 2160, 3255, 1815})
                         : NewFrame(frame1, "Frame2", "Font Color", {2880, 240, 3255, 1815});
  const QString group = background ? QStringLiteral("Background ") : QStringLiteral("Text ");
  const int tops[] = {240, 720, 1200};
  // The count must match both row tables and tops. Rows are 480 twips apart and 375 high, leaving
  // 105 between them, and the last ends at 1575 within a frame 1815 high.
  for (int i = 0; i < 3; ++i) {
    const Row &row = background ? backRows[i] : textRows[i];
    QLabel *caption = NewLabel(frame, row.captionName, {120, tops[i], 615, 375});
    caption->setText(QString::fromLatin1(row.caption));
    caption->setAlignment(Qt::AlignCenter);
    // Both groups have a Red, a Green and a Blue row, so the group's name goes in front: the
    // second frame's first row becomes "Background red". The scroll bar uses it as its name and
    // the value label as its description.
    const QString role = group + QString::fromLatin1(row.caption).toLower();
    QScrollBar *bar = NewScrollBar(frame, row.barName, {960, tops[i], 1215, 375}, role);
    // Ties the caption to its scroll bar for assistive technologies.
    caption->setBuddy(bar);
    binder_.BindScrollBar(settings_.*row.bar, bar);
    QLabel *value = NewLabel(frame, row.valueName, {2280, tops[i], 735, 375});
    value->setAccessibleDescription(role);
    binder_.BindLabel(settings_.*row.value, value, ValueLook(kSystemTitleBarText));
  }
}

// The frame fits the 105 twip spacing of its neighbours: the delay frame above ends at 2655 and
// this one starts at 2880, ending at 3975 level with the background colours, before Exit at 4080.
void Form2::BuildFontFrame(QWidget *frame1) {
  QGroupBox *frame = NewFrame(frame1, "Frame3", "Font Face", {360, 2880, 2415, 1095});
  binder_.BindButton(settings_.cmdFont, NewButton(frame, "cmdFont", {240, 360, 1815, 615}),
                     "Change Font..");
}

void Form2::keyPressEvent(QKeyEvent *event) {
  // Escape leaves the window the way Exit does, so a paused countdown resumes.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Returning without the base class matters: QDialog would answer Escape by rejecting the
    // dialog, bypassing the button. A click on a disabled button does nothing, and Escape is still
    // used up then. Escape with a modifier held goes to QDialog instead.
    exitButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace quibbix
