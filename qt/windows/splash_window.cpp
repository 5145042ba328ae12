// The splash window's contents and the ways it closes.

#include "qt/windows/splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <functional>

#include "qt/binding/qt_text.h"
#include "qt/services/logo.h"
#include "qt/windows/geometry.h"
#include "qt/windows/placement.h"

namespace quibbix {

namespace {

// The frame behind everything: a click on its bare surface closes the splash; the picture and
// the labels take no clicks (a press they ignore reaches the frame above one of them).
class SplashFrame : public QFrame {
public:
  SplashFrame(QWidget *parent, std::function<void()> onClick)
      : QFrame(parent), onClick_(std::move(onClick)) {}

protected:
  void mousePressEvent(QMouseEvent *event) override {
    if (!childAt(event->position().toPoint()))
      onClick_();
  }

private:
  std::function<void()> onClick_;
};

struct Text {
  const char *name;
  int left, top; // twips inside the frame
  const char *text;
  FontSpec font;
};

// The frame sits 120 twips above the window's top edge.
constexpr int kFrameTop = -120;

} // namespace

SplashWindow::SplashWindow(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("splashWindow"));
  // No caption, no control box, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  // On a screen smaller than the design it fills the available area and its content scrolls,
  // as the main window's does, rather than shrinking the design's texts.
  auto *view = new QScrollArea(this);
  view->setObjectName(QStringLiteral("splashView"));
  view->setFrameShape(QFrame::NoFrame);
  view->setFocusPolicy(Qt::NoFocus); // the keys are the splash's own
  auto *content = new QWidget(view);
  content->setObjectName(QStringLiteral("splashContent"));
  content->setFixedSize(kClientSize);
  view->setWidget(content);
  QRect place(QPoint(), kClientSize);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    place.setSize(FittedClientSize(kClientSize, {}, available,
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    place.moveCenter(available.center());
    place.moveTopLeft(FittedTopLeft(place, available));
  }
  setFixedSize(place.size());
  setGeometry(place);
  view->setGeometry(rect());

  auto *frame = new SplashFrame(content, [this] { done(QDialog::Accepted); });
  frame->setObjectName(QStringLiteral("splashFrame"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  frame->setGeometry(TwipsRect(0, kFrameTop, 9000, 4290));

  auto *logo = new QLabel(frame);
  logo->setObjectName(QStringLiteral("logo"));
  logo->setGeometry(TwipsRect(0, 120, 4695, 4185));
  logo->setPixmap(LogoPixmap(logo->size(), logo->devicePixelRatioF()));
  logo->setScaledContents(true);
  logo->setAccessibleName(QStringLiteral("Quibbix logo"));

  const Text texts[] = {
      {"productNameLabel", 4800, 1080, "Quib", {"Verdana", 32.25, true, false, false}},
      {"productNameTailLabel", 5520, 1800, "bix", {"Verdana", 32.25, true, false, false}},
      {"platformLabel", 6735, 2640, "for Windows", {"Arial", 15.75, true, false, false}},
      {"versionLabel", 7485, 3120, "0.11 beta", {"Arial", 12, true, false, false}},
      // Small fixed words that take no part in the program's working.
      {"readWordLabel", 4920, 360, "Read.", {"Arial", 8.25, false, true, false}},
      {"smileWordLabel", 6120, 360, "Smile.", {"Arial", 8.25, false, true, false}},
      {"repeatWordLabel", 7320, 360, "Repeat.", {"Arial", 8.25, false, true, false}},
      {"makerLabel",
       5280,
       3840,
       "Made by the Quibbix developers",
       {"Arial", 8.25, false, false, false}},
  };
  for (const Text &text : texts) {
    auto *label = new QLabel(QString::fromLatin1(text.text), frame);
    label->setObjectName(QLatin1String(text.name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(ToQtFont(text.font));
    label->move(Px(text.left), Px(text.top));
    label->adjustSize();
  }
  // A window with no title is named for the program, and reads its product line.
  setAccessibleName(QStringLiteral("Quibbix"));
  QStringList line;
  for (const char *word : {"readWordLabel", "smileWordLabel", "repeatWordLabel"})
    line << findChild<QLabel *>(QLatin1String(word))->text();
  setAccessibleDescription(line.join(QLatin1Char(' ')));
  auto *warning = new QLabel(QStringLiteral("Warning: You Mght Laugh alot!"), frame);
  warning->setObjectName(QStringLiteral("warningLabel"));
  warning->setTextFormat(Qt::PlainText);
  warning->setFont(ToQtFont({"Arial", 8.25, false, false, false}));
  warning->setGeometry(TwipsRect(5280, 3480, 3255, 195));
}

namespace {

// A key that types a character: printable text, or Enter, Escape and Backspace, the control
// keys that count as characters. Delete and Tab carry a control code as their text too, but
// type nothing; arrows, function keys and modifiers alone carry no text at all.
bool TypesACharacter(const QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
  case Qt::Key_Backspace:
    return true;
  default:
    break;
  }
  const QString text = event->text();
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

void SplashWindow::keyPressEvent(QKeyEvent *event) {
  if (TypesACharacter(event))
    done(QDialog::Accepted);
  event->accept();
}

} // namespace quibbix
