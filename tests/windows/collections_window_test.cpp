// The Collections window: a row per collection, its check box and weight worked by keyboard, the
// shares following at once, and the main window's rows following the includes.

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "qt/services/qt_services.h"
#include "qt/windows/collections_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

QString Cell(QTableView *table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}

TEST(CollectionsWindowTest, IncludesAndWeightsApplyAtOnceByKeyboard) {
  WindowRig rig;
  rig.Joke("a", "a1\n%\na2\n%\na3\n%\n");
  rig.Joke("sub/b", "b1\n%\n");
  rig.Joke("off/c", "c1\n%\nc2\n%\n");
  ASSERT_TRUE(rig.StartActive());
  Reader &reader = rig.Main();
  ASSERT_TRUE(reader.Deliver([&] { reader.choices.jokesRuleItem.Click(); }));
  CollectionsWindow window(reader, &rig.Window());
  window.show();
  auto *table = window.findChild<QTableView *>("collectionTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->accessibleName(), "Collections");

  // a, off/c and sub/b, walk order; folders take no row. The offensive one is left out.
  ASSERT_EQ(table->model()->rowCount(), 3);
  EXPECT_EQ(Cell(table, 0, 1), "a");
  EXPECT_EQ(Cell(table, 1, 1), "off/c  (offensive)");
  EXPECT_EQ(Cell(table, 2, 1), "sub/b");
  EXPECT_EQ(Cell(table, 0, 2), "3");
  EXPECT_EQ(Cell(table, 0, 3), "75.00%");
  EXPECT_EQ(Cell(table, 1, 3), "0.00%");
  EXPECT_EQ(Cell(table, 2, 3), "25.00%");

  // Space on the current row's check box leaves a out: its row leaves the main window at once.
  table->setFocus();
  table->setCurrentIndex(table->model()->index(0, 0));
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(table->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(reader.fileList.Rows(), (std::vector<std::string>{"off", "sub", "b"}));
  EXPECT_EQ(Cell(table, 2, 3), "100.00%");
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(reader.fileList.ListCount(), 4);

  // A weight typed in changes the shares as it is entered.
  table->setCurrentIndex(table->model()->index(2, 4));
  QTest::keyClick(table, Qt::Key_F2);
  auto *editor = table->findChild<QSpinBox *>();
  ASSERT_NE(editor, nullptr) << "F2 edits the weight in a number field";
  EXPECT_EQ(editor->maximum(), kMaxWeight);
  editor->selectAll();
  QTest::keyClicks(editor, "3");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Cell(table, 2, 4), "3");
  EXPECT_EQ(Cell(table, 0, 3), "50.00%");
  EXPECT_EQ(Cell(table, 2, 3), "50.00%");

  // The offensive collections come in through the window's check box, after the question.
  auto *offensive = window.findChild<QCheckBox *>("offensiveCheck");
  ASSERT_NE(offensive, nullptr);
  offensive->click();
  EXPECT_EQ(table->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_TRUE(reader.choices.offensiveItem.Checked());
  EXPECT_EQ(reader.fileList.ListCount(), 5);
  EXPECT_TRUE(window.findChild<QLabel *>("collectionSummary")->text().startsWith("3 of 3"));
}

// The choices are kept in the settings file beside the library, each under its key, and read
// back as written, the collections' lines and all; QSettings reads the same values.
TEST(CollectionsMemoryTest, ChoicesAreKeptInTheSettingsFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("quibbix/quibbix.conf");
  QtLibraryMemory memory(path);
  EXPECT_EQ(memory.RecallText("randomDraws"), std::nullopt) << "nothing before a choice";
  const std::string lines = "library /lib/a=b\noffensive\n-es/off/x y\n=7 pl/z\n";
  memory.RememberText("randomDraws", "jokes");
  memory.RememberText("collections", lines);
  memory.RememberReadAloud(true);
  EXPECT_EQ(memory.RecallText("randomDraws"), "jokes");
  EXPECT_EQ(memory.RecallText("collections"), lines);
  EXPECT_TRUE(memory.ReadAloudWasOn());
  const QSettings settings(path, QSettings::IniFormat);
  EXPECT_EQ(settings.value("collections").toString().toStdString(), lines);
}

} // namespace
} // namespace quibbix
