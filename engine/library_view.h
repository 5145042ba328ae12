#pragma once
// The library in the main window: what the walk catalogued and the loader read, written into the
// reader's state and its controls. Writing a list from code can run its click handler, so these
// are the only places the catalogue and a file's entries reach the window, in one fixed order.

#include <functional>
#include <string>

#include "engine/collections.h"
#include "engine/library.h"
#include "engine/loaded_files.h"
#include "engine/model.h"
#include "engine/state.h"
#include "platform/directory.h"
#include "platform/textfile.h"

namespace quibbix {

// The main window's state, the controls a scan and a load write, and where they read from.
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
  // Which collections take part, as the user chose for this library.
  CollectionChoices choices = {};
  // The files read lately, so that one drawn again is not parsed again.
  LoadedFiles recent = {};
};

// The catalogue into the state's collections, and the included ones into its table and the file
// list.
void ShowCatalogue(LibraryView &view, LibraryCatalogue catalogue);
// The included collections into the state's table and the file list, after the choices changed:
// each a row, in walk order, named apart where names are shared.
void ShowIncluded(LibraryView &view);
// A file read for Catalogue(CurrentFile) into Lines, its LineCount and the entry list; the title
// line keeps the title of the file before, the window's title names this one, and the file
// status is refreshed last.
void ShowLoadedFile(LibraryView &view, LoadedFile loaded);

// Walks view.folder under the hourglass and shows what it catalogued.
void ScanLibrary(LibraryView &view);
// Reads Catalogue(CurrentFile) and shows it; sets LoadNotice when it cannot be read or holds no
// text.
void LoadCurrentFile(LibraryView &view);

} // namespace quibbix
