// The hostile libraries and the consistency check their tests share.

#include "tests/fakes/hostile_library.h"
#include "engine/encoding.h"
#include "engine/library.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/unprivileged.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/entries.h"

namespace quibbix {

namespace fs = std::filesystem;

namespace {

void Require(bool made, const std::string &what) {
  if (!made)
    throw std::runtime_error("cannot make " + what);
}

// A file of size bytes that takes no room: text first, then a hole up to size.
void SparseFile(const std::string &path, const std::string &text, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // O_EXCL makes the open fail on a name that already exists, so a fixture made twice ends here
  // and does not overwrite the first.
  Require(fd >= 0, path);
  // ftruncate past the written text extends the file without storing data, and the added range
  // reads as zero bytes. The result is kept in a flag so that the descriptor is closed before
  // Require can throw.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ftruncate(fd, size) == 0;
  close(fd);
  Require(written, path);
}

// One line of size bytes and no line end, written a block at a time.
void LongLine(const std::string &path, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  Require(fd >= 0, path);
  const std::string block(1 << 20, 'x');
  bool written = true;
  // The last block is cut to what is left, so a size that is no multiple of 1 MiB still comes out
  // exact. A short write counts as failure and ends the loop.
  for (std::size_t left = size; left > 0 && written;) {
    const std::size_t n = std::min(left, block.size());
    written = write(fd, block.data(), n) == static_cast<ssize_t>(n);
    left -= n;
  }
  close(fd);
  Require(written, path);
}

} // namespace

std::string SparseFiller() { return std::string(kBinaryWindow, '-'); }

std::vector<HostileEntry> MakeHostileLibrary(TempTree &tree) {
  // Root reads files and folders whatever their mode bits say, so the entries made with mode 0
  // below would open and the expected results for them would not hold.
  Require(Unprivileged(), "a hostile library as root (run it through RunUnprivileged)");
  const auto at = [&](const std::string &name) { return tree.Path("jokes/" + name); };
  tree.Folder("jokes");

  std::string binary;
  // The fixed seed gives the same bytes in every run, since the standard prescribes the output of
  // mt19937.
  std::mt19937 bytes(7);
  for (int i = 0; i < 4096; ++i)
    binary += static_cast<char>(bytes() & 0xFF);
  binary[0] = 'B'; // a plain title, then bytes of every value
  binary[1] = '\0';
  binary[2] = '\n';
  tree.File("jokes/binary.bin", binary);
  // The two links name each other, so resolving either one fails with ELOOP. Relative targets are
  // resolved from the link's own folder, and a link may be made before its target exists, which is
  // why the order of these two lines does not matter.
  fs::create_symlink("cycle-b", at("cycle-a"));
  fs::create_symlink("cycle-a", at("cycle-b"));
  fs::create_symlink("nowhere.txt", at("dangling"));
  Require(mkfifo(at("fifo").c_str(), 0644) == 0, "a FIFO");
  tree.File("jokes/folder/inner.txt", "Inner\n");
  fs::create_directory_symlink(".", at("here"));
  fs::create_directory_symlink("..", at("up"));
  // E9 followed by a line end is not valid UTF-8 but is an accented e in Latin-1. The expected
  // title below is that same letter encoded as C3 A9.
  tree.File("jokes/invalid-utf8.txt", "Caf\xE9\n\xFF\xFE na\xEFve\n");
  // One file holds CRLF, a lone CR, a lone LF, an empty line and a last line without an end.
  tree.File("jokes/mixed-ends.txt", "One\r\nTwo\rThree\nFour\n\r\nFive");
  LongLine(at("long-line.txt"), 100u << 20);
  // Text to past the binary window, so the hole reads as NULs inside a text file.
  SparseFile(at("sparse.txt"), "Sparse title\n" + SparseFiller() + "\n", off_t{1} << 30);
  tree.File("jokes/unreadable-file.txt", "Locked\n");
  Require(tree.SetMode("jokes/unreadable-file.txt", 0), "an unreadable file");
  tree.File("jokes/unreadable-folder/hidden.txt", "Hidden\n");
  // The mode is taken away only after hidden.txt is inside, because nothing can be created in a
  // folder without write and search permission.
  Require(tree.SetMode("jokes/unreadable-folder", 0), "an unreadable folder");
  fs::create_symlink("/dev/zero", at("zero"));
  const bool procMem = fs::exists("/proc/self/mem");
  if (procMem)
    fs::create_symlink("/proc/self/mem", at("mem"));

  // Catalogue order: the entries of jokes/ by folded name, then each subfolder's, depth first.
  // "here" is jokes/ itself and "up" leads back to it, so neither is walked a second time.
  std::vector<HostileEntry> expected = {
      {"jokes/binary.bin", Quoted("binary.bin") + " is not a text file."},
      {"jokes/cycle-a", Quoted("cycle-a") + " could not be read."},
      {"jokes/cycle-b", Quoted("cycle-b") + " could not be read."},
      {"jokes/dangling", Quoted("dangling") + " is no longer there."},
      {"jokes/fifo", Quoted("fifo") + " is not a plain file."},
      {"jokes/folder", Quoted("folder") + " is a folder, not a joke file."},
      {"jokes/here", Quoted("here") + " is a folder, not a joke file."},
      {"jokes/invalid-utf8.txt", "Caf\xC3\xA9"},
      {"jokes/long-line.txt", std::string(kMaxEntryCharacters, 'x') + CutNote(kMaxEntryCharacters)},
  };
  // The row depends on the same flag as the link, so the list matches the tree on systems without
  // /proc. It has to go in between long-line.txt and mixed-ends.txt, which is why the expected
  // list is built in two parts.
  if (procMem)
    expected.push_back({"jokes/mem", Quoted("mem") + " could not be read."});
  expected.insert(
      expected.end(),
      {
          {"jokes/mixed-ends.txt", "One"},
          {"jokes/sparse.txt", "Sparse title"},
          {"jokes/unreadable-file.txt", Quoted("unreadable-file.txt") + " could not be read."},
          {"jokes/unreadable-folder",
           Quoted("unreadable-folder") + " is a folder, not a joke file."},
          {"jokes/up", Quoted("up") + " is a folder, not a joke file."},
          {"jokes/zero", Quoted("zero") + " is not a plain file."},
          {"jokes/folder/inner.txt", "Inner"},
      });
  // Reached through "up", the parent folder shows jokes/ as an entry of its own. It gets this one
  // row and no rows for its contents, which are already listed above.
  expected.push_back({"jokes/up/jokes", Quoted("jokes") + " is a folder, not a joke file."});
  return expected;
}

void MakeDeepLibrary(TempTree &tree, int depth, const std::string &name) {
  tree.Folder("jokes");
  // Made a folder at a time through descriptors: by path, nothing past the system's path limit
  // can be made.
  int fd = open(tree.Path("jokes").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Require(fd >= 0, "jokes/");
  for (int i = 0; i < depth; ++i) {
    // Each folder is made relative to the descriptor of the one before, so the path handed to the
    // system stays one name long. With depth 3 and name "d" the file ends up at
    // jokes/d/d/d/bottom.txt; depth 0 puts it straight into jokes/.
    const int made = mkdirat(fd, name.c_str(), 0755) == 0
                         ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    // The parent is closed before the new descriptor is checked, so a failure leaks nothing and at
    // most two descriptors are open at any depth.
    close(fd);
    fd = made;
    Require(fd >= 0, "a folder " + std::to_string(i) + " deep");
  }
  const int bottom =
      openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  close(fd);
  Require(bottom >= 0, "the bottom file");
  const std::string text = "Bottom\n";
  const bool written = write(bottom, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(bottom);
  Require(written, "the bottom file");
}

void MakeCrowdedLibrary(TempTree &tree, int files) {
  tree.Folder("jokes");
  for (int i = 0; i < files; ++i) {
    // Counting from 100000 keeps the numbers at six digits for up to 900000 files, so sorting by
    // name gives the order of creation: f100000, f100001 and so on.
    const std::string path = tree.Path("jokes/f" + std::to_string(100000 + i));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    Require(fd >= 0, path);
    close(fd);
  }
}

// Returns the first broken rule as text, or an empty string when all hold. The order matters: the
// early checks prove the counts and indices that later ones use to reach into the tables.
std::string Inconsistencies(Reader &reader) {
  const ReaderState &s = reader.State();
  const SharedState &shared = reader.Shared();
  const int lines = static_cast<int>(s.Lines.size());
  // FileCount has to be smaller than each table's size, not just equal to it, so a slot at index
  // FileCount exists. CurrentFile may point there, which the checks below treat as not being on a
  // catalogued file.
  if (s.FileCount < 0 || s.FileCount > kMaxCatalogue ||
      s.FileCount >= static_cast<int>(s.Catalogue.size()) ||
      s.FileCount >= static_cast<int>(s.OpenedHistory.size()) ||
      s.FileCount >= static_cast<int>(s.FilesDrawn.size()))
    return "FileCount outside the catalogue";
  if (s.ReadHistory.size() != s.Lines.size() || s.LinesDrawn.size() != s.Lines.size())
    return "the entry tables differ in size";
  if (s.CurrentFile < 0 || s.CurrentFile > s.FileCount)
    return "CurrentFile outside 0..FileCount";
  if (s.CurrentLine < 0 || s.CurrentLine >= lines)
    return "CurrentLine outside the entry table";
  const int lineCount = s.CurrentLineCount();
  if (lineCount < 0 || lineCount >= lines)
    return "LineCount outside the entry table";
  // On a catalogued file, CurrentLine stays within the entries and the empty slot after them
  // (slot 1 for a file of none, which a random draw can reach).
  const bool onAFile = s.CurrentFile < s.FileCount;
  if (onAFile && s.CurrentLine > std::max(lineCount, 1))
    return "CurrentLine past the slot after the file's last entry";
  // With three entries in Lines(0) to Lines(2), Lines(3) must be empty. The index is in range
  // because lineCount was checked against the table size above.
  if (onAFile && !s.Lines[static_cast<std::size_t>(lineCount)].empty())
    return "Lines(LineCount) is not empty";
  // File 0 passes even when the catalogue is empty, where it would otherwise count as outside; any
  // other number must be below FileCount.
  for (const int file : s.OpenedHistory) {
    if (file < 0 || (file > 0 && file >= s.FileCount))
      return "OpenedHistory holds a file outside the catalogue";
  }
  for (const int line : s.ReadHistory) {
    if (line < 0 || line >= lines)
      return "ReadHistory holds an entry outside the table";
  }

  if (reader.fileList.ListCount() != s.FileCount)
    return "the file list does not hold one row per catalogued file";
  // An index of -1 stands for no selection and is accepted here, but while a catalogued file is
  // current the next check demands its row.
  if (reader.fileList.ListIndex() < -1 ||
      reader.fileList.ListIndex() >= reader.fileList.ListCount())
    return "the file list selects a missing row";
  if (onAFile && reader.fileList.ListIndex() != s.CurrentFile)
    return "the file list's selection is not the current file";
  const int rows = reader.entryList.ListCount();
  // Bounding rows by the table size also matters when the list was filled from a file that is no
  // longer the current one, since the loop below starts from rows and not from lineCount.
  if (rows > lines || reader.entryList.ListIndex() < -1 || reader.entryList.ListIndex() >= rows)
    return "the entry list is out of shape";
  // Whichever file the entries came from, nothing lies past them.
  for (int k = std::max(rows - 1, 0); k < lines; ++k) {
    if (!s.Lines[static_cast<std::size_t>(k)].empty())
      return "an entry past the loaded file's last one is not empty";
  }

  if (shared.RandomMode == kModeOn && shared.LinearMode == kModeOn)
    return "both modes are on";
  // Only one direction is checked: a mode may be on while the timer is stopped, but a running
  // timer needs one of the modes.
  if (reader.countdownTimer.Enabled() && shared.RandomMode != kModeOn &&
      shared.LinearMode != kModeOn)
    return "countdownTimer is enabled with both modes off";
  // The delay is worked out again from the caption on display, so changing the caption, BaseDelay
  // or PerCharDelay without updating TimeDelay shows up here. With a base of 3, 20 characters and
  // 2 per character it must be 43, and the comparison is exact.
  if (shared.TimeDelay !=
      shared.BaseDelay +
          CharacterCount(reader.jokePanel.Caption(), !s.CookieFile) * shared.PerCharDelay)
    return "TimeDelay does not match the entry on display";
  return {};
}

} // namespace quibbix
