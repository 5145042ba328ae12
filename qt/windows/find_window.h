#pragma once
// The Find window: a text field, the jokes of the whole library that hold every word typed, and
// their count. It reads the library the first time it is needed, a slice at a time between other
// events, so a running mode keeps its pace; Enter or a double-click on a result shows the joke in
// the main window, Escape closes the window.

#include <QDialog>
#include <QElapsedTimer>
#include <QMargins>

#include "engine/search.h"
#include "qt/binding/binding.h"

class QLineEdit;
class QListView;
class QTimer;

namespace quibbix {

class ResultModel;

class FindWindow : public QDialog {
public:
  // Reading stops once the pass of the event loop it runs in has taken this long, a paint of the
  // window in that pass counted, so the loop turns at least this often.
  static constexpr int kSliceMs = 8;
  // A window shown starts reading once it has painted, so its first paint shares no pass with
  // reading; one that has not painted after this long (covered, say) reads all the same.
  static constexpr int kFirstPaintWaitMs = 100;
  // The result rows laid out in one pass of the event loop.
  static constexpr int kLayoutBatch = 20000;
  // How often a shown window looks whether the library it searches is still the reader's.
  static constexpr int kWatchMs = 300;
  // How long a closed window keeps what it read of the library, so that reopening it soon finds
  // at once; then the memory goes back.
  static constexpr int kReleaseMs = 60000;
  // Between the main window's frame and this one's, when it opens beside it.
  static constexpr int kGap = 8;
  // The smallest the window is made to fit beside the main window: rows still readable.
  static constexpr QSize kMinimumSize{360, 240};
  // Its client area where the screen has room for it.
  static constexpr QSize kDesignSize{560, 420};

  FindWindow(Reader &reader, JokeFinder &finder, QWidget *parent);
  ~FindWindow() override;

  // Shows the window with the text field focused and its text selected, so that typing
  // replaces the last search.
  void Open();
  // Opens a result: the row selected, or the first when none is.
  void OpenSelected();

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  // Beside the main window, so the joke it opens stays in view as much as the screen allows.
  void PlaceBesideOwner();
  // Places the window again when its frame turns out other than the one it was placed with.
  void RefitToFrame();
  void Search();
  // Reads on in slices while the library is not all read, once the window has painted (or has
  // waited long enough for its first paint).
  void Painted();
  void ReadOn();
  void ReadSlice();
  // The results catch up with the finder.
  void FollowFinder();

  Reader &reader_;
  JokeFinder &finder_;
  Binder binder_;
  QLineEdit *findEdit_;
  QListView *resultList_;
  ResultModel *model_;
  QTimer *reading_;
  QTimer *watch_;
  QTimer *release_;
  QTimer *firstPaint_;
  // Since the event loop last woke: the pass a slice of reading runs in.
  QElapsedTimer pass_;
  // Since the start of the window's first paint after the last slice, if it painted since.
  QElapsedTimer paintedAt_;
  // How long the window's last update took to paint.
  qint64 lastPaintNs_ = 0;
  // Whether the window painted, or gave up waiting for a paint, since it was last shown.
  bool painted_ = false;
  bool placed_ = false;
  // The frame PlaceBesideOwner last placed the window with.
  QMargins placedFrame_;
  // From each show until the user works in the field: whatever gives the field the focus (the
  // activation, or the focus passing through the window on its way) leaves its text selected.
  bool selectWhole_ = false;
};

} // namespace quibbix
