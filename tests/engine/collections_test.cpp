// Which collections take a row, and by which name: offensive ones left out until included, each
// collection once, and shared names told apart. Debian's installed collections are the data.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collections.h"
#include "engine/library_view.h"
#include "tests/engine/tree_library.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const std::string kSystemCollections = "/usr/share/games/fortunes/";

// The rows of the library at folder (absolute) as the window lists them under choices.
struct ShownLibrary {
  explicit ShownLibrary(const std::string &folder, CollectionChoices choices = {}) {
    window.view.folder = folder;
    window.view.choices = std::move(choices);
    ScanLibrary(window.view);
  }
  Names Rows() const { return window.fileList.Rows(); }
  // Library-relative paths of the included rows.
  Names Paths() const {
    Names paths;
    for (int row = 0; row < window.state.FileCount; ++row)
      paths.push_back(
          window.state.Collections[static_cast<std::size_t>(window.state.CollectionOf[row])]
              .relative);
    return paths;
  }
  TempTree tree;
  LibraryWindow window{tree};
};

bool Offensive(const std::string &relative) {
  return relative.starts_with("off/") || relative.find("/off/") != std::string::npos;
}

class InstalledCollections : public testing::Test {
protected:
  void SetUp() override {
    if (!fs::is_directory(kSystemCollections + "off") ||
        !fs::is_directory(kSystemCollections + "cz"))
      GTEST_SKIP() << "needs Debian's fortune collections with the offensive and Czech ones "
                      "(fortunes-es-off, fortunes-it-off, fortunes-cs: tools/deps test)";
  }
};

TEST_F(InstalledCollections, OffensiveOnesTakeARowOnlyOnceIncluded) {
  const ShownLibrary plain(kSystemCollections);
  const Names paths = plain.Paths();
  EXPECT_TRUE(std::none_of(paths.begin(), paths.end(), Offensive));
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "es/off/racistas.fortunes"), 0);

  CollectionChoices all;
  all.offensiveIncluded = true;
  const ShownLibrary included(kSystemCollections, all);
  const Names more = included.Paths();
  EXPECT_EQ(std::count(more.begin(), more.end(), "es/off/racistas.fortunes"), 1);
  EXPECT_EQ(std::count_if(more.begin(), more.end(), Offensive) + paths.size(), more.size());

  // One collection out by the user, one offensive one in.
  CollectionChoices some;
  some.byPath["es/off/racistas.fortunes"].included = true;
  some.byPath["cs/chesterton"].included = false;
  const Names chosen = ShownLibrary(kSystemCollections, some).Paths();
  EXPECT_EQ(chosen.size(), paths.size());
  EXPECT_EQ(std::count(chosen.begin(), chosen.end(), "es/off/racistas.fortunes"), 1);
  EXPECT_EQ(std::count(chosen.begin(), chosen.end(), "cs/chesterton"), 0);
}

TEST_F(InstalledCollections, EachCollectionTakesOneRowByANameThatTellsItApart) {
  CollectionChoices all;
  all.offensiveIncluded = true;
  const ShownLibrary library(kSystemCollections, all);
  const Names rows = library.Rows();
  const Names paths = library.Paths();

  // cz/ and the .u8 names only lead to cs/'s files.
  for (const char *czech : {"chesterton", "cimrman"}) {
    SCOPED_TRACE(czech);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [&](const std::string &path) {
                              return fs::path(path).filename().string().starts_with(czech);
                            }),
              1);
  }
  // fortunes-pl's empty NAME.u8 files, and every .u8 twin, are no rows.
  EXPECT_TRUE(std::none_of(paths.begin(), paths.end(),
                           [](const std::string &path) { return path.ends_with(".u8"); }));
  // The Italian offensive files are reached through off/ and off/it/: one row each.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "off/it/zuse-o") +
                std::count(paths.begin(), paths.end(), "off/zuse-o"),
            1);
  // No two rows of files read alike (a folder's row, no joke file, keeps its bare name); a
  // shared name is shown by its path in the library, a unique one bare.
  std::set<std::string> fileRows;
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (!fs::is_directory(kSystemCollections + paths[row])) {
      EXPECT_TRUE(fileRows.insert(rows[row]).second) << rows[row];
    }
  const long hints = std::count_if(rows.begin(), rows.end(), [](const std::string &row) {
    return row.ends_with("/debian-hints");
  });
  EXPECT_GE(hints, 10);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "ar/debian-hints"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "debian-hints"), 1) << "the library's own";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "pl/dowcipy-niskopoziomowe"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "dowcipy-niskopoziomowe"), 1);
}

TEST(Collections, ALibraryWithoutOffFoldersOrSharedNamesShowsWhatItDidBefore) {
  TempTree tree;
  tree.File("jokes/a.txt", "A\nx\n");
  tree.File("jokes/offbeat/b.txt", "B\ny\n"); // "off" only as part of a name
  tree.File("jokes/old/off", "C\nz\n");       // a file named off is no folder of them
  LibraryWindow window(tree);
  ScanLibrary(window.view);
  EXPECT_EQ(window.fileList.Rows(), (Names{"a.txt", "offbeat", "old", "b.txt", "off"}));
  EXPECT_EQ(window.state.FileCount, 5);
}

TEST(Collections, ChoicesAreKeptAsTextPerLibrary) {
  CollectionChoices choices;
  choices.offensiveIncluded = true;
  choices.byPath["es/off/racistas.fortunes"].included = false;
  choices.byPath["pl/wierszyki"].weight = 7;
  choices.byPath["a\nb"].included = false; // cannot be kept: left out
  const std::string kept = WithChoicesFor("", "/lib/one", choices);
  EXPECT_EQ(kept, "library /lib/one\noffensive\n-es/off/racistas.fortunes\n=7 pl/wierszyki\n");
  const std::string both = WithChoicesFor(kept, "/lib/two", CollectionChoices::FromText("-x\n"));

  const CollectionChoices back = ChoicesFor(both, "/lib/one");
  EXPECT_TRUE(back.offensiveIncluded);
  EXPECT_EQ(back.byPath.at("es/off/racistas.fortunes").included, false);
  EXPECT_EQ(back.Weight("pl/wierszyki"), 7);
  EXPECT_EQ(back.Weight("elsewhere"), kDefaultWeight);
  EXPECT_EQ(ChoicesFor(both, "/lib/two").byPath.at("x").included, false);
  EXPECT_TRUE(ChoicesFor(both, "/lib/three").byPath.empty());
  // Back to the defaults, a library keeps no lines.
  EXPECT_EQ(WithChoicesFor(both, "/lib/two", {}), kept);
  // Lines that are not ours are left out; a weight out of range too.
  const CollectionChoices odd = CollectionChoices::FromText("junk\n=x a\n=999 b\n=3 \n+\n=2 c");
  EXPECT_EQ(odd.byPath.size(), 1u);
  EXPECT_EQ(odd.Weight("c"), 2);
}

TEST(Collections, OffensiveIsAFolderNamedOffAnywhereAbove) {
  // clang-format off
  const struct { const char *relative; bool offensive; } cases[] = {
      {"off/racistas",    true},
      {"es/off/racistas.fortunes", true},
      {"off/es/off/x",    true},
      {"off",             false},
      {"es/off",          false},
      {"offbeat/x",       false},
      {"x/of/y",          false},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(IsOffensivePath(c.relative), c.offensive) << c.relative;
}

} // namespace
} // namespace quibbix
