#pragma once
// A list that reports only the rows the user picks.

#include <QFont>
#include <QListWidget>
#include <QString>

#include <functional>

namespace quibbix {

// A list whose rows the user picks with the mouse or the keyboard. Each pick is reported once
// through onUserPick, also a click on the row that is already current; rows and selection
// written by the binding report nothing.
class PickList : public QListWidget {
  // Names the class, so assistive technology meets the list's own interface.
  Q_OBJECT

public:
  explicit PickList(QWidget *parent = nullptr);
  std::function<void(int row)> onUserPick;
  // Brings the widget's current row back to what the engine holds.
  std::function<void()> resync;
  // What assistive technology reads for a row; unset, the row's own text. Either is read without
  // direction marks.
  std::function<QString(int row)> rowName;
  // For a list too narrow for some rows (the entry list's numbers past 9999): its font shrinks,
  // down to a floor, until the widest row fits beside the scroll bar; once its rows are
  // cleared it has its own font again.
  bool shrinkRowsToFit = false;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void rowsInserted(const QModelIndex &parent, int start, int end) override;
  void reset() override;

private:
  void Pick(int row);
  void FitRows();
  // The widest row so far, and its width in the list's own font.
  QString widestRow_;
  int widestWidth_ = 0;
  bool shrunk_ = false;
  QFont ownFont_;
  bool ownFontSet_ = false;
  bool pressing_ = false;
  bool pickedDuringPress_ = false;
};

} // namespace quibbix
