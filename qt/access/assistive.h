#pragma once
// What assistive technology hears: the accessible interfaces of the program's own widgets (the
// lists' are in list_accessible.h), the names it reads, the announcer of news, and the pace of
// captions.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QAbstractItemView;
class QAbstractSlider;
class QLabel;

namespace quibbix {

class Announcer;

// "&" marks an access key in a button caption; "&&" is a literal ampersand.
QString WithoutAccessKeys(const QString &caption);

// Text as assistive technology is given it: without the invisible marks that set the direction
// of a run of text, which a braille display would print as codes. The screen keeps them.
QString Spoken(const QString &text);

// Text on one line, as a braille display shows a name: each line break, with the spaces around
// it, is one space.
QString OneLine(const QString &text);

// A title as it is read out: letters spread apart for the eye ("D i s c l a i m e r") are one
// word again, and runs of spaces one space.
QString SpokenTitle(const QString &title);

// A label with an accessible name of its own no longer tells assistive technology each new
// text; an empty name would give that back to Qt, so an empty caption is named by a space. The
// name is the caption on one line.
void SetSpokenName(QLabel *widget);

// Has assistive technology see every ToggleButton as a check box; the first one installs it.
void InstallToggleButtonAccessible();

// Has assistive technology see the joke panel as a label whose text it can read by line from the
// panel's reading point, which the panel moves with the keys. While the panel scrolls a long entry
// it is named by what it is ("Joke"); otherwise by the entry, as any label.
void InstallJokePanelAccessible();

// Has assistive technology take bar for a slider that says its value as unit says ("%1 of 255",
// %1 the value), and named by its accessible name alone: the captions and the group beside it
// label no slider, so no screen reader reads "Red" for "Text red".
void SpeakAsSlider(QAbstractSlider *bar, const QString &unit);

// Tells assistive technology that the current row of view has the focus, once the event that
// gave view the focus is over: Qt tells only that the list took it, so a screen reader would
// not say where in the list the user is. Nothing is told if the focus has moved on by then.
void TellCurrentRow(QAbstractItemView *view);

// Tells assistive technology again that widget has the focus, as when it took it: one that had
// followed an item elsewhere (a row of a list that is gone now) comes back to it.
void TellFocus(QWidget *widget);

// How long something last heard at saidAt must wait before pace allows it to be heard again: 0
// once pace has passed, and for what was never heard.
int PaceLeft(const QElapsedTimer &saidAt, int pace);

// The values one moving the sliders of a group sets, told as news with their units once the
// event is over, at most once a second and always the latest. Told from within the group, the
// news is heard without the names of the windows around it.
class SliderNews : public QObject {
public:
  // The news of the sliders in group, made at its first use.
  static SliderNews *Of(QWidget *group);
  void Tell(QAbstractSlider *bar);

private:
  static constexpr int kPace = 1000;
  explicit SliderNews(QWidget *group);
  Announcer *announcer_;
  QPointer<QAbstractSlider> bar_;
  QTimer due_;
  QElapsedTimer saidAt_;
};

// Where news is announced: an object that assistive technology takes for a notification, shown
// anew for each news, which an object inside it holds, a label to assistive technology. Orca speaks
// a notification that shows, wherever the focus is, and shows its labels on a braille display; a
// label that repeats the notification's own name it leaves out, so the notification itself is not
// named. The widget is empty and never drawn.
class Announcer : public QWidget {
public:
  explicit Announcer(QWidget *parent);
  void Say(const QString &news);

private:
  QWidget *news_;
};

// Tells assistive technology that a command with nothing new to hear worked ("Copied"), once the
// event that ran it is over, so the menu it came from has closed and the focus gone back first.
// Told from within the window area's own announcer, it is heard without the window's name.
void Confirm(QWidget *area, const QString &news);

// Passes labels' captions to assistive technology: once the event that wrote them is over, so a
// handler that writes a label several times is heard with its last caption only; at most once
// per a paced label's pace, always the latest; and never while the label's window is hidden (it
// passes the latest on when the window shows). A caption passed on at once starts the label's
// pace anew.
class PacedSpeech {
public:
  PacedSpeech();
  ~PacedSpeech();
  // A label whose captions are passed on here, at most every pace milliseconds (0: no pace).
  void Add(QLabel *widget, int pace);
  // Passes the label's caption on once the event is over, at once or when its pace allows. A
  // label not added is left to Qt, which tells assistive technology each new text itself.
  void Speak(QLabel *widget, bool now);

private:
  struct Paced {
    QLabel *widget;
    int pace;
    QElapsedTimer spokenAt; // when the label last passed its caption on
    bool due = false;       // a caption shown since then still waits to be passed on
    bool now = false;       // and need not wait for the pace
  };
  void Speak(Paced &label, bool now);
  void SpeakDue();

  std::vector<Paced> labels_;
  QTimer eventOver_; // the end of the event that wrote a caption
  QTimer due_;       // the next caption a paced label may speak
  std::unique_ptr<QObject> showWatch_;
};

} // namespace quibbix
