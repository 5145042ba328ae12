#pragma once
// The program's own widgets: a push button that holds an on/off state, and a list that reports
// only the rows the user picks.

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <functional>

class QStyleOptionButton;

namespace quibbix {

// A push button that also holds an on/off state, which assistive technology reads as checked or
// not. It looks the same either way, since the engine shows a mode by caption and colour, and
// only the binding sets the state: pressing it just clicks.
class ToggleButton : public QPushButton {
public:
  explicit ToggleButton(QWidget *parent = nullptr);

protected:
  void initStyleOption(QStyleOptionButton *option) const override;
  void nextCheckState() override {}
};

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
