// Writing what the walk catalogued and the loader read into the main window.

#include "engine/library_view.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/encoding.h"

namespace quibbix {

void ShowCatalogue(LibraryView &view, LibraryCatalogue catalogue) {
  static std::uint64_t scans = 0;
  ReaderState &state = view.state;
  state.CatalogueScan = ++scans;
  view.fileList.Clear();
  state.MakeRoomForFiles(static_cast<int>(catalogue.files.size()));
  std::vector<std::string> rows;
  rows.reserve(catalogue.files.size());
  for (std::size_t i = 0; i < catalogue.files.size(); ++i) {
    JokeFile &slot = state.Catalogue[i];
    slot.Path = std::move(catalogue.files[i].Path);
    slot.Name = std::move(catalogue.files[i].Name);
    // The raw name stays in the catalogue so the file can still be opened; the row shows it
    // as text.
    rows.push_back(ShownFileName(slot.Name));
  }
  view.fileList.AddItems(std::move(rows));
  state.FileCount = catalogue.fileCount;
  state.LibraryUnreadable = catalogue.unreadable;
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
  const int count = static_cast<int>(loaded.entries.size());
  state.MakeRoomForLines(count);
  std::vector<std::string> rows;
  rows.reserve(loaded.entries.size());
  for (int n = 0; n < count; ++n) {
    state.Lines[static_cast<std::size_t>(n)] =
        std::move(loaded.entries[static_cast<std::size_t>(n)]);
    rows.push_back(Decimal(n));
  }
  view.entryList.AddItems(std::move(rows));

  if (state.Current())
    state.Catalogue[static_cast<std::size_t>(state.CurrentFile)].LineCount = count;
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
  ShowLoadedFile(view, ReadCurrentFile(view.files, view.state));
}

} // namespace quibbix
