#pragma once
// What the library tests read from: the real POSIX listing and files below a temporary tree (or a
// stand-in file source). The tests of what a scan and a load write into the window add the state
// and the controls they show in.

#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/library_view.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {

struct TreeLibrary {
  explicit TreeLibrary(const TempTree &tree, TextFileSource *files = nullptr)
      : directory(tree.Root()), posixFiles(tree.Root()), files(files ? *files : posixFiles) {}

  LibraryCatalogue Scan(const std::string &folder = kLibraryFolder) {
    return ReadCatalogue(directory, files, folder);
  }
  LoadedFile Read(const JokeFile &file) { return ReadJokeFile(files, file); }

  PosixDirectoryListing directory;
  PosixTextFiles posixFiles;
  TextFileSource &files;
};

// Path + Name of every catalogued file, in catalogue order.
inline std::vector<std::string> Catalogued(const LibraryCatalogue &catalogue) {
  std::vector<std::string> paths;
  for (const JokeFile &file : catalogue.files)
    paths.push_back(file.Path + file.Name);
  return paths;
}

inline std::vector<std::string> FileNames(const LibraryCatalogue &catalogue) {
  std::vector<std::string> names;
  for (const JokeFile &file : catalogue.files)
    names.push_back(file.Name);
  return names;
}

// The main window's state and the controls ScanLibrary and LoadCurrentFile write, over a tree.
struct LibraryWindow {
  explicit LibraryWindow(const TempTree &tree, TextFileSource *files = nullptr)
      : library(tree, files) {}

  TreeLibrary library;
  ReaderState state;
  ListBox fileList, entryList;
  Label titleLine;
  Window form;
  MousePointer pointer;
  int refreshes = 0;
  LibraryView view{state,
                   fileList,
                   entryList,
                   titleLine,
                   form,
                   pointer,
                   library.directory,
                   library.files,
                   [this] { ++refreshes; }};

  // Path + Name of every catalogued entry, in catalogue order.
  std::vector<std::string> Catalogued() const {
    std::vector<std::string> paths;
    for (int i = 0; i < state.FileCount; ++i)
      paths.push_back(state.Catalogue[i].Path + state.Catalogue[i].Name);
    return paths;
  }

  // Loads the catalogue entry at index.
  void Load(int index) {
    state.CurrentFile = index;
    LoadCurrentFile(view);
  }

  // Lines(0..LineCount-1) of the file just loaded.
  std::vector<std::string> Entries() const {
    const int count = state.CurrentLineCount();
    return {state.Lines.begin(), state.Lines.begin() + count};
  }
};

} // namespace quibbix
