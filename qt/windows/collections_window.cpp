// The Collections window's table over the reader's collections, and the menus of the choices.

#include "qt/windows/collections_window.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

#include "engine/reader.h"
#include "qt/access/focus_ring.h"
#include "qt/binding/binding.h"
#include "qt/binding/qt_text.h"

namespace quibbix {

namespace {

// Shows the reader's collections as an editable table with a summary line, and adds the matching
// choices to the menus. The collections stay in the reader: the model keeps just a row mapping and
// the worked-out shares. An edit goes from the view through setData to the reader's Deliver, then
// Refresh recomputes the shares and emits dataChanged, on which the window rewrites its summary. A
// change in the list of collections itself needs Reload, since Refresh leaves the row mapping
// alone.
enum Column { kIncluded, kFolder, kJokes, kShare, kWeight, kColumns };

// FileAtATime leaves the switch for the final return, which also answers for a value outside the
// enum, so the result is never null.
const char *RuleName(DrawRule rule) {
  switch (rule) {
  case DrawRule::FromAllJokes:
    return "From All Jokes";
  case DrawRule::EachCollection:
    return "Each Collection Equally";
  case DrawRule::FileAtATime:
    break;
  }
  return "A File at a Time";
}

// A share as a percentage with two decimals.
QString Percent(double share) { return QString::number(share * 100.0, 'f', 2) + QLatin1Char('%'); }

// The weight's editor: a number field of the weights there are, whose every change applies at
// once, so the shares follow the arrows as they are pressed.
class WeightDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    if (index.column() != kWeight)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new QSpinBox(parent);
    editor->setObjectName(QStringLiteral("weightEdit"));
    editor->setAccessibleName(QStringLiteral("Weight"));
    editor->setRange(0, kMaxWeight);
    editor->setFrame(false);
    // Without this the weight would reach the model only when editing ends. createEditor is const
    // while emitting commitData needs a non-const delegate, hence the cast. A spin box emits
    // valueChanged only for a different value, so being handed the same weight again starts no
    // loop.
    connect(editor, &QSpinBox::valueChanged, this,
            [this, editor] { emit const_cast<WeightDelegate *>(this)->commitData(editor); });
    return editor;
  }
};

} // namespace

// One row per collection the walk found (folders' rows hold no jokes and take none); rows are made
// only for what shows, so a library of hundreds opens at once. Every change goes to the reader's
// choices through its event gate, and the shares are worked out again from them.
class CollectionModel : public QAbstractTableModel {
public:
  CollectionModel(Reader &reader, QObject *parent) : QAbstractTableModel(parent), reader_(reader) {}

  void Reload() {
    beginResetModel();
    rows_.clear();
    const std::vector<Collection> &collections = reader_.State().Collections;
    // Keeps positions in the reader's list, not copies: with folders at 0 and 2 and collections at
    // 1 and 3, rows_ becomes {1, 3}.
    for (std::size_t c = 0; c < collections.size(); ++c)
      if (!collections[c].isFolder)
        rows_.push_back(static_cast<int>(c));
    shares_ = DrawShares(collections, reader_.choices.Rule());
    endResetModel();
  }

  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
      return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kIncluded:
      return QStringLiteral("Included");
    case kFolder:
      return QStringLiteral("Collection");
    case kJokes:
      return QStringLiteral("Jokes");
    case kShare:
      return QStringLiteral("Share of draws");
    case kWeight:
      return QStringLiteral("Weight");
    default:
      return {};
    }
  }

  // The check box is toggled through CheckStateRole, so its column is checkable but not editable;
  // only the weight opens an editor.
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kIncluded)
      flags |= Qt::ItemIsUserCheckable;
    if (index.column() == kWeight)
      flags |= Qt::ItemIsEditable;
    return flags;
  }

  QVariant data(const QModelIndex &index, int role) const override {
    const Collection *collection = At(index);
    if (!collection)
      return {};
    const int column = index.column();
    if (column == kIncluded && role == Qt::CheckStateRole)
      return collection->included ? Qt::Checked : Qt::Unchecked;
    // Relies on the order of Column: the jokes, share and weight columns are the numbers, and they
    // come last.
    if (role == Qt::TextAlignmentRole && column >= kJokes)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    const bool shown = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (role == Qt::EditRole && column == kWeight)
      return collection->weight;
    if (!shown)
      return {};
    switch (column) {
    case kIncluded:
      // Read out with the check box's state; the eye sees the box alone.
      return role == Qt::AccessibleTextRole
                 ? QString(collection->included ? QStringLiteral("included")
                                                : QStringLiteral("left out")) +
                       (collection->offensive ? QStringLiteral(", offensive") : QString())
                 : QVariant();
    // The mark is left out of the read text because the Included cell already speaks it.
    case kFolder:
      return ToQt(ShownFileName(collection->relative)) +
             (collection->offensive && role == Qt::DisplayRole ? QStringLiteral("  (offensive)")
                                                               : QString());
    case kJokes:
      return collection->jokes ? QString::number(*collection->jokes) : QString();
    case kShare:
      // shares_ goes by position in the reader's list, so the row is translated first: with rows_
      // {1, 3}, row 1 reads shares_[3], and a share of 0.125 shows as 12.50%.
      return Percent(
          shares_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(index.row())])]);
    case kWeight:
      return collection->weight;
    default:
      return {};
    }
  }

  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    const Collection *collection = At(index);
    if (!collection)
      return false;
    const int c = rows_[static_cast<std::size_t>(index.row())];
    bool changed = false;
    if (index.column() == kIncluded && role == Qt::CheckStateRole) {
      const bool include = value.toInt() == Qt::Checked;
      // The lambda writes changed by reference, so Deliver has to run it before returning. If
      // SetIncluded reports no change, the view is told false.
      reader_.Deliver([&] { changed = reader_.choices.SetIncluded(c, include); });
    } else if (index.column() == kWeight && role == Qt::EditRole) {
      bool number = false;
      const int weight = value.toInt(&number);
      if (!number)
        return false;
      reader_.Deliver([&] { reader_.choices.SetWeight(c, weight); });
      changed = true;
    }
    // One row's change may shift the shares of other rows, so the whole table is refreshed, even
    // after an edit that changed nothing.
    Refresh();
    return changed;
  }

  // The checks, weights and shares as the choices now say.
  void Refresh() {
    shares_ = DrawShares(reader_.State().Collections, reader_.choices.Rule());
    // An empty table has no last row to name, so nothing is emitted for it.
    if (!rows_.empty())
      emit dataChanged(index(0, 0), index(rowCount({}) - 1, kColumns - 1));
  }

private:
  // Null for an invalid index, and for a row whose collection is gone because the reader's list
  // shrank before Reload. The pointer goes into the reader's own vector, so use it at once and
  // don't keep it.
  const Collection *At(const QModelIndex &index) const {
    const std::vector<Collection> &collections = reader_.State().Collections;
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
      return nullptr;
    const auto c = static_cast<std::size_t>(rows_[static_cast<std::size_t>(index.row())]);
    return c < collections.size() ? &collections[c] : nullptr;
  }

  Reader &reader_;
  std::vector<int> rows_;
  // Indexed by position in Collections, never directly by row.
  std::vector<double> shares_;
};

CollectionsWindow::CollectionsWindow(Reader &reader, QWidget *parent)
    : QDialog(parent), reader_(reader), model_(new CollectionModel(reader, this)),
      table_(new QTableView(this)), summary_(new QLabel(this)),
      offensiveCheck_(new QCheckBox(QStringLiteral("Include &offensive collections"), this)) {
  setObjectName(QStringLiteral("collectionsWindow"));
  setWindowTitle(QStringLiteral("Collections"));
  summary_->setObjectName(QStringLiteral("collectionSummary"));
  summary_->setWordWrap(true);
  offensiveCheck_->setObjectName(QStringLiteral("offensiveCheck"));
  table_->setObjectName(QStringLiteral("collectionTable"));
  table_->setAccessibleName(QStringLiteral("Collections"));
  table_->setAccessibleDescription(
      QStringLiteral("Space includes or leaves out the current collection; F2 edits its weight."));
  table_->setModel(model_);
  table_->setItemDelegate(new WeightDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing on a weight cell opens its editor at once; flags keep these triggers from opening one
  // in the other columns.
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  // Otherwise Tab would step from cell to cell instead of moving on to the next control.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(kFolder, QHeaderView::Stretch);
  table_->setWordWrap(false);
  auto *label = new QLabel(QStringLiteral("&Collections (Space includes or leaves out the "
                                          "current one; type a number for its weight):"),
                           this);
  label->setBuddy(table_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("collectionButtons"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(offensiveCheck_);
  layout->addWidget(label);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);
  resize(640, 480);
  InstallFocusRing(this);
  // The table first: the keyboard starts on the collections.
  setTabOrder(table_, buttons);
  table_->setFocus();

  // clicked comes from a user's click and not from setChecked, so ShowSummary can set the box
  // without delivering a choice.
  connect(offensiveCheck_, &QCheckBox::clicked, this, [this](bool include) {
    reader_.Deliver([&] { reader_.choices.SetOffensiveIncluded(include); });
    model_->Refresh();
    ShowSummary();
  });
  // Edits in the table reach the summary this way. A model reset emits no dataChanged, which is
  // why Reload calls ShowSummary itself.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { ShowSummary(); });
  Reload();
}

CollectionsWindow::~CollectionsWindow() = default;

void CollectionsWindow::Reload() {
  // Counting comes first, so that the model and the summary read the new counts.
  reader_.Deliver([this] { reader_.choices.CountAll(); });
  model_->Reload();
  // The reset dropped the current cell. The new one is in the check box column, where Space
  // toggles; an empty table has no cell to choose.
  if (model_->rowCount({}) > 0)
    table_->setCurrentIndex(model_->index(0, kIncluded));
  table_->resizeColumnToContents(kIncluded);
  ShowSummary();
}

// Goes over the reader's list, skipping folders as the model does, so the totals match the table.
// With three collections, two of them included, one with 120 jokes and the other uncounted, the
// line starts "2 of 3 collections included, 120 jokes".
void CollectionsWindow::ShowSummary() {
  const std::vector<Collection> &collections = reader_.State().Collections;
  long long jokes = 0;
  int included = 0, all = 0;
  bool anyOffensive = false;
  for (const Collection &collection : collections) {
    if (collection.isFolder)
      continue;
    ++all;
    // Collections that are left out count here too; otherwise the check box could vanish once they
    // were excluded, and with it the way to bring them back.
    anyOffensive = anyOffensive || collection.offensive;
    if (collection.included) {
      ++included;
      jokes += collection.jokes.value_or(0);
    }
  }
  const char *rule = RuleName(reader_.choices.Rule());
  QString text = QStringLiteral("%1 of %2 collections included, %3 jokes. Shares of random "
                                "mode's draws under %4")
                     .arg(included)
                     .arg(all)
                     .arg(jokes)
                     .arg(QLatin1String(rule));
  text += reader_.choices.Rule() == DrawRule::FileAtATime
              ? QStringLiteral(" (weights count under the other two rules).")
              : QStringLiteral(".");
  summary_->setText(text);
  const QSignalBlocker block(offensiveCheck_);
  offensiveCheck_->setChecked(reader_.Library().choices.offensiveIncluded);
  offensiveCheck_->setVisible(anyOffensive);
}

// Either menu may be null, and its part is then skipped. The actions are bound to items held in
// reader.choices.
void AddCollectionMenus(Binder &binder, Reader &reader, QMenu *jokesMenu, QMenu *preferencesMenu) {
  LibraryChoices &choices = reader.choices;
  if (jokesMenu) {
    jokesMenu->addSeparator()->setObjectName(QStringLiteral("collectionsSeparator"));
    QAction *collections = jokesMenu->addAction(QString());
    collections->setObjectName(QStringLiteral("collectionsItem"));
    binder.BindMenuItem(choices.collectionsItem, collections);
  }
  if (!preferencesMenu)
    return;
  struct Item {
    const char *name;
    ToggleItem &item;
  };
  const auto addGroup = [&](const char *menuName, const char *title,
                            std::initializer_list<Item> items) {
    QMenu *menu = preferencesMenu->addMenu(QString::fromLatin1(title));
    menu->setObjectName(QLatin1String(menuName));
    menu->menuAction()->setObjectName(QLatin1String(menuName));
    menu->setToolTipsVisible(true);
    // One of them at a time, shown as radio items.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const Item &item : items) {
      QAction *action = menu->addAction(QString());
      action->setObjectName(QLatin1String(item.name));
      group->addAction(action);
      binder.BindToggleItem(item.item, action);
    }
  };
  preferencesMenu->addSeparator()->setObjectName(QStringLiteral("collectionChoicesSeparator"));
  addGroup("randomDrawsMenu", "Random &Draws",
           {{"fileRuleItem", choices.fileRuleItem},
            {"jokesRuleItem", choices.jokesRuleItem},
            {"collectionRuleItem", choices.collectionRuleItem}});
  addGroup("jokeLengthMenu", "Joke &Length",
           {{"anyLengthItem", choices.anyLengthItem},
            {"shortLengthItem", choices.shortLengthItem},
            {"longLengthItem", choices.longLengthItem}});
  // addGroup returns nothing, so the menu is found by the name it was given. The item added here
  // stays outside the group and so is no radio choice.
  if (QMenu *length = preferencesMenu->findChild<QMenu *>(QStringLiteral("jokeLengthMenu"))) {
    length->addSeparator();
    QAction *bound = length->addAction(QString());
    bound->setObjectName(QStringLiteral("boundItem"));
    binder.BindMenuItem(choices.boundItem, bound);
  }
  QAction *offensive = preferencesMenu->addAction(QString());
  offensive->setObjectName(QStringLiteral("offensiveItem"));
  binder.BindToggleItem(choices.offensiveItem, offensive);
}

} // namespace quibbix
