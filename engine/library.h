#pragma once
// The joke library as read from disk: the folder walk that makes the catalogue, and the loader
// that reads one catalogued file into its entries. Both return what they read and write nothing
// else; library_view shows it in the main window.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/state.h"
#include "platform/directory.h"
#include "platform/textfile.h"

namespace quibbix {

// The library folder below the working directory; "/" is this platform's separator.
inline constexpr const char *kLibraryFolder = "jokes/";
inline constexpr const char *kAllEntries = "*.*";

// What Quibbix names a file while writing it beside the one it replaces, in the instant between
// linking the new bytes in and renaming them over the old file (or, on a file system without
// unnamed files, for the whole write). Such a file is never a joke file, and a listing skips it.
inline constexpr const char *kWritePrefix = ".quibbix-tmp-";

// Longer entries are cut here, and say so at their end: far past any joke (the longest of
// Debian's fortune collections is some 13,000), so only a file that is no joke file is cut.
inline constexpr std::size_t kMaxEntryCharacters = 1'000'000;
// Reading a file stops after this many bytes, so any file loads in bounded time.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
// Entries kept per file: far more than any joke file holds, so that a file of nothing but
// commas cannot take all memory. Lines(LineCount) is always the empty slot after them.
inline constexpr int kMaxEntries = 100000;

// What a walk found: the files in catalogue order and the counts it kept.
struct LibraryCatalogue {
  std::vector<JokeFile> files; // Path and Name; no LineCount until a file is loaded
  std::vector<bool> folders;   // beside files: the entry is a folder, no joke file
  // What the index beside a cookie collection says it holds, by Path + Name, as the walk read it
  // to tell the index a part of the collection.
  std::map<std::string, std::uint32_t> indexedCookies;
  std::int16_t fileCount = 0; // catalogued so far; the walk goes on from here
  std::int16_t folderCount = 0;
  // Nothing was found because the folder is there but could not be listed.
  bool unreadable = false;
};

// A file's entries laid end to end, in one allocation whatever their number.
struct JoinedEntries {
  std::string bytes;
  std::vector<std::uint32_t> ends; // where each entry ends in bytes

  std::size_t Count() const { return ends.size(); }
  std::string_view Entry(std::size_t n) const {
    const std::uint32_t from = n == 0 ? 0 : ends[n - 1];
    return std::string_view(bytes).substr(from, ends[n] - from);
  }
};

// One file as the loader read it.
struct LoadedFile {
  std::string path;                 // Path + Name of the catalogue slot
  std::string shownName;            // its name as the window shows it
  std::vector<std::string> entries; // Lines(0..LineCount-1): the title, then the jokes
  std::string notice;               // why there are no entries; empty when the file was read
  bool cookies = false;             // read as a cookie file: the title is its name
  // In place of entries, for a file kept since it was read: the entries as kept, shared with
  // what keeps them, so that handing them out again copies them only into place.
  std::shared_ptr<const JoinedEntries> joined = {};

  std::size_t Count() const { return joined ? joined->Count() : entries.size(); }
};

// Walks folder (ending in "/") and catalogues what it holds.
LibraryCatalogue ReadCatalogue(DirectoryListing &directory, TextFileSource &files,
                               const std::string &folder);
// Walks path and adds the entries matching pattern to catalogue.
void FindFilesAPI(DirectoryListing &directory, TextFileSource &files, std::string path,
                  const std::string &pattern, LibraryCatalogue &catalogue);
// Cuts text before its first NUL, stores the result back and returns it.
std::string &TrimAtNul(std::string &text);

// The loader's reading of one file, a step at a time, so that a caller with other work to do
// can stop between steps: the same entries and notice as ReadJokeFile, however it is stepped.
class JokeFileReading {
public:
  JokeFileReading(TextFileSource &files, const JokeFile &file);
  ~JokeFileReading();
  JokeFileReading(const JokeFileReading &) = delete;
  JokeFileReading &operator=(const JokeFileReading &) = delete;

  // Reads on for at least one chunk and about budget bytes of the file; false once the file is
  // read, and Take has its entries.
  bool Step(std::size_t budget);
  LoadedFile Take();

private:
  class Attempt;
  // The format being read: that of the index beside the text, the comma format, or the cookie
  // format the comma reading showed.
  enum class Stage { Indexed, Comma, Cookies };

  TextFileSource &files_;
  LoadedFile loaded_;
  std::unique_ptr<Attempt> attempt_;
  Stage stage_ = Stage::Comma;
  std::uint32_t indexedSize_ = 0; // the text size the index was made of
};

// Reads file's entries, or says why it has none: it cannot be read, holds no text, or is no file
// at all (a slot without a name, past the last file).
LoadedFile ReadJokeFile(TextFileSource &files, const JokeFile &file);
// Reads Catalogue(CurrentFile); in a library without files, the notice says why there are none.
LoadedFile ReadCurrentFile(TextFileSource &files, const ReaderState &state);

} // namespace quibbix
