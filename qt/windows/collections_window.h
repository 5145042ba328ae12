#pragma once
// The Collections window (Jokes > Collections...): a row per collection of the library with its
// folder, its jokes, its share of random mode's draws and its weight, and a check box that
// includes it; and the Preferences items that choose how random mode draws and which lengths of
// joke the modes show.

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QTableView;

namespace quibbix {

class Binder;
class CollectionModel;
class Reader;

class CollectionsWindow : public QDialog {
public:
  CollectionsWindow(Reader &reader, QWidget *parent = nullptr);
  ~CollectionsWindow() override;

  // Reads the library's collections again, counting what was not counted yet.
  void Reload();

private:
  void ShowSummary();

  Reader &reader_;
  CollectionModel *model_;
  QTableView *table_;
  QLabel *summary_;
  QCheckBox *offensiveCheck_;
};

// Adds Jokes > Collections... and Preferences > Random Draws, Joke Length and Include Offensive
// Collections, bound to the reader's choices.
void AddCollectionMenus(Binder &binder, Reader &reader, QMenu *jokesMenu, QMenu *preferencesMenu);

} // namespace quibbix
