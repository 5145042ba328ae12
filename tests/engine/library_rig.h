#pragma once
// What the library tests drive: a LibraryView over its own state and model controls, backed by
// the real POSIX listing and files below a temporary tree (or a stand-in file source).

#include <string>
#include <vector>

#include "engine/library_view.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {

struct LibraryRig {
  explicit LibraryRig(const TempTree &tree, TextFileSource *files = nullptr)
      : directory(tree.Root()), posixFiles(tree.Root()), source(files ? *files : posixFiles) {}

  ReaderState state;
  ListBox fileList, entryList;
  Label titleLine;
  Window form;
  MousePointer pointer;
  PosixDirectoryListing directory;
  PosixTextFiles posixFiles;
  TextFileSource &source;
  int refreshes = 0;
  LibraryView view{state,     fileList, entryList,
                   titleLine, form,     pointer,
                   directory, source,   [this] { ++refreshes; }};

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
