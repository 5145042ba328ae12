#pragma once
// A list that reports only the rows the user picks.

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QListView>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quibbix {

// The rows of a PickList, read from the texts they show: no item per row is made, and a row's
// text is made only when a view or a screen reader asks for it.
class PickRows : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // Catches up with texts whose rows are only ever appended between clears: rows added since are
  // inserted at once, and texts shorter than the rows shown start the list over.
  void Follow(const std::vector<std::string> *texts);
  QString Text(int row) const;
  // The texts of the rows shown and of those still to be.
  const std::vector<std::string> &Texts() const { return *texts_; }

private:
  const std::vector<std::string> *texts_ = nullptr;
  int shown_ = 0;
};

// A list whose rows the user picks with the mouse or the keyboard. Each pick is reported once
// through onUserPick, also a click on the row that is already current; rows and selection
// written by the binding report nothing.
class PickList : public QListView {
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

  // Shows these texts as the rows; they must outlive the list or the next call.
  void ShowRows(const std::vector<std::string> &texts);
  int count() const;
  QString RowText(int row) const;
  int currentRow() const;
  // -1 leaves no row current and none selected.
  void setCurrentRow(int row);
  bool IsRowSelected(int row) const;
  QRect RowRect(int row) const;
  void ScrollToRow(int row);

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
  // A row's width in the list's own font, added up from the advances of its characters: a list
  // of many thousand numbers is not shaped row by row to find the widest.
  double RowWidth(const std::string &text, const QFontMetricsF &metrics);

  PickRows *rows_;
  // The widest row so far, and its width in the list's own font.
  QString widestRow_;
  double widestWidth_ = 0;
  // The advances of the ASCII characters in advancesFont_; 0 not yet measured.
  std::array<double, 128> advances_{};
  QFont advancesFont_;
  bool shrunk_ = false;
  QFont ownFont_;
  bool ownFontSet_ = false;
  bool pressing_ = false;
  bool pickedDuringPress_ = false;
};

} // namespace quibbix
