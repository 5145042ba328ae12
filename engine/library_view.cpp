// Writing what the walk catalogued and the loader read into the main window.

#include "engine/library_view.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/encoding.h"

namespace quibbix {

void ShowCatalogue(LibraryView &view, LibraryCatalogue catalogue) {
  ReaderState &state = view.state;
  state.Collections.clear();
  state.Collections.reserve(catalogue.files.size());
  for (std::size_t i = 0; i < catalogue.files.size(); ++i) {
    JokeFile &file = catalogue.files[i];
    Collection collection;
    collection.isFolder = i < catalogue.folders.size() && catalogue.folders[i];
    // The walk starts every path with the library's folder.
    collection.relative =
        (file.Path.starts_with(view.folder) ? file.Path.substr(view.folder.size()) : file.Path) +
        file.Name;
    // A cookie collection's index says how many jokes it holds; a count it got wrong is mended
    // when the file is loaded.
    if (const auto indexed = catalogue.indexedCookies.find(file.Path + file.Name);
        indexed != catalogue.indexedCookies.end())
      collection.jokes =
          static_cast<int>(std::min<std::uint32_t>(indexed->second, kMaxEntries - 1));
    collection.folder = std::move(file.Path);
    collection.name = std::move(file.Name);
    collection.offensive = IsOffensivePath(collection.relative);
    collection.included = view.choices.Included(collection);
    collection.weight = view.choices.Weight(collection.relative);
    state.Collections.push_back(std::move(collection));
  }
  state.LibraryUnreadable = catalogue.unreadable;
  ShowIncluded(view);
}

void ShowIncluded(LibraryView &view) {
  static std::uint64_t scans = 0;
  ReaderState &state = view.state;
  state.CatalogueScan = ++scans;
  view.fileList.Clear();
  std::map<std::string_view, int> named;
  int count = 0;
  for (const Collection &collection : state.Collections)
    if (collection.included && count < kMaxCatalogue) {
      // Folders are no joke files: a deep tree of folders of one name keeps its short rows.
      named[collection.name] += collection.isFolder ? 0 : 1;
      ++count;
    }
  state.MakeRoomForFiles(count);
  // Slots past the last row name nothing, as a fresh table's do.
  for (std::size_t i = static_cast<std::size_t>(count); i < state.Catalogue.size(); ++i)
    state.Catalogue[i] = JokeFile{};
  state.CollectionOf.assign(static_cast<std::size_t>(count), -1);
  int row = 0;
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (std::size_t c = 0; c < state.Collections.size(); ++c) {
    Collection &collection = state.Collections[c];
    collection.row = -1;
    if (!collection.included || row >= count)
      continue;
    JokeFile &slot = state.Catalogue[static_cast<std::size_t>(row)];
    slot = JokeFile{collection.folder, collection.name, std::nullopt,
                    !collection.isFolder && named[collection.name] > 1 ? collection.relative
                                                                       : std::string()};
    collection.row = row;
    state.CollectionOf[static_cast<std::size_t>(row)] = static_cast<int>(c);
    // The raw name stays in the catalogue so the file can still be opened; the row shows it
    // as text.
    rows.push_back(ShownFileName(slot.NameShown()));
    ++row;
  }
  view.fileList.AddItems(std::move(rows));
  state.FileCount = static_cast<std::int16_t>(count);
}

void ShowLoadedFile(LibraryView &view, LoadedFile loaded) {
  ReaderState &state = view.state;
  state.CurrentPath = std::move(loaded.path);
  view.entryList.Clear();
  view.entryList.AddItem(" ");
  ResetLines(state, view.titleLine);

  state.LoadNoticeFile = state.CurrentFile;
  state.LoadNotice = std::move(loaded.notice);
  state.CookieFile = loaded.cookies;
  const int count = static_cast<int>(loaded.Count());
  state.MakeRoomForLines(count);
  std::vector<std::string> rows;
  rows.reserve(loaded.Count());
  for (std::size_t n = 0; n < loaded.Count(); ++n) {
    // Entries kept since an earlier read are copied into the slots the last file's took, which
    // keep their room when cleared: nothing is allocated for a file drawn again.
    if (loaded.joined)
      state.Lines[n].assign(loaded.joined->Entry(n));
    else
      state.Lines[n] = std::move(loaded.entries[n]);
    rows.push_back(Decimal(static_cast<long long>(n)));
  }
  view.entryList.AddItems(std::move(rows));

  if (state.Current()) {
    state.Catalogue[static_cast<std::size_t>(state.CurrentFile)].LineCount = count;
    // What the file holds as read: the title, then its jokes.
    const std::size_t row = static_cast<std::size_t>(state.CurrentFile);
    if (row < state.CollectionOf.size() && state.CollectionOf[row] >= 0)
      state.Collections[static_cast<std::size_t>(state.CollectionOf[row])].jokes =
          std::max(count - 1, 0);
  }
  view.form.SetTitle("Quibbix  [" + Isolated(loaded.shownName) + "]  ");
  if (view.RefreshFileStatus)
    view.RefreshFileStatus();
}

void ScanLibrary(LibraryView &view) {
  view.pointer.Set(MousePointer::Hourglass);
  ShowCatalogue(view, ReadCatalogue(view.directory, view.files, view.folder));
  view.pointer.Set(MousePointer::Default);
}

void LoadCurrentFile(LibraryView &view) {
  ShowLoadedFile(view, view.recent.ReadCurrent(view.files, view.state));
}

} // namespace quibbix
