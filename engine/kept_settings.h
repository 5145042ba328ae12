#pragma once
// Keep Settings Between Runs: off by default, so every run starts from the same defaults; when
// the user switches it on, the reading times, the colours and the joke panel's font (its zoom
// too) are kept where the library is, and come back at the next start through the settings
// window's own handlers.

#include "engine/model.h"
#include "engine/state.h"
#include "platform/services.h"

namespace quibbix {

class Reader;

class SettingsKeeper {
public:
  // Nothing is kept or recalled without memory.
  SettingsKeeper(SharedState &shared, Reader &reader, const Services &services);
  SettingsKeeper(const SettingsKeeper &) = delete;
  SettingsKeeper &operator=(const SettingsKeeper &) = delete;

  // Once start-up has set the defaults: when the user asked to keep them, the kept settings come
  // back and the item is checked.
  void Begin();
  // The item's command: on keeps the settings of now, off forgets that they are to be kept.
  void Toggle();
  // While on, keeps the settings of now; the program calls it as it ends.
  void Save();

  // The settings of now as the keys and texts they are kept in.
  static LibraryMemory::Values ValuesOf(const SharedState &shared, const FontSpec &font);

  const Command ToggleCommand;
  ToggleItem keepSettingsItem;

private:
  void Restore();

  SharedState &shared_;
  Reader &reader_;
  Services services_;
};

} // namespace quibbix
