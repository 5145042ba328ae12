#pragma once
// The settings window's engine: reading-time parameters, colours and the joke panel's font.
// Every change applies at once, through one operation each (ApplyColors, the delay handlers).
// A new instance is made each time the window opens.

#include <functional>

#include "engine/model.h"
#include "engine/state.h"
#include "platform/services.h"

namespace quibbix {

class Reader;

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
  Label readingTimeValue, baseDelayValue, perCharDelayValue, textRedValue, textGreenValue,
      textBlueValue, backRedValue, backGreenValue, backBlueValue, banner;
  // Scroll bars with their ranges and design values.
  ScrollBar baseDelayBar{1, 8000, 1000}, perCharDelayBar{0, 66, 50};
  ScrollBar textRedBar{0, 255, 0}, textGreenBar{0, 255, 0}, textBlueBar{0, 255, 0};
  ScrollBar backRedBar{0, 255, 0}, backGreenBar{0, 255, 0}, backBlueBar{0, 255, 0};

  const Command DefaultCommand, FontCommand, ExitCommand;
  Button defaultDelaysButton, changeFontButton, exitSettingsButton;

private:
  SharedState &shared_;
  Reader &main_;
  Clock &clock_;
  Dialogs &dialogs_;
  std::function<void()> close_;
};

} // namespace quibbix
