// The main window's widgets at their design places, bound to the reader's controls.

#include "windows/form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <vector>

#include "windows/tab_order.h"

namespace quibbix {

namespace {

const FontSpec kTitleFont{"Arial", 11.25, true, false, false};
const FontSpec kPanelFont{"Arial", 12, true, false, false};
const FontSpec kMarkerFont{"Arial", 8.25, false, false, false};
const FontSpec kStatusFont{"Arial", 9, false, false, false};

// One row of kLabels. The row is constant data made before a Reader exists, so it names its
// control by pointer to member, and BuildLabels applies that pointer to the reader the window was
// given.
struct LabelPlace {
  Label Reader::*label;
  const char *name;
  QRect twips;
  const char *caption;
  // A reference to one of the fonts above, which must therefore be defined before the table and
  // last as long as it does. BuildLabels copies the font into each label's look.
  const FontSpec &font;
  bool border;
  bool transparent;
  const char *role;
};

// Label1 comes before Label12, Label11 and Label10, which lie over its lower edge and must be
// drawn above it.
const std::array<LabelPlace, 12> kLabels{{
    {&Reader::Label7, "Label7", {120, 120, 11295, 375}, "", kTitleFont, true, false, "Title"},
    {&Reader::Label1, "Label1", {120, 600, 11295, 5895}, "", kPanelFont, true, false, "Joke"},
    {&Reader::Label12, "Label12", {240, 6240, 2055, 255}, ".", kMarkerFont, false, true, "Marker"},
    {&Reader::Label11,
     "Label11",
     {8760, 6000, 2055, 255},
     "Line",
     kMarkerFont,
     false,
     true,
     "File and unopened count"},
    {&Reader::Label10,
     "Label10",
     {8760, 6240, 2535, 255},
     "Line",
     kMarkerFont,
     false,
     true,
     "Line and unread count"},
    {&Reader::Label2,
     "Label2",
     {120, 6600, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Joke files"},
    {&Reader::Label3,
     "Label3",
     {120, 6840, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Current file"},
    {&Reader::Label4,
     "Label4",
     {120, 7080, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Jokes in file"},
    {&Reader::Label5,
     "Label5",
     {120, 7320, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Current line"},
    {&Reader::Label6,
     "Label6",
     {120, 7560, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "File progress"},
    {&Reader::Label8,
     "Label8",
     {120, 7800, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Reading progress"},
    {&Reader::Label9,
     "Label9",
     {120, 8040, 2775, 255},
     " Data",
     kStatusFont,
     true,
     false,
     "Timing"},
}};

// One row of kButtons. The name becomes the widget's object name, and the constructor's tab order
// refers to buttons by that name, so the two must be changed together.
struct ButtonPlace {
  Button Reader::*button;
  const char *name;
  QRect twips;
  const char *caption;
};

// Neighbours overlap by 15 twips so that their edges meet without a gap: cmdPrevLine ends at 6120
// + 1455 = 7575 while cmdNextLine starts at 7560, and its row ends at 6600 + 375 = 6975 while the
// next starts at 6960. Moving or resizing one button means adjusting those around it.
const std::array<ButtonPlace, 10> kButtons{{
    {&Reader::cmdPrevLine, "cmdPrevLine", {6120, 6600, 1455, 375}, "&Previous Line"},
    {&Reader::cmdNextLine, "cmdNextLine", {7560, 6600, 1455, 375}, "&Next Line"},
    {&Reader::cmdPrevFile, "cmdPrevFile", {6120, 6960, 1455, 375}, "P&revious File"},
    {&Reader::cmdNextFile, "cmdNextFile", {7560, 6960, 1455, 375}, "Next &File"},
    {&Reader::cmdResetLines, "cmdResetLines", {6120, 7320, 1455, 495}, "Re&set Lines"},
    {&Reader::cmdResetFiles, "cmdResetFiles", {7560, 7320, 1455, 495}, "Rese&t Files"},
    {&Reader::cmdSettings, "cmdSettings", {6120, 7800, 2895, 495}, "&Settings"},
    {&Reader::cmdLinear, "cmdLinear", {9000, 6600, 2415, 615}, "&Linear Mode"},
    {&Reader::cmdAutoJoke, "cmdAutoJoke", {9000, 7200, 2415, 615}, "&Random Mode"},
    {&Reader::cmdExit, "cmdExit", {9000, 7800, 2415, 495}, "E&xit"},
}};

// The tables use QRect only to carry four numbers in twips: left, top, width and height, not right
// and bottom. No such rectangle may reach a widget without passing through here.
QRect Place(const QRect &twips) {
  return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

// The order of the steps matters: the client widget comes first because the controls are its
// children, the tab order follows once every control it names exists, and the window is sized
// last, when the menu bar has its entries.
Form1::Form1(Reader &reader) : reader_(reader), binder_(GateOf(reader)) {
  setObjectName(QStringLiteral("Form1"));
  // Fixed single border: a title bar with a close box, no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // Every label, list and button is placed relative to this widget rather than to the window, so
  // the design coordinates hold whatever height the menu bar above it takes.
  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientSize);
  // The window's fore colour is white until start-up colours each control.
  QPalette palette = client->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  client->setPalette(palette);
  setCentralWidget(client);

  BuildLabels(client);
  BuildLists(client);
  BuildButtons(client);
  // Tab follows the layout: the two lists, the button block beside them row by row, then the
  // mode buttons and Exit on the right.
  SetTabOrder(client, {"List1", "List2", "cmdPrevLine", "cmdNextLine", "cmdPrevFile", "cmdNextFile",
                       "cmdResetLines", "cmdResetFiles", "cmdSettings", "cmdLinear", "cmdAutoJoke",
                       "cmdExit"});
  BuildMenus();
  BuildTimers();
  binder_.BindWindow(reader.Form1, this, client);
  binder_.BindPointer(reader.Pointer);

  // Read only after BuildMenus, since the height a menu bar asks for depends on what it holds. The
  // window grows by this height and starts higher by the same amount, which keeps the client area
  // at kClientOrigin: with a bar 20 high, the top moves up 20 and the height gains 20.
  const int menuHeight = menuBar()->sizeHint().height();
  setFixedSize(kClientSize.width(), kClientSize.height() + menuHeight);
  setGeometry(kClientOrigin.x(), kClientOrigin.y() - menuHeight, kClientSize.width(),
              kClientSize.height() + menuHeight);
}

void Form1::BuildLabels(QWidget *client) {
  // Creation order is stacking order, as Qt draws a later sibling over an earlier one. Label1
  // reaches down to 600 + 5895 = 6495 and Label10 covers 6240 to 6495, so made the other way round
  // the panel would hide it.
  for (const LabelPlace &place : kLabels) {
    auto *label = new QLabel(client);
    label->setObjectName(QLatin1String(place.name));
    label->setGeometry(Place(place.twips));
    // The accessible name stays the live caption, so a screen reader reads the text itself.
    label->setAccessibleDescription(QLatin1String(place.role));
    // A fresh look for each label: the fields not set below, such as the colours and the
    // alignment, keep LabelLook's defaults and carry nothing over from the previous row.
    LabelLook look;
    look.caption = place.caption;
    look.font = place.font;
    look.border = place.border ? BorderStyle::FixedSingle : BorderStyle::None;
    look.transparent = place.transparent;
    // The member access in place.label binds tighter than the pointer-to-member operator, so this
    // reads the pointer from the row first and then picks that label out of reader_.
    binder_.BindLabel(reader_.*place.label, label, look);
  }
}

void Form1::BuildLists(QWidget *client) {
  struct ListPlace {
    ListBox Reader::*list;
    const char *name;
    QRect twips;
    const char *role;
  };
  const ListPlace lists[] = {
      {&Reader::List1, "List1", {3000, 6600, 2175, 1620}, "File list"},
      {&Reader::List2, "List2", {5280, 6600, 735, 1620}, "Entry list"},
  };
  // The lists fill the space left of the buttons with gaps of 105 twips: List1 ends at 5175, List2
  // runs from 5280 to 6015, and the first button starts at 6120.
  for (const ListPlace &place : lists) {
    auto *list = new PickList(client);
    list->setObjectName(QLatin1String(place.name));
    list->setGeometry(Place(place.twips));
    list->setAccessibleName(QLatin1String(place.role));
    // Lets the view measure one row and use its size for all, which keeps long lists quick but
    // holds only while every row has the same height.
    list->setUniformItemSizes(true);
    binder_.BindList(reader_.*place.list, list);
  }
}

void Form1::BuildButtons(QWidget *client) {
  for (const ButtonPlace &place : kButtons) {
    auto *button = new QPushButton(client);
    button->setObjectName(QLatin1String(place.name));
    button->setGeometry(Place(place.twips));
    button->setAutoDefault(false);
    // The caption goes to the binder together with the button instead of being set on the widget
    // here.
    binder_.BindButton(reader_.*place.button, button, place.caption);
  }
}

// Builds the menu bar from a local table, menu by menu in the order shown. Menu captions are set
// here; items carry only an object name and get the rest through BindMenuItem.
void Form1::BuildMenus() {
  struct Item {
    const MenuItem Reader::*item; // null: a separator
    const char *name;
  };
  struct Menu {
    const char *name;
    const char *caption;
    std::vector<Item> items;
  };
  const Menu menus[] = {
      {"mnuFile",
       "&File",
       {{&Reader::mnuResetL, "mnuResetL"},
        {&Reader::mnuResetF, "mnuResetF"},
        {nullptr, "mnuSep4"},
        {&Reader::mnuExit, "mnuExit"}}},
      {"mnuMode",
       "Mode",
       {{&Reader::mnuLinear, "mnuLinear"},
        {nullptr, "mnuSep3"},
        {&Reader::mnuRandom, "mnuRandom"}}},
      {"mnuJokes",
       "&Jokes",
       {{&Reader::mnuPrevL, "mnuPrevL"},
        {&Reader::mnuNextL, "mnuNextL"},
        {nullptr, "mnuSep2"},
        {&Reader::mnuPrevF, "mnuPrevF"},
        {&Reader::mnuNextF, "mnuNextF"}}},
      {"mnuPrefrences", "&Preferences", {{&Reader::mnuSettings, "mnuSettings"}}},
      {"mnuHelp", "&Help", {{&Reader::mnuAbout, "mnuAbout"}}},
  };
  for (const Menu &menu : menus) {
    QMenu *qmenu = menuBar()->addMenu(QString::fromLatin1(menu.caption));
    qmenu->setObjectName(QLatin1String(menu.name));
    for (const Item &item : menu.items) {
      // A null member pointer makes a separator, which is named like the other entries but has no
      // control behind it, so the test below must keep it from being bound.
      QAction *action = item.item ? qmenu->addAction(QString()) : qmenu->addSeparator();
      action->setObjectName(QLatin1String(item.name));
      if (item.item)
        binder_.BindMenuItem(reader_.*item.item, action);
    }
  }
}

// Both timers belong to the window and are neither started nor given an interval here; that is
// left to their bindings. Timer3 also passes a function that asks the reader for the time left at
// each call, so it must not be called once the window is gone.
void Form1::BuildTimers() {
  auto *timer3 = new QTimer(this);
  timer3->setObjectName(QStringLiteral("Timer3"));
  // Paced by the countdown: ticks at the display's pace until its reading time is nearly over.
  binder_.BindTimer(reader_.Timer3, timer3, true, [this] { return reader_.MillisecondsLeft(); });
  auto *timer4 = new QTimer(this);
  timer4->setObjectName(QStringLiteral("Timer4"));
  binder_.BindTimer(reader_.Timer4, timer4, false);
}

// Reached from the close box and also when the window is closed after the reader has ended. The
// Ended test keeps the second case from running Exit again, and the event is accepted either way,
// so closing is never refused.
void Form1::closeEvent(QCloseEvent *event) {
  // The close box ends the program like Exit; once it has ended, closing is all that is left.
  if (!reader_.Ended())
    reader_.Deliver([this] { reader_.Exit(); });
  event->accept();
}

} // namespace quibbix
