// The window rig: fixture library, fakes, the real windows, and helpers that act like a user.

#include "tests/windows/window_rig.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "qt/binding/qt_text.h"
#include "qt/widgets/pick_list.h"

namespace quibbix {

void RigDialogs::ShowSplashModal() {
  // Without RealSplash this returns at once, so no modal window holds up a test that has not
  // arranged to close one.
  if (RealSplash)
    QtDialogs::ShowSplashModal();
}

bool RigDialogs::AskYesNo(const std::string &text, const std::string &title) {
  // Recorded before it is answered, so a test can check the wording whether the answer is canned
  // or comes from the real box. Answer holding false still counts as an answer; only an empty one
  // opens the box.
  Questions.push_back(text);
  return Answer ? *Answer : QtDialogs::AskYesNo(text, title);
}

std::optional<std::string> RigDialogs::ChooseLibraryFolder(const std::string &current) {
  FolderRequests.push_back(current);
  return RealFolderChooser ? QtDialogs::ChooseLibraryFolder(current) : Folder;
}

RealClockRig::RealClockRig(Voice *voice)
    : directory(tree.Root()), files(tree.Root()),
      reader(shared, Services{directory, files, clock, random, display, dialogs, programEnd,
                              nullptr, voice}),
      form(reader) {
  // The reader is built with a reference to dialogs, and dialogs needs the finished reader, so the
  // two are joined only here.
  dialogs.Attach(reader, clock);
}

RealClockRig::~RealClockRig() = default;

bool RealClockRig::Start() {
  if (!reader.Deliver([this] { reader.Load(); }))
    return false;
  form.show();
  return true;
}

WindowRig::WindowRig() : directory(tree.Root()), files(tree.Root()) {}

WindowRig::~WindowRig() {
  // The window goes before the reader whose controls it mirrors.
  form_.reset();
  reader_.reset();
}

void WindowRig::Joke(const std::string &relative, const std::string &bytes) {
  tree.File("jokes/" + relative, bytes);
}

// Every entry ends in a newline, the last one too: {"Beta", "Uno"} becomes "Beta\nUno\n".
std::string WindowRig::Entries(std::initializer_list<const char *> entries) {
  std::string text;
  for (const char *entry : entries)
    text += std::string(entry) + "\n";
  return text;
}

void WindowRig::TwoFiles() {
  Joke("a.txt", Entries({"Alpha", "One", "Two"}));
  Joke("b.txt", Entries({"Beta", "Uno"}));
}

bool WindowRig::Start() {
  // RealDisplay is read here, so set it before Start. The cast gives both branches the same base
  // type, so the conditional yields a reference to the chosen object.
  reader_ = std::make_unique<Reader>(
      shared, Services{directory, files, clock, random,
                       RealDisplay ? static_cast<DisplayMetrics &>(realDisplay) : display, dialogs,
                       programEnd});
  dialogs.Attach(*reader_, clock);
  form_ = std::make_unique<MainWindow>(*reader_);
  if (!reader_->Deliver([this] { reader_->Load(); }))
    return false;
  form_->show();
  // Mouse clicks and grabs need a window that is really on screen; false means it was not exposed
  // before Qt's time limit.
  return QTest::qWaitForWindowExposed(form_.get());
}

bool WindowRig::StartActive() {
  if (!Start())
    return false;
  Window().activateWindow();
  return QTest::qWaitForWindowActive(&Window());
}

QString WindowRig::Text(const char *label) const {
  const QLabel *found = Find<QLabel>(label);
  // A missing label yields a text such as "<no titleLine>", so the caller's comparison fails and
  // names the label.
  return found ? found->text() : QStringLiteral("<no %1>").arg(QLatin1String(label));
}

void WindowRig::Click(const char *button) {
  QPushButton *found = Find<QPushButton>(button);
  // A fatal assertion leaves only this helper; the calling test carries on with the failure
  // recorded.
  ASSERT_NE(found, nullptr) << button;
  QTest::mouseClick(found, Qt::LeftButton);
  Settle();
}

void WindowRig::Trigger(const char *action) {
  QAction *found = Find<QAction>(action);
  ASSERT_NE(found, nullptr) << action;
  found->trigger();
  // A menu item's command runs once its menu is out of the way.
  QCoreApplication::sendPostedEvents();
  Settle();
}

// With the timer idle there is nothing to wait for. Otherwise events are processed until the
// timing line shows the countdown, so checks after a click do not race the timer.
void WindowRig::Settle() {
  const QTimer *timer3 = form_->findChild<QTimer *>(QStringLiteral("countdownTimer"));
  if (!timer3 || !timer3->isActive())
    return;
  const bool counting =
      QTest::qWaitFor([this] { return Text("timingLine").startsWith(QLatin1String("CountDown")); });
  EXPECT_TRUE(counting) << "the countdown never showed";
}

void WindowRig::ClickRow(const char *list, int row) {
  PickList *found = Find<PickList>(list);
  ASSERT_NE(found, nullptr) << list;
  ASSERT_LT(row, found->count()) << list;
  // The click lands at a point of the viewport, so the row must be scrolled into view first.
  // Unlike Click, this does not call Settle.
  found->ScrollToRow(row);
  QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier,
                    found->RowRect(row).center());
}

// Keys are object names, with ".row" and ".count" added for lists, as in "fileList.count". Widgets
// sharing a name share one key, and the last one visited wins.
std::map<std::string, std::string> WindowRig::Snapshot() const {
  std::map<std::string, std::string> seen;
  for (const QLabel *label : form_->findChildren<QLabel *>())
    seen[FromQt(label->objectName())] = FromQt(label->text());
  for (const QAbstractButton *button : form_->findChildren<QAbstractButton *>())
    seen[FromQt(button->objectName())] = FromQt(button->text());
  for (const PickList *list : form_->findChildren<PickList *>()) {
    seen[FromQt(list->objectName()) + ".row"] = std::to_string(list->currentRow());
    seen[FromQt(list->objectName()) + ".count"] = std::to_string(list->count());
  }
  seen["title"] = FromQt(form_->windowTitle());
  return seen;
}

// Call this before the step that opens the modal window: it returns at once, and the timer then
// fires inside that window's own event loop. Several may wait together, each passing over windows
// its match rejects.
void WhenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act) {
  constexpr int kPollMs = 10;
  // A dialog that builds a font database or reads a folder can take seconds on a machine busy
  // with other tests; only one that never comes is a failure.
  constexpr qint64 kGiveUpMs = 30000;
  auto *poll = new QTimer(qApp);
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, match, act] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && match(modal)) {
      // Stopped before act runs, because act may open another modal window whose event loop would
      // fire this timer again. The timer is still emitting, hence deleteLater.
      poll->stop();
      poll->deleteLater();
      act(modal);
      return;
    }
    if (!waited->hasExpired(kGiveUpMs))
      return;
    poll->stop();
    poll->deleteLater();
    ADD_FAILURE() << "the expected modal window never came up";
    // Rejecting whatever dialog is open lets the blocked caller return, so the test ends with a
    // failure instead of hanging.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      dialog->reject();
  });
  poll->start(kPollMs);
}

bool Named(const QWidget *widget, const char *name) {
  return widget->objectName() == QLatin1String(name);
}

Colour RoleColour(const QWidget *widget, QPalette::ColorRole role) {
  const QColor colour = widget->palette().color(role);
  return Rgb(colour.red(), colour.green(), colour.blue());
}

} // namespace quibbix
