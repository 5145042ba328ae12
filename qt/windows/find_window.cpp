// The Find window's widgets, and how its field, results and count follow the finder.

#include "qt/windows/find_window.h"

#include <QAbstractEventDispatcher>
#include <QAbstractListModel>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/reader.h"
#include "qt/access/assistive.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/search_field.h"
#include "qt/windows/placement.h"

namespace quibbix {

// The results as rows, made only for the rows on screen: a search that finds every joke of a
// large library costs no more to show than one that finds ten. The rows it reports lag the
// finder's results until Follow, so a view is always told of a change before it sees one.
class ResultModel : public QAbstractListModel {
public:
  ResultModel(JokeFinder &finder, QObject *parent) : QAbstractListModel(parent), finder_(finder) {}
  int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : shown_; }
  QVariant data(const QModelIndex &index, int role) const override {
    if (role == Qt::SizeHintRole)
      return QSize(1, QFontMetrics(QFont()).height() + 2);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
      return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= finder_.ResultCount())
      return {};
    const QString text = ToQt(finder_.ResultRow(row));
    // The marks that keep a file's name apart from its joke on screen are not read out.
    return role == Qt::AccessibleTextRole ? Spoken(text) : text;
  }
  // Catches up with the finder. Results that grew are appended rows, so the current row, the
  // selection and the scroll position stay where the user left them and a screen reader hears
  // of the new rows alone; only results that started over are a new list. True for a new list.
  bool Follow() {
    const int count = static_cast<int>(finder_.ResultCount());
    if (finder_.Restarts() != restarts_ || count < shown_) {
      beginResetModel();
      restarts_ = finder_.Restarts();
      shown_ = count;
      endResetModel();
      return true;
    }
    if (count > shown_) {
      beginInsertRows({}, shown_, count - 1);
      shown_ = count;
      endInsertRows();
    }
    return false;
  }

private:
  JokeFinder &finder_;
  std::uint64_t restarts_ = 0;
  int shown_ = 0;
};

namespace {

// Labels of this window shown in the system's text colours.
LabelLook PlainLook(bool announce) {
  LabelLook look;
  look.font = FromQtFont(QFont());
  look.announce = announce;
  return look;
}

} // namespace

FindWindow::FindWindow(Reader &reader, JokeFinder &finder, QWidget *parent)
    : QDialog(parent), reader_(reader), finder_(finder), binder_(GateOf(reader)),
      findEdit_(new SearchField(this)), resultList_(new QListView(this)),
      model_(new ResultModel(finder, this)), reading_(new QTimer(this)), watch_(new QTimer(this)),
      release_(new QTimer(this)), firstPaint_(new QTimer(this)) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);

  findEdit_->setObjectName(QStringLiteral("findEdit"));
  findEdit_->setAccessibleName(QStringLiteral("Find"));
  findEdit_->setPlaceholderText(QStringLiteral("Words to find"));
  findEdit_->setClearButtonEnabled(true);
  findEdit_->installEventFilter(this);

  resultList_->setObjectName(QStringLiteral("resultList"));
  resultList_->setAccessibleName(QStringLiteral("Results"));
  resultList_->setModel(model_);
  resultList_->setUniformItemSizes(true);
  // Rows are laid out a batch per pass of the event loop: a search that finds a million jokes
  // keeps the window answering while its list grows.
  resultList_->setLayoutMode(QListView::Batched);
  resultList_->setBatchSize(kLayoutBatch);
  resultList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resultList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A row too long for the list ends in an ellipsis; the whole row is its tooltip.
  resultList_->setTextElideMode(Qt::ElideRight);
  resultList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultList_->installEventFilter(this);

  // The count, and so the announcer of its news, sits in a frame (drawn as none): Orca reads news
  // from within a dialog after the dialog's name and every text in it, the count again among
  // them, and news from within a frame alone.
  auto *countBox = new QFrame(this);
  auto *countLayout = new QVBoxLayout(countBox);
  countLayout->setContentsMargins(0, 0, 0, 0);
  auto *resultCount = new CaptionLabel(countBox);
  resultCount->setObjectName(QStringLiteral("resultCount"));
  countLayout->addWidget(resultCount);
  auto *readingNote = new CaptionLabel(this);
  readingNote->setObjectName(QStringLiteral("readingNote"));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(findEdit_);
  layout->addWidget(countBox);
  layout->addWidget(resultList_, 1);
  layout->addWidget(readingNote);
  resize(kDesignSize);
  OnFrameChange(this, [this] { RefitToFrame(); });

  // The count is news, heard wherever the focus is, as each new joke in the panel is.
  binder_.BindLabel(finder_.resultCount, resultCount, PlainLook(true));
  binder_.BindLabel(finder_.readingNote, readingNote, PlainLook(false));

  connect(findEdit_, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(resultList_, &QListView::activated, this, [this] { OpenSelected(); });
  reading_->setInterval(0);
  connect(reading_, &QTimer::timeout, this, [this] { ReadSlice(); });
  if (auto *loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::awake, this, [this] { pass_.start(); });
  firstPaint_->setSingleShot(true);
  firstPaint_->setInterval(kFirstPaintWaitMs);
  connect(firstPaint_, &QTimer::timeout, this, [this] { Painted(); });
  // A library switched while the window is shown (Open Library, Kept Jokes) is searched anew;
  // a hidden window searches when it shows, so the watch runs only while it is shown.
  watch_->setObjectName(QStringLiteral("libraryWatch"));
  watch_->setInterval(kWatchMs);
  connect(watch_, &QTimer::timeout, this, [this] {
    if (painted_ && !reading_->isActive() && !finder_.Complete())
      Search();
  });
  release_->setObjectName(QStringLiteral("releaseTimer"));
  release_->setSingleShot(true);
  release_->setInterval(kReleaseMs);
  connect(release_, &QTimer::timeout, this, [this] {
    finder_.Invalidate();
    FollowFinder();
  });
}

FindWindow::~FindWindow() = default;

void FindWindow::Open() {
  // Placed before it shows, so it appears where it belongs.
  if (!placed_ && parentWidget()) {
    placed_ = true;
    PlaceBesideOwner();
  }
  show();
  raise();
  activateWindow();
  findEdit_->setFocus(Qt::ShortcutFocusReason);
  findEdit_->selectAll();
}

void FindWindow::PlaceBesideOwner() {
  const QWidget *owner = parentWidget()->window();
  const QScreen *screen = owner->screen();
  if (!screen)
    return;
  placedFrame_ = ExpectedFrame(this);
  SetFrameGeometry(this, PlaceBeside(owner->frameGeometry(), kDesignSize.grownBy(placedFrame_),
                                     screen->availableGeometry(), kGap, kMinimumSize));
}

void FindWindow::RefitToFrame() {
  // A resizable window's frame may differ from the main window's it was first placed with.
  if (placed_ && ExpectedFrame(this) != placedFrame_)
    PlaceBesideOwner();
  else
    KeepOnScreen(this);
}

void FindWindow::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && selectWhole_)
    findEdit_->selectAll();
}

bool FindWindow::event(QEvent *event) {
  // The start of a paint: a whole one reaches the window itself, one of its rows alone comes
  // as a request to bring the window up to date, which is timed.
  const bool paint = event->type() == QEvent::Paint;
  const bool update = event->type() == QEvent::UpdateRequest;
  if ((paint || update) && !paintedAt_.isValid())
    paintedAt_.start();
  if (paint && !painted_)
    Painted(); // the reading timer's first tick comes once the event loop is back, after it
  if (!update)
    return QDialog::event(event);
  QElapsedTimer painting;
  painting.start();
  const bool done = QDialog::event(event);
  lastPaintNs_ = painting.nsecsElapsed();
  return done;
}

void FindWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  selectWhole_ = true;
  painted_ = false;
  firstPaint_->start();
  // The library may have been switched, or the kept jokes changed, while the window was closed.
  release_->stop();
  Search();
  watch_->start();
}

void FindWindow::hideEvent(QHideEvent *event) {
  reading_->stop();
  firstPaint_->stop();
  watch_->stop();
  release_->start();
  QDialog::hideEvent(event);
}

void FindWindow::Search() {
  finder_.SetQuery(FromQt(findEdit_->text()));
  FollowFinder();
  ReadOn();
}

void FindWindow::Painted() {
  painted_ = true;
  firstPaint_->stop();
  ReadOn();
}

void FindWindow::ReadOn() {
  if (painted_ && isVisible() && !finder_.Complete() && !reading_->isActive())
    reading_->start();
}

void FindWindow::ReadSlice() {
  // The pass began when the event loop woke, or earlier where the window painted since the last
  // slice without a pass of its own; and the results read are painted before any timer runs, so
  // the slice leaves them the time the last paint took. A pass a paint has filled reads nothing,
  // the next begins afresh; a slice reads one step at least, so the reading ends however the
  // loop turns.
  constexpr qint64 kSliceNs = qint64{kSliceMs} * 1000000;
  const bool painted = paintedAt_.isValid();
  const qint64 spent = std::max(pass_.isValid() ? pass_.nsecsElapsed() : 0,
                                painted ? paintedAt_.nsecsElapsed() : 0) +
                       lastPaintNs_;
  paintedAt_.invalidate();
  if (painted && spent >= kSliceNs)
    return;
  QElapsedTimer slice;
  slice.start();
  while (finder_.ReadStep() && spent + slice.nsecsElapsed() < kSliceNs) {
  }
  // Started again, the timer is due from now, after every timer that came due during the slice:
  // those run before the next slice, not after two slices in a row.
  if (finder_.Complete())
    reading_->stop();
  else
    reading_->start();
  finder_.Refresh();
  FollowFinder();
}

void FindWindow::FollowFinder() {
  // A screen reader that followed Down from the field to a result stays on that row, which a new
  // list removes: it would hear nothing more of the field the user types in.
  if (model_->Follow() && findEdit_->hasFocus())
    TellFocus(findEdit_);
}

void FindWindow::OpenSelected() {
  if (finder_.ResultCount() == 0)
    return;
  const QModelIndex current = resultList_->currentIndex();
  const auto row = static_cast<std::size_t>(current.isValid() ? current.row() : 0);
  reader_.Deliver([&] { finder_.Open(row); });
}

bool FindWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == resultList_ && event->type() == QEvent::FocusIn)
    TellCurrentRow(resultList_);
  if (watched == findEdit_) {
    switch (event->type()) {
    case QEvent::FocusIn:
      // A click in the field puts the cursor where it lands.
      if (selectWhole_ && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        findEdit_->selectAll();
      break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
      selectWhole_ = false;
      break;
    default:
      break;
    }
  }
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    OpenSelected();
    return true;
  }
  // Up and Down in the text field move through the results, so a user need not leave it.
  if (watched == findEdit_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
      model_->rowCount({}) > 0) {
    const int row = resultList_->currentIndex().isValid() ? resultList_->currentIndex().row() : -1;
    const int next =
        std::clamp(row + (key->key() == Qt::Key_Down ? 1 : -1), 0, model_->rowCount({}) - 1);
    resultList_->setCurrentIndex(model_->index(next, 0));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace quibbix
