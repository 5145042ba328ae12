// The library walk over real folder trees: order, subfolders, the full catalogue, links.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kept.h"
#include "tests/engine/tree_library.h"
#include "tests/fakes/isolated.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// TrimAtNul edits the string it is given and returns a reference to that same string, so both the
// address and the contents are checked. The inputs with a NUL inside carry an explicit length,
// because a plain literal would end at the first one: the six characters of "ab\0cd\0" come back
// as "ab".
TEST(TrimAtNul, CutsAtTheFirstNulAndStoresTheResult) {
  struct Case {
    std::string in, out;
  } cases[] = {{"a.txt", "a.txt"},
               {std::string("ab\0cd\0", 6), "ab"},
               {std::string("\0x", 2), ""},
               {"", ""}};
  for (Case &c : cases) {
    std::string &result = TrimAtNul(c.in);
    EXPECT_EQ(&result, &c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

// A folder gets a row of its own among the files around it, and what it holds follows only after
// the whole of its parent: "old" sorts before "readme", but old/c.txt comes last.
TEST(ScanLibrary, CataloguesEntriesThenSubfoldersWithTheirPaths) {
  TempTree tree;
  tree.File("jokes/b.txt", "");
  tree.File("jokes/a.txt", "");
  tree.File("jokes/readme", "");
  tree.File("jokes/old/c.txt", "");
  LibraryWindow window(tree);
  window.fileList.AddItem("left over");
  std::vector<MousePointer::Shape> shapes;
  window.pointer.SetObserver([&](unsigned) { shapes.push_back(window.pointer.Current()); });

  ScanLibrary(window.view);

  EXPECT_EQ(window.state.FileCount, 5);
  EXPECT_EQ(window.Catalogued(),
            (Names{"jokes/a.txt", "jokes/b.txt", "jokes/old", "jokes/readme", "jokes/old/c.txt"}));
  EXPECT_EQ(window.fileList.Rows(), (Names{"a.txt", "b.txt", "old", "readme", "c.txt"}));
  EXPECT_EQ(shapes, (std::vector{MousePointer::Hourglass, MousePointer::Default}));
  // A scan opens no entry for its lines, so the count stays unset until a load fills it in; zero
  // would mean a file that was read and found empty.
  EXPECT_FALSE(window.state.Catalogue[0].LineCount.has_value());
}

TEST(FindFilesAPI, AddsTheSeparatorAndCountsFilesAndFolders) {
  TempTree tree;
  tree.File("jokes/x.txt", "");
  tree.Folder("jokes/one/two");
  // A failed attribute query has every bit set; it must not count as a folder.
  fs::create_symlink("nowhere", tree.Path("jokes/dangling"));
  TreeLibrary library(tree);
  LibraryCatalogue catalogue;

  FindFilesAPI(library.directory, library.files, "jokes", "*.*", catalogue);

  // The folder was passed without its slash, yet each path has one. The dangling link counts
  // towards the four entries but not the folders, which are "one" and "one/two"; fileCount
  // therefore includes the folders.
  EXPECT_EQ(Catalogued(catalogue),
            (Names{"jokes/dangling", "jokes/one", "jokes/x.txt", "jokes/one/two"}));
  EXPECT_EQ(catalogue.fileCount, 4);
  EXPECT_EQ(catalogue.folderCount, 2);
  EXPECT_EQ(catalogue.files.size(), 4u);
}

TEST(ReadCatalogue, SortsEachFolderByFoldedNameThenBytesAndWalksDepthFirst) {
  TempTree tree;
  for (const char *name :
       {"b.txt", "a.txt", "C.txt", "A.txt", "m/z.txt", "m/deep/d.txt", "Lower/y.txt"})
    tree.File(std::string("jokes/") + name, "");
  TreeLibrary library(tree);

  const LibraryCatalogue catalogue = library.Scan();

  // Folding puts C.txt after b.txt, and the bytes settle the tie between A.txt and a.txt, since
  // 'A' is the smaller. The top folder is listed whole, then y.txt from Lower, then deep and z.txt
  // from m, and d.txt from m/deep at index 9.
  EXPECT_EQ(FileNames(catalogue), (Names{"A.txt", "a.txt", "b.txt", "C.txt", "Lower", "m", "y.txt",
                                         "deep", "z.txt", "d.txt"}));
  EXPECT_EQ(catalogue.files.at(9).Path, "jokes/m/deep/");
}

// The tree has no jokes folder at all, and the row left over must still go.
TEST(ScanLibrary, MissingLibraryGivesAnEmptyCatalogue) {
  TempTree tree;
  LibraryWindow window(tree);
  window.fileList.AddItem("left over");

  ScanLibrary(window.view);

  EXPECT_EQ(window.state.FileCount, 0);
  EXPECT_TRUE(window.fileList.Rows().empty());
}

// Passes everything on and notes which folders were listed.
class RecordingListing : public DirectoryListing {
public:
  explicit RecordingListing(DirectoryListing &inner) : inner_(inner) {}
  std::unique_ptr<FindHandle> FindFirstFile(const std::string &pathAndPattern,
                                            FindData &data) override {
    listed.push_back(pathAndPattern);
    return inner_.FindFirstFile(pathAndPattern, data);
  }
  std::uint32_t GetFileAttributes(const std::string &path) override {
    return inner_.GetFileAttributes(path);
  }
  std::string FullPath(const std::string &relative) override { return inner_.FullPath(relative); }
  std::optional<FolderId> IdentifyFolder(const std::string &path) override {
    return inner_.IdentifyFolder(path);
  }
  bool FolderUnreadable(const std::string &path) override { return inner_.FolderUnreadable(path); }
  bool LinksWithinFolder(const std::string &path) override {
    return inner_.LinksWithinFolder(path);
  }
  Names listed;

private:
  DirectoryListing &inner_;
};

TEST(ScanLibrary, CataloguesEveryFilePastTheOldTableSize) {
  TempTree tree;
  auto fill = [&](const std::string &folder, int count) {
    // Counting from 100 keeps every number at three digits, so the order by name is also the order
    // by number.
    for (int i = 0; i < count; ++i)
      tree.File(folder + "/f" + std::to_string(100 + i) + ".txt", "");
  };
  fill("jokes", 60);
  fill("jokes/sub1", 60);
  fill("jokes/sub2", 28);
  LibraryWindow window(tree);
  RecordingListing listing(window.library.directory);
  LibraryView view = window.view;
  // The view is rebuilt member by member to swap in the recording listing. It still refers to the
  // window's own state and controls, so the checks below can read the result from the window.
  LibraryView counted{view.state,   view.fileList, view.entryList, view.titleLine,        view.form,
                      view.pointer, listing,       view.files,     view.RefreshFileStatus};

  ScanLibrary(counted);

  // 60 files and the two subfolders, then every file of sub1 and of sub2.
  EXPECT_EQ(window.state.FileCount, 150);
  EXPECT_EQ(window.fileList.ListCount(), 150);
  // Rows 0 to 61 are the library's 60 files and two subfolders, so sub1 starts at 62 with f100.txt
  // and index 100 is 38 files further on.
  EXPECT_EQ(window.Catalogued()[100], "jokes/sub1/f138.txt");
  EXPECT_EQ(window.Catalogued().back(), "jokes/sub2/f127.txt");
  // f127.txt is in all three folders, so each row names its folder too.
  EXPECT_EQ(window.fileList.Rows().back(), "sub2/f127.txt");
  EXPECT_EQ(window.fileList.Rows()[27], "f127.txt") << "the first folder is the library itself";
  EXPECT_EQ(window.state.Catalogue.size(), 151u) << "and the empty slot after them";
}

// Hands out the names it is given, in their order, for every listing of the library folder, and
// asks the real listing about everything else.
class OrderedListing : public RecordingListing {
public:
  OrderedListing(DirectoryListing &inner, Names names)
      : RecordingListing(inner), names_(std::move(names)) {}
  std::unique_ptr<FindHandle> FindFirstFile(const std::string &pathAndPattern,
                                            FindData &data) override {
    // The prefix "jokes/" is six characters long, so a slash found from position 6 on means a
    // deeper folder, which the real listing answers.
    if (!pathAndPattern.starts_with("jokes/") || pathAndPattern.find('/', 6) != std::string::npos)
      return RecordingListing::FindFirstFile(pathAndPattern, data);
    auto handle = std::make_unique<Handle>(names_);
    // The first name is delivered together with the handle, so it is taken here; with no names the
    // result is null, as for a folder where nothing matches.
    return handle->FindNextFile(data) ? std::move(handle) : nullptr;
  }

private:
  struct Handle : FindHandle {
    explicit Handle(const Names &names) : names(names) {}
    bool FindNextFile(FindData &data) override {
      if (next == names.size())
        return false;
      data = FindData{};
      // strncpy adds no NUL when a name fills its limit, hence the copy of one less than kMaxPath
      // into a freshly reset FindData.
      std::strncpy(data.fileName, names[next++].c_str(), kMaxPath - 1);
      return true;
    }
    // Refers to the listing's own names, so a handle must not outlive the OrderedListing that made
    // it.
    const Names &names;
    std::size_t next = 0;
  };
  Names names_;
};

TEST(ReadCatalogue, AnIndexIsACollectionsPartWhereverItsTextIsListed) {
  // A listing in another order than ours: the index first, then more files than the catalogue
  // holds, then, past all it can take, the collection's text.
  TempTree tree;
  tree.File("jokes/a", "one\n%\ntwo\n%\n");
  tree.File("jokes/a.dat", StrfileIndex("one\n%\ntwo\n%\n"));
  Names fill;
  for (int i = 0; i < kMaxCatalogue; ++i)
    fill.push_back("f" + std::to_string(100000 + i));
  // Both files are on disk in both rounds; only the listing differs. What decides is whether the
  // text was listed, even when it came too late to get a row.
  for (const bool textListed : {true, false}) {
    SCOPED_TRACE(textListed ? "the text listed last" : "no text listed");
    Names names{"a.dat"};
    names.insert(names.end(), fill.begin(), fill.end());
    if (textListed)
      names.push_back("a");
    TreeLibrary library(tree);
    OrderedListing listing(library.directory, names);

    const LibraryCatalogue catalogue = ReadCatalogue(listing, library.files, kLibraryFolder);

    ASSERT_EQ(catalogue.fileCount, kMaxCatalogue);
    const Names rows = FileNames(catalogue);
    // With "a" listed, a.dat is dropped and the fill names take every slot. Without it, a.dat is
    // an ordinary entry that uses one slot, so the last fill name no longer fits.
    EXPECT_EQ(rows.front(), textListed ? "f100000" : "a.dat");
    EXPECT_EQ(rows.back(), textListed ? fill.back() : fill[fill.size() - 2]);
  }
}

TEST(ReadCatalogue, FollowsLinksButWalksNoFolderTwice) {
  TempTree tree;
  tree.File("jokes/a.txt", "");
  tree.File("elsewhere/e.txt", "");
  tree.File("real.txt", "");
  tree.Folder("jokes/sub");
  // Link targets are resolved from the folder holding the link, so both "loop" and "sub/up" lead
  // back to jokes. Each keeps its row but is not entered, while "ext" leads to a folder not yet
  // walked and is.
  fs::create_directory_symlink(".", tree.Path("jokes/loop"));
  fs::create_directory_symlink("..", tree.Path("jokes/sub/up"));
  fs::create_directory_symlink("../elsewhere", tree.Path("jokes/ext"));
  fs::create_symlink("../real.txt", tree.Path("jokes/link.txt"));
  fs::create_symlink("nowhere.txt", tree.Path("jokes/gone.txt"));
  TreeLibrary library(tree);

  const LibraryCatalogue catalogue = library.Scan();

  EXPECT_EQ(Catalogued(catalogue),
            (Names{"jokes/a.txt", "jokes/ext", "jokes/gone.txt", "jokes/link.txt", "jokes/loop",
                   "jokes/sub", "jokes/ext/e.txt", "jokes/sub/up"}));
}

TEST(ScanLibrary, ShowsBadlyEncodedNamesAsTextButKeepsTheRawName) {
  TempTree tree;
  // A lone E9 byte is not valid UTF-8, so the row shows U+FFFD in its place. The load must use the
  // raw name, as the replaced one matches no file on disk.
  const std::string raw = "caf\xE9.txt";
  tree.File("jokes/" + raw, "Title\n");
  LibraryWindow window(tree);

  ScanLibrary(window.view);
  window.Load(0);

  EXPECT_EQ(window.fileList.Rows(), (Names{"caf\xEF\xBF\xBD.txt"}));
  EXPECT_EQ(window.state.Catalogue[0].Name, raw);
  EXPECT_EQ(window.Entries(), (Names{"Title"}));
  EXPECT_EQ(window.form.Title(), "Quibbix  [" + Iso("caf\xEF\xBF\xBD.txt") + "]  ");
}

} // namespace
} // namespace quibbix
