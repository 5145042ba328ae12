#pragma once
// The joke library: the folder walk that fills the catalogue and the file list, and the loader
// that reads one catalogued file into the entry table and the entry list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/model.h"
#include "engine/state.h"
#include "platform/directory.h"
#include "platform/textfile.h"

namespace quibbix {

// The library folder below the working directory; "/" is this platform's separator.
inline constexpr const char *kLibraryFolder = "jokes/";
inline constexpr const char *kAllEntries = "*.*";

// Longer entries are cut here; the reading time then stays bounded as well.
inline constexpr std::size_t kMaxEntryCharacters = 10000;
// Reading a file stops after this many bytes, so any file loads in bounded time.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
// Entries kept per file: far more than any joke file holds, so that a file of nothing but
// commas cannot take all memory. Lines(LineCount) is always the empty slot after them.
inline constexpr int kMaxEntries = 100000;

// What the walk and the loader work on: the main window's state, controls and services.
struct LibraryView {
  ReaderState &state;
  ListBox &fileList;
  ListBox &entryList;
  Label &titleLine;
  Window &form;
  MousePointer &pointer;
  DirectoryListing &directory;
  TextFileSource &files;
  std::function<void()> RefreshFileStatus;
  // The folder the walk starts from, ending in "/": kLibraryFolder unless the user chose another.
  std::string folder = kLibraryFolder;
};

void ScanLibrary(LibraryView &view);
void FindFilesAPI(LibraryView &view, std::string path, const std::string &pattern,
                  std::int16_t &fileCount, std::int16_t &folderCount);
// Cuts text before its first NUL, stores the result back and returns it.
std::string &TrimAtNul(std::string &text);
// Reads Catalogue(CurrentFile) into Lines and entryList; sets LoadNotice when it cannot be read
// or holds no text.
void LoadCurrentFile(LibraryView &view);

} // namespace quibbix
