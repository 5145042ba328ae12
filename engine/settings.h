#pragma once
// The settings window's engine: reading-time parameters, colours and the joke panel's font.
// Every change applies at once, through one operation each (ApplyColors, the delay handlers).
// A new instance is made each time the window opens.

#include <functional>

#include "engine/model.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "platform/services.h"

namespace quibbix {

class Settings {
public:
  Settings(SharedState &shared, Reader &main, Clock &clock, Dialogs &dialogs);
  Settings(const Settings &) = delete;
  Settings &operator=(const Settings &) = delete;

  // Called by Exit to close the window (set by whoever shows it).
  void SetCloser(std::function<void()> close) { close_ = std::move(close); }

  // Handlers.
  void Load();
  void FontRedChange();
  void FontGreenChange();
  void FontBlueChange();
  void BackRedChange();
  void BackGreenChange();
  void BackBlueChange();
  void BaseDelayChange();
  void PerCharDelayChange();
  void Default();
  void ChangeFont();
  void Exit();

  void ApplyColors();

  // Value labels and banner.
  Label Label16, Label7, Label15, Label2, Label4, Label6, Label13, Label11, Label9, Label8;
  // Scroll bars with their ranges and design values.
  ScrollBar HScroll4{1, 8000, 1000}, HScroll8{0, 66, 50};
  ScrollBar HScroll1{0, 255, 0}, HScroll2{0, 255, 0}, HScroll3{0, 255, 0};
  ScrollBar HScroll7{0, 255, 0}, HScroll6{0, 255, 0}, HScroll5{0, 255, 0};

  const Command DefaultCommand, FontCommand, ExitCommand;
  Button cmdDefaultTimeDelay, cmdFont, cmdExitSettings;

private:
  SharedState &shared_;
  Reader &main_;
  Clock &clock_;
  Dialogs &dialogs_;
  std::function<void()> close_;
};

} // namespace quibbix
