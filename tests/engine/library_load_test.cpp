// Loading one catalogued file: the entry table, the entry list, the title and every way a load
// can fail without leaving stale or broken state behind.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/encoding.h"
#include "engine/entries.h"
#include "tests/engine/tree_library.h"
#include "tests/fakes/isolated.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using namespace std::string_literals;

// Leaves the traces of a file read before, so a test can see that the load cleared them.
void Dirty(ReaderState &state) {
  state.Lines[0] = "Old title";
  // Slot 7 lies past the end of the three-entry file used below, so new entries do not overwrite
  // it. It goes blank only if the load clears the whole table.
  state.Lines[7] = "old joke";
  state.ReadHistory[3] = 5;
  state.CurrentLine = 4;
  state.LinesRead = 2;
  state.LoadNotice = "stale notice";
}

TEST(LoadCurrentFile, ReadsEntriesFillsTheListAndTitlesTheWindow) {
  TempTree tree;
  tree.File("jokes/a.txt", "Animals\nCats purr\nDogs bark\n");
  LibraryWindow window(tree);
  ScanLibrary(window.view);
  Dirty(window.state);
  window.entryList.AddItem("left over");

  window.Load(0);

  EXPECT_EQ(window.state.CurrentPath, "jokes/a.txt");
  EXPECT_EQ(window.state.Catalogue[0].LineCount, 3);
  EXPECT_EQ(window.Entries(), (Names{"Animals", "Cats purr", "Dogs bark"}));
  EXPECT_EQ(window.state.Lines[3], "");
  EXPECT_EQ(window.state.Lines[7], "");
  EXPECT_EQ(window.state.ReadHistory[3], 0);
  EXPECT_EQ(window.state.CurrentLine, 0);
  EXPECT_EQ(window.state.LinesRead, 0);
  EXPECT_EQ(window.entryList.Rows(), (Names{" ", "0", "1", "2"}));
  EXPECT_EQ(window.entryList.ListIndex(), -1);
  EXPECT_EQ(window.titleLine.Caption(), "Title  [" + Iso("Old title") + "]");
  EXPECT_EQ(window.form.Title(), "Quibbix  [" + Iso("a.txt") + "]  ");
  EXPECT_EQ(window.state.LoadNotice, "");
  EXPECT_EQ(window.refreshes, 1);
}

// Writing a list from code can run its click handler, so the order of the writes is behaviour: a
// scan and a load, and the refresh at the end, as the window's observers see them.
TEST(LoadCurrentFile, AScanAndALoadWriteTheWindowInOneOrder) {
  TempTree tree;
  tree.File("jokes/a.txt", "Animals\nCats purr\n");
  tree.File("jokes/b.txt", "");
  LibraryWindow window(tree);
  Names writes;
  // Each write, with the rows it appended.
  const auto rows = [&](const char *list, const ListBox &box) {
    return [&, list, seen = std::size_t{0}](unsigned) mutable {
      if (box.Rows().empty()) {
        writes.push_back(std::string(list) + " cleared");
        seen = 0;
        return;
      }
      std::string added = std::string(list) + " +";
      for (; seen < box.Rows().size(); ++seen)
        added += " " + box.Rows()[seen];
      writes.push_back(added);
    };
  };
  window.fileList.SetObserver(rows("fileList", window.fileList));
  window.entryList.SetObserver(rows("entryList", window.entryList));
  window.titleLine.SetObserver(
      [&](unsigned) { writes.push_back("titleLine " + window.titleLine.Caption()); });
  window.form.SetObserver([&](unsigned) { writes.push_back("form " + window.form.Title()); });
  window.pointer.SetObserver([&](unsigned) {
    writes.push_back(window.pointer.Current() == MousePointer::Hourglass ? "hourglass" : "pointer");
  });
  LibraryView view = window.view;
  view.RefreshFileStatus = [&] { writes.push_back("refresh"); };
  window.fileList.AddItem("left over");
  window.entryList.AddItem("left over");
  window.state.Lines[0] = "Old title";
  writes.clear();

  ScanLibrary(view);
  window.state.CurrentFile = 0;
  LoadCurrentFile(view);

  // A list's rows are appended in one write, so its view hears of them once.
  EXPECT_EQ(writes, (Names{"hourglass", "fileList cleared", "fileList + a.txt b.txt", "pointer",
                           "entryList cleared", "entryList +  ",
                           "titleLine Title  [" + Iso("Old title") + "]", "entryList + 0 1",
                           "form Quibbix  [" + Iso("a.txt") + "]  ", "refresh"}));
}

TEST(LoadCurrentFile, EmptyFileGivesNoEntries) {
  TempTree tree;
  tree.File("jokes/empty.txt", "");
  LibraryWindow window(tree);
  ScanLibrary(window.view);

  window.Load(0);

  EXPECT_EQ(window.state.Catalogue[0].LineCount, 0);
  EXPECT_EQ(window.entryList.Rows(), (Names{" "}));
  EXPECT_EQ(window.state.Lines[0], "");
  EXPECT_EQ(window.state.LoadNotice, "");
}

// Stands in for the files when a failure cannot be made on disk (root reads everything).
class ScriptedFiles : public TextFileSource {
public:
  // Yields these bytes, then a read error when failAtEnd is set.
  struct Stream : ByteStream {
    std::string bytes;
    bool failAtEnd = false;
    // Hands out at most size bytes per call and removes them from the front. With "Title\nhalf a
    // joke" (17 bytes) and a 10-byte buffer the calls return 10, then 7, then 0, or -1 if
    // failAtEnd is set. The error thus arrives after real text has been delivered.
    long Read(char *buffer, std::size_t size) override {
      if (bytes.empty())
        return failAtEnd ? -1 : 0;
      const std::size_t n = std::min(size, bytes.size());
      bytes.copy(buffer, n);
      bytes.erase(0, n);
      return static_cast<long>(n);
    }
  };
  OpenFailure failure = OpenFailure::None;
  std::string bytes;
  bool failAtEnd = false;
  // The path is ignored. Each successful open gets a new stream with its own copy of bytes, so an
  // earlier read cannot use up a later one, while a scripted failure returns no stream at all.
  OpenResult Open(const std::string &) override {
    if (failure != OpenFailure::None)
      return {nullptr, failure};
    auto stream = std::make_unique<Stream>();
    stream->bytes = bytes;
    stream->failAtEnd = failAtEnd;
    return {std::move(stream), OpenFailure::None};
  }
};

TEST(LoadCurrentFile, AnEntryThatCannotBeReadLeavesNoEntriesAndSaysWhy) {
  TempTree tree;
  tree.File("jokes/a.txt", "Title\nJoke\n");
  tree.File("jokes/vanishing.txt", "Title\n");
  tree.Folder("jokes/old");
  ASSERT_EQ(mkfifo(tree.Path("jokes/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", tree.Path("jokes/device"));
  fs::create_symlink("nowhere.txt", tree.Path("jokes/gone.txt"));
  ScriptedFiles scripted;
  LibraryWindow window(tree);
  ScanLibrary(window.view);
  ASSERT_EQ(window.fileList.Rows(),
            (Names{"a.txt", "device", "gone.txt", "old", "pipe", "vanishing.txt"}));
  fs::remove(tree.Path("jokes/vanishing.txt"));

  struct Case {
    int file;
    std::string notice;
    OpenFailure scripted = OpenFailure::None;
    bool readError = false;
  } cases[] = {
      {1, "\"" + Iso("device") + "\" is not a plain file."},
      {2, "\"" + Iso("gone.txt") + "\" is no longer there."},
      {3, "\"" + Iso("old") + "\" is a folder, not a joke file."},
      {4, "\"" + Iso("pipe") + "\" is not a plain file."},
      {5, "\"" + Iso("vanishing.txt") + "\" is no longer there."},
      {6, "There is no joke file here."}, // the empty slot at FileCount
      {kCatalogueSize, "There is no joke file here."},
      {-1, "There is no joke file here."},
      {0, "\"" + Iso("a.txt") + "\" could not be read.", OpenFailure::Unreadable},
      {0, "\"" + Iso("a.txt") + "\" could not be read.", OpenFailure::None, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.notice + " at " + std::to_string(c.file));
    scripted.failure = c.scripted;
    scripted.bytes = "Title\nhalf a joke";
    scripted.failAtEnd = c.readError;
    LibraryView view = window.view;
    LibraryView failing{view.state,     view.fileList, view.entryList,
                        view.titleLine, view.form,     view.pointer,
                        view.directory, scripted,      view.RefreshFileStatus};
    window.Load(0);
    ASSERT_EQ(window.state.LoadNotice, "");
    Dirty(window.state);

    window.state.CurrentFile = c.file;
    LoadCurrentFile(c.scripted != OpenFailure::None || c.readError ? failing : window.view);

    EXPECT_EQ(window.state.LoadNotice, c.notice);
    EXPECT_EQ(window.state.CurrentLineCount(), 0);
    if (const JokeFile *file = window.state.Current()) {
      EXPECT_EQ(file->LineCount, 0);
    }
    for (const std::string &line : window.state.Lines)
      ASSERT_EQ(line, "");
    EXPECT_EQ(window.state.CurrentLine, 0);
    EXPECT_EQ(window.entryList.Rows(), (Names{" "}));
    EXPECT_EQ(window.titleLine.Caption(), "Title  [" + Iso("Old title") + "]");
  }
  EXPECT_EQ(window.form.Title(), "Quibbix  [" + Iso("a.txt") + "]  ");
}

TEST(LoadCurrentFile, EmptyLibrarySaysSo) {
  TempTree tree;
  LibraryWindow window(tree);
  ScanLibrary(window.view);

  window.Load(0);

  EXPECT_EQ(window.state.LoadNotice, "No joke files were found in the jokes folder.");
  EXPECT_EQ(window.form.Title(), "Quibbix  []  ");
  EXPECT_EQ(window.state.Catalogue[0].LineCount, 0);
}

TEST(LoadCurrentFile, KeepsEveryEntryPastTheOldTableSize) {
  TempTree tree;
  std::string bytes = "Title\n";
  for (int i = 1; i <= 700; ++i)
    bytes.append("e").append(std::to_string(i)).append("\n");
  tree.File("jokes/many.txt", bytes);
  std::string commas(kMaxEntries + 10, ',');
  tree.File("jokes/commas.txt", commas);
  std::string cookies;
  for (int i = 0; i < kMaxEntries + 10; ++i)
    cookies += "c\n%\n";
  tree.File("jokes/pile", cookies);
  LibraryWindow window(tree);
  ScanLibrary(window.view);

  window.Load(1);
  EXPECT_EQ(window.state.Catalogue[1].LineCount, 701);
  EXPECT_EQ(window.state.Lines[700], "e700");
  EXPECT_EQ(window.state.Lines[701], "");
  EXPECT_EQ(window.entryList.ListCount(), 702);
  EXPECT_EQ(window.entryList.Rows().back(), "700");
  EXPECT_GE(window.state.ReadHistory.size(), 702u);
  EXPECT_GE(window.state.LinesDrawn.size(), 702u);

  // A file of nothing but separators stops at the entry limit, and so does a cookie file of more
  // cookies, whose name takes the title's entry.
  for (const int file : {0, 2}) {
    window.Load(file);
    EXPECT_EQ(window.state.Catalogue[static_cast<std::size_t>(file)].LineCount, kMaxEntries);
    EXPECT_EQ(window.entryList.ListCount(), kMaxEntries + 1);
    EXPECT_EQ(window.state.Lines[kMaxEntries], "");
  }
}

TEST(ReadJokeFile, CutsAnEnormousLineToTheEntryLimit) {
  TempTree tree;
  tree.File("jokes/long.txt", std::string(5 << 20, 'x') + ",tail");
  TreeLibrary library(tree);
  const LibraryCatalogue catalogue = library.Scan();

  const LoadedFile loaded = library.Read(catalogue.files.at(0));

  EXPECT_EQ(loaded.entries,
            (Names{std::string(kMaxEntryCharacters, 'x') + CutNote(kMaxEntryCharacters), "tail"}));
}

TEST(ReadJokeFile, StopsReadingAfterTheByteLimit) {
  TempTree tree;
  // Text past the binary window, so the hole after it reads as NULs inside a text file.
  const std::string filler(kBinaryWindow, '-');
  tree.File("jokes/sparse.txt", "first\n" + filler + "\n");
  {
    // A gigabyte of holes with one more entry far past the limit.
    std::fstream file(tree.Path("jokes/sparse.txt"), std::ios::in | std::ios::out);
    file.seekp(1 << 30);
    file << "\nfar away\n";
  }
  TreeLibrary library(tree);
  const LibraryCatalogue catalogue = library.Scan();

  const LoadedFile loaded = library.Read(catalogue.files.at(0));

  EXPECT_EQ(loaded.entries, (Names{"first", filler}));
  EXPECT_EQ(loaded.notice, "");
}

// A folder as fortune collections come: text files with binary index files beside them, and a
// file saved by a Windows editor as "Unicode" (UTF-16 LE with its byte order mark).
TEST(LoadCurrentFile, ReadsUtf16ByItsMarkAndShowsABinaryFileAsNoText) {
  TempTree tree;
  tree.File("jokes/art", "Art\n%\nA painter walked in.\n%\n");
  // An index: version 2, big-endian counts, the delimiter, then offsets.
  tree.File("jokes/art.dat", "\0\0\0\x02\0\0\0\x01\0\0\0\x15\0\0\0\x15"
                             "\0\0\0\0%\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0C"s);
  std::string notepad = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"Unicode jokes\r\n\u20AC\u0151\u0416, ok\r\n")) {
    notepad += static_cast<char>(unit & 0xFF);
    notepad += static_cast<char>(unit >> 8);
  }
  tree.File("jokes/notepad.txt", notepad);
  LibraryWindow window(tree);
  ScanLibrary(window.view);
  ASSERT_EQ(window.fileList.Rows(), (Names{"art", "art.dat", "notepad.txt"}));

  window.Load(2);
  EXPECT_EQ(window.Entries(), (Names{"Unicode jokes", "\xE2\x82\xAC\xC5\x91\xD0\x96", "ok"}));
  EXPECT_EQ(window.state.LoadNotice, "");

  Dirty(window.state);
  window.Load(1);
  EXPECT_EQ(window.state.LoadNotice, "\"" + Iso("art.dat") + "\" is not a text file.");
  EXPECT_EQ(window.state.Catalogue[1].LineCount, 0);
  for (const std::string &line : window.state.Lines)
    ASSERT_EQ(line, "");
  EXPECT_EQ(window.entryList.Rows(), (Names{" "}));
  EXPECT_EQ(window.form.Title(), "Quibbix  [" + Iso("art.dat") + "]  ");
  EXPECT_EQ(window.state.FileCount, 3) << "still catalogued";

  window.Load(0);
  // An index that does not fit its size is no index, but the "%" lines still make a cookie file.
  EXPECT_EQ(window.Entries(), (Names{"art", "Art", "A painter walked in."}));
  EXPECT_EQ(window.state.LoadNotice, "");
}

TEST(ReadJokeFile, ChoosesTheEncodingOnceFromAllTheBytes) {
  TempTree tree;
  // "é" in UTF-8 in the first chunk; a lone Windows-1252 byte long after it.
  const std::string utf8E = "\xC3\xA9";
  tree.File("jokes/utf8.txt", utf8E + "\n" + std::string(200000, 'a') + "\n");
  tree.File("jokes/mixed.txt", utf8E + "\n" + std::string(200000, 'a') + "\n\xE9\n");
  TreeLibrary library(tree);
  const LibraryCatalogue catalogue = library.Scan();

  EXPECT_EQ(library.Read(catalogue.files.at(1)).entries.at(0), "\xC3\xA9");
  const LoadedFile mixed = library.Read(catalogue.files.at(0));
  EXPECT_EQ(mixed.entries.at(0), "\xC3\x83\xC2\xA9"); // "Ã©"
  EXPECT_EQ(mixed.entries.at(2), "\xC3\xA9");
}

// Read a chunk a step, a file gives what one reading gives, in every format and through every
// second reading: an index left over from an earlier text, a comma reading that shows a cookie
// file, a binary file and one that is not there.
TEST(JokeFileReading, ReadInStepsGivesWhatOneReadingGives) {
  TempTree tree;
  const std::string lines(150000, 'a');
  std::string cookies = "%\n";
  for (int n = 0; n < 20000; ++n)
    cookies += "Cookie\t" + std::to_string(n) + "\n%\n";
  // An index of one cookie: version 2, big-endian counts, the delimiter, then offsets.
  const std::string staleIndex = "\0\0\0\x02\0\0\0\x01\0\0\0\x15\0\0\0\x15"
                                 "\0\0\0\0%\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0C"s;
  tree.File("jokes/comma.txt", "Title\n" + lines + ",b\n\xE9\n");
  tree.File("jokes/cookies", cookies);
  tree.File("jokes/stale", cookies);
  tree.File("jokes/stale.dat", staleIndex);
  tree.File("jokes/binary", std::string(5000, 'x') + '\0' + lines);
  TreeLibrary library(tree);
  const std::vector<JokeFile> files = {
      {"jokes/", "comma.txt", std::nullopt}, {"jokes/", "cookies", std::nullopt},
      {"jokes/", "stale", std::nullopt},     {"jokes/", "binary", std::nullopt},
      {"jokes/", "gone.txt", std::nullopt},  {"jokes/", "", std::nullopt}};
  for (const JokeFile &file : files) {
    SCOPED_TRACE(file.Name);
    const LoadedFile whole = library.Read(file);
    JokeFileReading reading(library.files, file);
    int steps = 1;
    while (reading.Step(1))
      ++steps;
    const LoadedFile stepped = reading.Take();
    EXPECT_EQ(stepped.entries, whole.entries);
    EXPECT_EQ(stepped.notice, whole.notice);
    EXPECT_EQ(stepped.cookies, whole.cookies);
    EXPECT_EQ(stepped.shownName, whole.shownName);
    if (file.Name == "comma.txt" || file.Name == "stale") {
      EXPECT_GE(steps, 3) << "a step a chunk";
    }
  }
  EXPECT_EQ(library.Read(files[1]).entries.size(), 20001u);
  EXPECT_EQ(library.Read(files[3]).notice, "\"" + Iso("binary") + "\" is not a text file.");
}

TEST(ReadJokeFile, ReadsTheBundledSamples) {
  const fs::path samples = fs::path(QUIBBIX_EXAMPLES_DIR);
  PosixDirectoryListing directory(samples.string());
  PosixTextFiles files(samples.string());
  const LibraryCatalogue catalogue = ReadCatalogue(directory, files, kLibraryFolder);

  int files_read = 0;
  for (const JokeFile &file : catalogue.files) {
    const LoadedFile loaded = ReadJokeFile(files, file);
    if (file.Name == "classics")
      continue;
    SCOPED_TRACE(loaded.path);
    ++files_read;
    EXPECT_EQ(loaded.notice, "");
    const auto count = static_cast<int>(loaded.entries.size());
    EXPECT_GE(count, 7); // a title and at least six jokes
    EXPECT_LE(count, 16);
    for (const std::string &entry : loaded.entries) {
      EXPECT_FALSE(entry.empty());
      EXPECT_LT(CharacterCount(entry), 200) << entry;
      EXPECT_EQ(entry.find('"'), std::string::npos) << entry;
    }
  }
  EXPECT_GE(files_read, 8);
}

} // namespace
} // namespace quibbix
